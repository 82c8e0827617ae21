// Published properties: the tables a class declares, what is stored, and property values as text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/StreamTestClasses.h"
#include "platform/classes/Component.h"
#include "platform/classes/Properties.h"
#include "platform/graphics/Graphics.h"

namespace vex {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The stream tests' widget, which has a published property of every kind, with what the tables
// need besides: a redeclared property (Caption, stored even when empty), a stored condition
// (Margin), a read-only property (Version) and a second nested object (Font).
class TWidget : public TStreamWidget {
  VEX_CLASS(TWidget)
 public:
  explicit TWidget(TComponent* AOwner) : TStreamWidget(AOwner) {}

  int Margin() const { return FMargin; }  // only squares have margins
  void SetMargin(int Value) { FMargin = Value; }
  int Version() const { return 3; }
  TFont* Font() const { return FFont.get(); }

 private:
  int FMargin = 4;
  std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
};

VEX_IMPLEMENT_CLASS(TWidget, TStreamWidget)

void TWidget::PublishProperties(TPropertyBuilder<TWidget>& P) {
  P.String("Caption", &TWidget::Caption, &TWidget::SetCaption).NoDefault();
  P.Integer("Margin", &TWidget::Margin, &TWidget::SetMargin, 4).Stored([](const TWidget& W) {
    return W.Shape() == shSquare;
  });
  P.Integer("Version", &TWidget::Version, nullptr, 3);
  P.Object("Font", &TWidget::Font);
}

// Redeclares Count with another default and adds a property.
class TBigWidget : public TWidget {
  VEX_CLASS(TBigWidget)
 public:
  explicit TBigWidget(TComponent* AOwner) : TWidget(AOwner) { SetCount(10); }
  double Depth() const { return FDepth; }
  void SetDepth(double Value) { FDepth = Value; }

 private:
  double FDepth = 0;
};

VEX_IMPLEMENT_CLASS(TBigWidget, TWidget)

void TBigWidget::PublishProperties(TPropertyBuilder<TBigWidget>& P) {
  P.Integer("Count", &TBigWidget::Count, &TBigWidget::SetCount, 10);
  P.Float("Depth", &TBigWidget::Depth, &TBigWidget::SetDepth, 0.0);
}

std::vector<std::string> Names(const std::vector<const TPropInfo*>& Props) {
  std::vector<std::string> Out;
  for (const TPropInfo* P : Props) Out.push_back(P->Name);
  return Out;
}

// Every property value as text, nested objects under their dotted paths.
void Snapshot(const TPersistent& Obj, const std::string& Prefix, std::map<std::string, std::string>& Out) {
  for (const TPropInfo* P : Obj.ClassType().Properties()) {
    Out[Prefix + P->Name] = GetPropText(Obj, P->Name);
    if (P->Kind == pkObject)
      if (TPersistent* Sub = P->GetObject(Obj)) Snapshot(*Sub, Prefix + P->Name + ".", Out);
  }
}

std::map<std::string, std::string> Snapshot(const TPersistent& Obj) {
  std::map<std::string, std::string> Out;
  Snapshot(Obj, "", Out);
  return Out;
}

std::vector<std::string> StoredNames(const TPersistent& Obj) {
  std::vector<std::string> Out;
  for (const TPropInfo* P : Obj.ClassType().Properties())
    if (P->IsStored(Obj)) Out.push_back(P->Name);
  return Out;
}

// A form with widgets to refer to: Widget1 and Other are widgets, Plain is not; Far has another owner.
class ClassesPropText : public ::testing::Test {
 protected:
  ClassesPropText() {
    W = new TWidget(&Form);
    W->SetName("Widget1");
    Other = new TWidget(&Form);
    Other->SetName("Other");
    (new TComponent(&Form))->SetName("Plain");
    (new TWidget(&OtherForm))->SetName("Far");
  }

  TComponent Form{nullptr};
  TComponent OtherForm{nullptr};
  TWidget* W = nullptr;
  TWidget* Other = nullptr;
};

// ---- Tables ------------------------------------------------------------------------------------

TEST(ClassesPropTables, InheritedPropertiesComeFirstAndRedeclarationsStayInPlace) {
  const std::vector<std::string> WidgetProps = {"Name",  "Tag",    "Count",   "Color",  "Cursor",  "Visible",
                                                "Shape", "Styles", "Ratio",   "Limit",  "Caption", "Strict",
                                                "Pen",   "Frame",  "Partner", "Margin", "Version", "Font"};
  EXPECT_EQ(Names(TWidget::StaticClass().Properties()), WidgetProps);
  // Caption is redeclared by the widget and keeps the stream widget's place.
  EXPECT_EQ(TWidget::StaticClass().Properties()[10], &TWidget::StaticClass().OwnProperties()[0]);
  EXPECT_EQ(TStreamWidget::StaticClass().Properties()[10]->Name, "Caption");

  std::vector<std::string> BigProps = WidgetProps;
  BigProps.push_back("Depth");
  auto Big = TBigWidget::StaticClass().Properties();
  EXPECT_EQ(Names(Big), BigProps);
  EXPECT_EQ(Big[2], &TBigWidget::StaticClass().OwnProperties()[0]);
  EXPECT_EQ(Big[2]->DefaultOrd, 10);
  EXPECT_EQ(TWidget::StaticClass().Properties()[2]->DefaultOrd, 0);

  std::vector<TPropKind> Kinds;
  for (const TPropInfo* P : Big) Kinds.push_back(P->Kind);
  EXPECT_EQ(Kinds, (std::vector<TPropKind>{pkString, pkInteger, pkInteger, pkInteger, pkInteger, pkEnum,
                                           pkEnum, pkSet, pkFloat, pkFloat, pkString, pkInteger, pkObject,
                                           pkObject, pkComponent, pkInteger, pkInteger, pkObject, pkFloat}));
  EXPECT_TRUE(Big[16]->ReadOnly());
  EXPECT_FALSE(Big[15]->ReadOnly());
}

TEST(ClassesPropTables, FindPropertyIgnoresCaseAndPrefersTheRedeclaration) {
  const TClassInfo& Big = TBigWidget::StaticClass();
  ASSERT_NE(Big.FindProperty("count"), nullptr);
  EXPECT_EQ(Big.FindProperty("COUNT")->DefaultOrd, 10);
  EXPECT_EQ(TWidget::StaticClass().FindProperty("count")->DefaultOrd, 0);
  EXPECT_EQ(Big.FindProperty("tag"), &TComponent::StaticClass().OwnProperties()[1]);
  EXPECT_EQ(Big.FindProperty("depth"), &Big.OwnProperties()[1]);
  EXPECT_EQ(TWidget::StaticClass().FindProperty("Depth"), nullptr);
  EXPECT_EQ(Big.FindProperty(""), nullptr);

  TBigWidget Widget(nullptr);
  try {
    GetPropInfo(Widget, "Nothing");
    ADD_FAILURE() << "no error";
  } catch (const EPropertyError& E) {
    EXPECT_EQ(E.Message(), "Property Nothing does not exist");
  }
}

// ---- Stored ------------------------------------------------------------------------------------

TEST(ClassesPropStored, AFreshObjectStoresOnlyWhatHasNoDefault) {
  TWidget Widget(nullptr);
  EXPECT_EQ(StoredNames(Widget), (std::vector<std::string>{"Caption", "Pen", "Frame", "Font"}));
  TBigWidget Big(nullptr);
  EXPECT_EQ(StoredNames(Big), (std::vector<std::string>{"Caption", "Pen", "Frame", "Font"}));
}

TEST(ClassesPropStored, ChangedValuesAreStored) {
  struct TCase {
    const char* Prop;
    const char* Text;
  };
  const TCase Cases[] = {
      {"Tag", "1"},          {"Count", "-1"},          {"Color", "clBlack"}, {"Visible", "False"},
      {"Shape", "shSquare"}, {"Styles", "[fsItalic]"}, {"Ratio", "1.25"},    {"Limit", "0"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Prop);
    TWidget Widget(nullptr);
    const TPropInfo& P = GetPropInfo(Widget, C.Prop);
    EXPECT_FALSE(P.IsStored(Widget));
    SetPropText(Widget, C.Prop, C.Text);
    EXPECT_TRUE(P.IsStored(Widget));
  }

  // The redeclared default counts: 10 is not stored on the descendant, 0 is.
  TBigWidget Big(nullptr);
  const TPropInfo& Count = GetPropInfo(Big, "Count");
  EXPECT_FALSE(Count.IsStored(Big));
  Big.SetCount(0);
  EXPECT_TRUE(Count.IsStored(Big));
}

TEST(ClassesPropStored, StoredConditionsReplaceTheDefault) {
  TWidget Widget(nullptr);
  TWidget Target(nullptr);
  const TPropInfo& Margin = GetPropInfo(Widget, "Margin");
  Widget.SetMargin(9);
  EXPECT_FALSE(Margin.IsStored(Widget));  // a circle has no margin
  Widget.SetShape(shSquare);
  Widget.SetMargin(4);
  EXPECT_TRUE(Margin.IsStored(Widget));  // stored for squares, even at its default

  // Name is never stored as a property: the stream carries it in the object's header.
  Widget.SetName("Named");
  EXPECT_FALSE(GetPropInfo(Widget, "Name").IsStored(Widget));
  // A reference is stored when set.
  const TPropInfo& Partner = GetPropInfo(Widget, "Partner");
  Widget.SetPartner(&Target);
  EXPECT_TRUE(Partner.IsStored(Widget));
  Widget.SetPartner(nullptr);
  EXPECT_FALSE(Partner.IsStored(Widget));
}

TEST(ClassesPropStored, NaNEqualsOnlyNaN) {
  TWidget Widget(nullptr);
  const TPropInfo& Limit = GetPropInfo(Widget, "Limit");  // default NaN
  const TPropInfo& Ratio = GetPropInfo(Widget, "Ratio");  // default 1.5
  EXPECT_FALSE(Limit.IsStored(Widget));
  Widget.SetLimit(5);
  EXPECT_TRUE(Limit.IsStored(Widget));
  Widget.SetLimit(-kNaN);
  EXPECT_FALSE(Limit.IsStored(Widget));
  Widget.SetRatio(kNaN);
  EXPECT_TRUE(Ratio.IsStored(Widget));
  Widget.SetRatio(1.5);
  EXPECT_FALSE(Ratio.IsStored(Widget));
}

// ---- Text --------------------------------------------------------------------------------------

TEST_F(ClassesPropText, ValuesRoundTripAsText) {
  struct TCase {
    const char* Path;
    const char* Text;
    const char* Expected;  // what GetPropText gives back
  };
  const TCase Cases[] = {
      {"Count", "42", "42"},
      {"Count", " -7 ", "-7"},
      {"Count", "$1F", "31"},
      {"Count", "-2147483648", "-2147483648"},
      {"Tag", "-5", "-5"},
      {"Color", "clRed", "clRed"},
      {"Color", "CLRED", "clRed"},
      {"Color", "$00FF0000", "clBlue"},
      {"Color", "255", "clRed"},
      {"Color", "$00123456", "1193046"},
      {"Color", "1193046", "1193046"},
      {"Color", "clBtnFace", "clBtnFace"},
      {"Color", "$8000000F", "clBtnFace"},
      {"Color", "$80000030", "-2147483600"},  // an unnamed system colour
      {"Color", "-2147483600", "-2147483600"},
      {"Color", "clNone", "clNone"},
      {"Visible", "False", "False"},
      {"Visible", "true", "True"},
      {"Shape", "shTriangle", "shTriangle"},
      {"Shape", " SHSQUARE ", "shSquare"},
      {"Styles", "[fsBold,fsItalic]", "[fsBold,fsItalic]"},
      {"Styles", "[ fsItalic , fsBold ]", "[fsBold,fsItalic]"},
      {"Styles", "[fsStrikeOut]", "[fsStrikeOut]"},
      {"Styles", "[]", "[]"},
      {"Ratio", "0.25", "0.25"},
      {"Ratio", "-1e-3", "-0.001"},
      {"Ratio", "1e300", "1e+300"},
      {"Limit", "nan", "nan"},
      {"Caption", "Sales, 2024 (EUR)", "Sales, 2024 (EUR)"},
      {"Caption", "", ""},
      {"Pen.Color", "clLime", "clLime"},
      {"pen.width", "3", "3"},
      {"Pen.Style", "psDot", "psDot"},
      {"Font.Style", "[fsBold,fsItalic]", "[fsBold,fsItalic]"},
      {"Font.Name", "Courier New", "Courier New"},
      {"Font.Size", "12", "12"},
      {"Font.Color", "clWindowText", "clWindowText"},
      {"Partner", "Other", "Other"},
      {"Partner", "other", "Other"},
      {"Partner", "Widget1", "Widget1"},  // itself
      {"Partner", "", ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Path) + " = \"" + C.Text + "\"");
    SetPropText(*W, C.Path, C.Text);
    EXPECT_EQ(GetPropText(*W, C.Path), C.Expected);
    // The text given back reads back as the same value.
    SetPropText(*W, C.Path, C.Expected);
    EXPECT_EQ(GetPropText(*W, C.Path), C.Expected);
  }
}

TEST_F(ClassesPropText, TextSetsTheTypedValue) {
  SetPropText(*W, "Color", "$00FF0000");
  EXPECT_EQ(W->Color(), clBlue);
  SetPropText(*W, "Color", "$80000000");
  EXPECT_EQ(W->Color(), clScrollBar);
  SetPropText(*W, "Styles", "[fsItalic,fsBold]");
  EXPECT_EQ(W->Styles(), (TFontStyles{fsBold, fsItalic}));
  SetPropText(*W, "Font.Style", "[fsUnderline]");
  EXPECT_EQ(W->Font()->Style(), TFontStyles{fsUnderline});
  SetPropText(*W, "Pen.Color", "clAqua");
  EXPECT_EQ(W->Pen()->Color(), clAqua);
  SetPropText(*W, "Shape", "shSquare");
  EXPECT_EQ(W->Shape(), shSquare);
  SetPropText(*W, "Ratio", "2.5");
  EXPECT_EQ(W->Ratio(), 2.5);
  SetPropText(*W, "Limit", "NaN");
  EXPECT_TRUE(std::isnan(W->Limit()));
  SetPropText(*W, "Partner", "Other");
  EXPECT_EQ(W->Partner(), Other);
  // Objects read as their class; read-only properties can be read.
  EXPECT_EQ(GetPropText(*W, "Pen"), "TPen");
  EXPECT_EQ(GetPropText(*W, "Version"), "3");
}

TEST_F(ClassesPropText, AFreedReferenceReadsAsEmpty) {
  SetPropText(*W, "Partner", "Other");
  delete Other;
  EXPECT_EQ(W->Partner(), nullptr);
  EXPECT_EQ(GetPropText(*W, "Partner"), "");
  EXPECT_FALSE(GetPropInfo(*W, "Partner").IsStored(*W));
}

TEST_F(ClassesPropText, BadInputRaisesAndChangesNothing) {
  struct TCase {
    const char* Path;
    const char* Text;
    const char* Message;
  };
  const TCase Cases[] = {
      {"Colour", "clRed", "Property Colour does not exist"},
      {"Pen.Colour", "clRed", "Property Pen.Colour does not exist"},
      {"Brush.Color", "clRed", "Property Brush.Color does not exist"},
      {"Color.Red", "1", "Property Color.Red does not exist"},
      {"Pen.", "1", "Property Pen. does not exist"},
      {"Shape", "shHexagon", "Invalid property value \"shHexagon\""},
      {"Shape", "1", "Invalid property value \"1\""},
      {"Visible", "yes", "Invalid property value \"yes\""},
      {"Count", "12abc", "Invalid property value \"12abc\""},
      {"Count", "", "Invalid property value \"\""},
      {"Count", "1.5", "Invalid property value \"1.5\""},
      {"Count", "$", "Invalid property value \"$\""},
      {"Count", "$G1", "Invalid property value \"$G1\""},
      {"Count", "0x10", "Invalid property value \"0x10\""},
      {"Count", "$-5", "Invalid property value \"$-5\""},
      {"Count", "+5", "Invalid property value \"+5\""},
      {"Count", "99999999999999999999", "Invalid property value \"99999999999999999999\""},
      {"Count", "4294967297", "4294967297"},
      {"Count", "-2147483649", "-2147483649"},
      {"Color", "clReddish", "Invalid property value \"clReddish\""},
      {"Color", "$1FFFFFFFF", "8589934591"},
      {"Pen.Width", "wide", "Invalid property value \"wide\""},
      {"Ratio", "abc", "Invalid property value \"abc\""},
      {"Ratio", "1,5", "Invalid property value \"1,5\""},
      {"Ratio", "", "Invalid property value \"\""},
      {"Styles", "fsBold", "Invalid property value \"fsBold\""},
      {"Styles", "[fsBold", "Invalid property value \"[fsBold\""},
      {"Styles", "[fsBold,fsBlah]", "fsBlah"},
      {"Styles", "[fsBold,]", "[fsBold,]"},
      {"Styles", "[,fsBold]", "[,fsBold]"},
      {"Styles", "[fsBold,,fsItalic]", "[fsBold,,fsItalic]"},
      {"Font.Style", "[shCircle]", "shCircle"},
      {"Partner", "Nobody", "Invalid property value \"Nobody\""},
      {"Partner", "Far", "Invalid property value \"Far\""},
      {"Partner", "Plain", "Plain"},
      {"Pen", "TPen", "Property Pen is an object"},
      {"Version", "4", "Property Version is read-only"},
  };
  SetPropText(*W, "Partner", "Other");
  SetPropText(*W, "Styles", "[fsUnderline]");
  SetPropText(*W, "Count", "5");
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Path) + " = \"" + C.Text + "\"");
    const auto Before = Snapshot(*W);
    try {
      SetPropText(*W, C.Path, C.Text);
      ADD_FAILURE() << "accepted";
    } catch (const EPropertyError& E) {
      EXPECT_NE(E.Message().find(C.Message), std::string::npos) << E.Message();
    }
    EXPECT_EQ(Snapshot(*W), Before);
  }
  // Reading an unknown property raises the same way.
  EXPECT_THROW(GetPropText(*W, "Pen.Colour"), EPropertyError);
  EXPECT_THROW(GetPropText(*W, "Nothing.Color"), EPropertyError);
}

// The stream reader sets ordinals directly; a value the setter's type cannot hold is refused.
TEST(ClassesPropValues, OrdinalsOutsideTheSettersTypeAreRefused) {
  struct TCase {
    const char* Prop;
    int64_t Value;
  };
  const TCase Cases[] = {
      {"Shape", 3},
      {"Shape", -1},
      {"Visible", 2},
      {"Count", int64_t{1} << 32},
      {"Color", INT64_C(-2147483649)},
  };
  TWidget Widget(nullptr);
  const auto Before = Snapshot(Widget);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Prop);
    try {
      GetPropInfo(Widget, C.Prop).SetOrd(Widget, C.Value);
      ADD_FAILURE() << "accepted " << C.Value;
    } catch (const EPropertyError& E) {
      EXPECT_EQ(E.Message(), "Value " + std::to_string(C.Value) + " is out of range for property " + C.Prop);
    }
  }
  EXPECT_EQ(Snapshot(Widget), Before);

  // The edges still go through; a 32-bit value may come as its unsigned bit pattern.
  GetPropInfo(Widget, "Shape").SetOrd(Widget, shTriangle);
  EXPECT_EQ(Widget.Shape(), shTriangle);
  GetPropInfo(Widget, "Color").SetOrd(Widget, 0xFFFFFFFF);
  EXPECT_EQ(Widget.Color(), ColorValue(0xFFFFFFFF));
  GetPropInfo(Widget, "Tag").SetOrd(Widget, int64_t{1} << 40);
  EXPECT_EQ(static_cast<int64_t>(Widget.Tag()), int64_t{1} << 40);
}

TEST(ClassesPropSetText, SetTextsListMembersInValueOrder) {
  const TEnumInfo& Styles = EnumInfo<TFontStyle>();
  EXPECT_EQ(SetToText(Styles, 0), "[]");
  EXPECT_EQ(SetToText(Styles, TFontStyles{fsStrikeOut, fsBold}.Bits()), "[fsBold,fsStrikeOut]");
  EXPECT_EQ(TextToSet(Styles, "[fsunderline]"), TFontStyles{fsUnderline}.Bits());
  EXPECT_EQ(TextToSet(Styles, " [ ] "), 0u);
  EXPECT_THROW(TextToSet(Styles, "[fsBold fsItalic]"), EPropertyError);
  EXPECT_THROW(TextToSet(Styles, ""), EPropertyError);
}

}  // namespace
}  // namespace vex
