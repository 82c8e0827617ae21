// Pens, brushes and fonts: change notification, assignment, font sizes and colour values.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/classes/Properties.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Graphics.h"

namespace vex {
namespace {

// Counts OnChange calls of one graphics object.
struct TChangeCounter {
  // The handler keeps references to this counter and to the object and is not removed afterwards,
  // so the counter must not be copied or moved, and no setter may run once it has gone. It also
  // replaces an OnChange handler already set, so an object can have one counter at a time.
  explicit TChangeCounter(TGraphicsObject& Obj) {
    Obj.OnChange = [this, &Obj](TObject* Sender) {
      ++Count;
      if (Sender != &Obj) ++WrongSender;
    };
  }
  int Count = 0;
  int WrongSender = 0;
};

// Restores the process-wide colour scheme after a test changed it.
struct TSysColorGuard {
  // Setting the top bit turns the index into a system colour value, which ColorToRGB resolves to
  // the colour in force now. Build the guard before calling SetSysColor, or it saves the changed
  // colour. The index must be one SetSysColor accepts: the destructor passes it again, and an
  // exception leaving a destructor ends the program.
  explicit TSysColorGuard(int AIndex)
      : Index(AIndex), Saved(ColorToRGB(ColorValue(0x80000000u | static_cast<uint32_t>(AIndex)))) {}
  // Runs on early exits too, such as a failed ASSERT, so later tests see the scheme as it was.
  ~TSysColorGuard() { SetSysColor(Index, Saved); }
  int Index;
  TColor Saved;
};

// ---- Change notification -----------------------------------------------------------------------

template <class T>
struct TSetterCase {
  const char* Name;
  // Makes one setter call with a fixed value that differs from the fresh object's, since the first
  // call has to count as a change.
  std::function<void(T&)> Set;
};

// A new object for each case keeps one setter's effect from hiding another's. Callers name T
// themselves because it cannot be deduced from a braced list.
template <class T>
void ExpectOneChangePerRealChange(const std::vector<TSetterCase<T>>& Cases) {
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    T Obj;
    TChangeCounter Changes(Obj);
    C.Set(Obj);
    EXPECT_EQ(Changes.Count, 1);
    C.Set(Obj);  // the same value again
    EXPECT_EQ(Changes.Count, 1);
    EXPECT_EQ(Changes.WrongSender, 0);
  }
}

TEST(GraphicsChange, PenSettersFireOncePerRealChange) {
  // A width below zero is stored as 0. That differs from the default of 1, so -4 counts once, and
  // the repeat finds 0 already there.
  ExpectOneChangePerRealChange<TPen>({
      {"Color", [](TPen& P) { P.SetColor(clRed); }},
      {"Width", [](TPen& P) { P.SetWidth(3); }},
      {"Width below zero", [](TPen& P) { P.SetWidth(-4); }},
      {"Style", [](TPen& P) { P.SetStyle(psDash); }},
      {"Mode", [](TPen& P) { P.SetMode(pmNotXor); }},
      {"Data",
       [](TPen& P) {
         // Several fields change in this one call, yet it may notify only once.
         P.SetData(TPenData{clBlue, 2, psDot, pmXor});
       }},
  });
}

TEST(GraphicsChange, BrushSettersFireOncePerRealChange) {
  ExpectOneChangePerRealChange<TBrush>({
      {"Color", [](TBrush& B) { B.SetColor(clYellow); }},
      {"Style", [](TBrush& B) { B.SetStyle(bsCross); }},
      {"Data",
       [](TBrush& B) {
         B.SetData(TBrushData{clNavy, bsDiagCross});
       }},
  });
}

TEST(GraphicsChange, FontSettersFireOncePerRealChange) {
  // Size works through the height: 14 points at 96 dpi are 18.67 pixels, stored as -19 instead of
  // the default -11. A new resolution counts as a change although it leaves the height alone.
  ExpectOneChangePerRealChange<TFont>({
      {"Name", [](TFont& F) { F.SetName("Courier New"); }},
      {"Size", [](TFont& F) { F.SetSize(14); }},
      {"Height", [](TFont& F) { F.SetHeight(-20); }},
      {"Color", [](TFont& F) { F.SetColor(clRed); }},
      {"Style",
       [](TFont& F) {
         F.SetStyle({fsBold, fsUnderline});
       }},
      {"Pitch", [](TFont& F) { F.SetPitch(fpFixed); }},
      {"Orientation", [](TFont& F) { F.SetOrientation(900); }},
      {"PixelsPerInch", [](TFont& F) { F.SetPixelsPerInch(600); }},
  });
}

TEST(GraphicsChange, DefaultValuesAndRejectedValuesChangeNothing) {
  TPen Pen;
  TBrush Brush;
  TFont Font;
  // Counters are attached before the first setter, so that a needless notification from a default
  // value is caught.
  TChangeCounter PenChanges(Pen), BrushChanges(Brush), FontChanges(Font);
  Pen.SetColor(clBlack);
  Pen.SetWidth(1);
  Pen.SetData(TPenData{});
  Brush.SetColor(clWhite);
  Brush.SetStyle(bsSolid);
  Font.SetName("Arial");
  Font.SetName("");  // a font always has a face name
  // 8 points at 96 dpi are 10.67 pixels, which rounds to the default height of -11, so nothing
  // changes.
  Font.SetSize(8);
  // A resolution of zero or less is ignored without an error, and the font stays at 96.
  Font.SetPixelsPerInch(0);
  Font.SetPixelsPerInch(-96);
  // Counts never go down, so a sum of zero means that none of the three objects notified.
  EXPECT_EQ(PenChanges.Count + BrushChanges.Count + FontChanges.Count, 0);
  EXPECT_EQ(Font.Name(), "Arial");
  EXPECT_EQ(Font.PixelsPerInch(), 96);

  Pen.SetWidth(-1);
  EXPECT_EQ(Pen.Width(), 0);
  Pen.SetWidth(-7);  // also 0: no change
  EXPECT_EQ(PenChanges.Count, 1);
}

TEST(GraphicsChange, SettingAColourOnAClearBrushMakesItSolid) {
  // With white only the style changes, so a setter that returned early on an equal colour would
  // leave the brush clear. With red both colour and style change, still with one notification.
  for (TColor Color : {clRed, clWhite}) {  // a new colour, and the colour the brush already has
    SCOPED_TRACE(ColorToString(Color));
    TBrush Brush;
    Brush.SetStyle(bsClear);
    // Attached after the style was set to clear, so that change is not counted.
    TChangeCounter Changes(Brush);
    Brush.SetColor(Color);
    EXPECT_EQ(Brush.Style(), bsSolid);
    EXPECT_EQ(Brush.Color(), Color);
    EXPECT_EQ(Changes.Count, 1);
  }
  // Other styles keep their hatch.
  TBrush Hatched;
  Hatched.SetStyle(bsVertical);
  Hatched.SetColor(clLime);
  EXPECT_EQ(Hatched.Style(), bsVertical);
}

// ---- Assign ------------------------------------------------------------------------------------

TEST(GraphicsAssign, APenCopiesAPenWithOneChange) {
  TPen Source(TPenData{clMaroon, 4, psDashDot, pmMask});
  TPen Dest;
  TChangeCounter Changes(Dest);
  // Shows that being read from does not make the source notify.
  TChangeCounter SourceChanges(Source);
  Dest.Assign(&Source);
  EXPECT_EQ(Dest.Data(), Source.Data());
  EXPECT_EQ(Changes.Count, 1);
  EXPECT_EQ(SourceChanges.Count, 0);
  Dest.Assign(&Source);  // nothing left to change
  EXPECT_EQ(Changes.Count, 1);

  TBrush Brush(TBrushData{clTeal, bsHorizontal});
  TBrush Copy;
  Copy.Assign(&Brush);
  EXPECT_EQ(Copy.Data(), Brush.Data());
}

TEST(GraphicsAssign, UnrelatedOrNilSourcesRaiseAndChangeNothing) {
  TBrush Brush;
  TFont Font;
  struct TCase {
    TPersistent* Dest;
    const TPersistent* Source;
    const char* Message;
  };
  // The pen starts with values other than the defaults, so a failed Assign that reset or partly
  // overwrote it would show against Before.
  TPen Pen(TPenData{clRed, 2, psDot, pmCopy});
  const TPenData Before = Pen.Data();
  TChangeCounter Changes(Pen);
  const TCase Cases[] = {
      {&Pen, &Brush, "Cannot assign a TBrush to a TPen"},
      {&Pen, nullptr, "Cannot assign a nil to a TPen"},
      {&Pen, &Font, "Cannot assign a TFont to a TPen"},
      {&Brush, &Pen, "Cannot assign a TPen to a TBrush"},
      {&Font, &Brush, "Cannot assign a TBrush to a TFont"},
  };
  for (const TCase& C : Cases) {
    try {
      C.Dest->Assign(C.Source);
      // Reached only if Assign returns normally. The failure is recorded and the remaining cases
      // still run.
      ADD_FAILURE() << "no error for " << C.Message;
    } catch (const EConvertError& E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
  EXPECT_EQ(Pen.Data(), Before);
  EXPECT_EQ(Changes.Count, 0);
}

// ---- Font sizes --------------------------------------------------------------------------------

TEST(GraphicsFont, SizeAndHeightConvertAtTheFontsResolution) {
  struct TCase {
    int PixelsPerInch;
    int Size;    // points
    int Height;  // pixels, negative: without internal leading
  };
  // Height is points times dpi over 72, rounded and negated: 10 points at 96 dpi give 13.33, so
  // -13. Back again, 13 * 72 / 96 is 9.75, which rounds to 10.
  const TCase Cases[] = {
      {96, 8, -11},  {96, 10, -13},  {96, 12, -16},   {96, 36, -48},
      {600, 8, -67}, {600, 10, -83}, {600, 12, -100}, {72, 10, -10},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Size) + " pt at " + std::to_string(C.PixelsPerInch) + " dpi");
    TFont Font;
    // The resolution goes first: changing it after the size would keep the pixels and so alter the
    // points.
    Font.SetPixelsPerInch(C.PixelsPerInch);
    Font.SetSize(C.Size);
    EXPECT_EQ(Font.Height(), C.Height);
    TFont ByHeight;
    ByHeight.SetPixelsPerInch(C.PixelsPerInch);
    ByHeight.SetHeight(C.Height);
    EXPECT_EQ(ByHeight.Size(), C.Size);
  }
  TFont Font;
  EXPECT_EQ(Font.Size(), 8);  // the default height of -11 pixels at 96 dpi
  Font.SetSize(10);
  // 13 pixels at 600 dpi are 1.56 points, which rounds to 2.
  Font.SetPixelsPerInch(600);  // keeps the pixels, so the size shrinks
  EXPECT_EQ(Font.Height(), -13);
  EXPECT_EQ(Font.Size(), 2);
}

TEST(GraphicsFont, AssignBetweenResolutionsKeepsThePointSize) {
  struct TCase {
    int SourcePixelsPerInch;
    int SourceHeight;
    int DestPixelsPerInch;
  };
  // Rounding makes -87 at 600 dpi the telling case. It reads as 10.44, so 10 points, but scaling
  // the pixels straight to 96 dpi gives 13.92, so -14, which is 10.5 points. Going by the rounded
  // size gives -13, which reads as 10 again.
  const TCase Cases[] = {
      {96, -13, 600}, {600, -83, 96}, {96, -11, 300}, {600, -87, 96},
      {600, -67, 96}, {300, -42, 96}, {96, -16, 72},  {120, -20, 96},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.SourceHeight) + " px at " + std::to_string(C.SourcePixelsPerInch) + " to " +
                 std::to_string(C.DestPixelsPerInch) + " dpi");
    TFont Source;
    Source.SetPixelsPerInch(C.SourcePixelsPerInch);
    Source.SetHeight(C.SourceHeight);
    Source.SetName("Courier New");
    Source.SetStyle({fsItalic});
    Source.SetColor(clPurple);
    TFont Dest;
    // Set before the counter is attached, so that the count below covers Assign alone. The
    // destination keeps this resolution.
    Dest.SetPixelsPerInch(C.DestPixelsPerInch);
    TChangeCounter Changes(Dest);
    Dest.Assign(&Source);
    EXPECT_EQ(Dest.Size(), Source.Size());
    EXPECT_EQ(Dest.PixelsPerInch(), C.DestPixelsPerInch);
    EXPECT_EQ(Dest.Name(), "Courier New");
    EXPECT_EQ(Dest.Style(), TFontStyles{fsItalic});
    EXPECT_EQ(Dest.Color(), clPurple);
    EXPECT_EQ(Changes.Count, 1);
  }
  // At the same resolution the pixel height is copied as it is.
  TFont Source, Dest;
  Source.SetHeight(-15);
  Dest.Assign(&Source);
  EXPECT_EQ(Dest.Height(), -15);
}

// ---- Published properties ----------------------------------------------------------------------

TEST(GraphicsProperties, FreshObjectsMatchTheirPublishedDefaults) {
  struct TCase {
    std::vector<std::string> Names;
    const TPersistent* Obj;
  };
  TPen Pen;
  TBrush Brush;
  TFont Font;
  const TCase Cases[] = {
      {{"Color", "Mode", "Style", "Width"}, &Pen},
      {{"Color", "Style"}, &Brush},
      {{"Color", "Height", "Name", "Pitch", "Size", "Style"}, &Font},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Obj->ClassName());
    std::vector<std::string> Names;
    // The names are compared as an ordered list, so an added, missing or reordered property fails
    // as well. On a fresh object no property may ask to be stored.
    for (const TPropInfo* P : C.Obj->ClassType().Properties()) {
      Names.push_back(P->Name);
      EXPECT_FALSE(P->IsStored(*C.Obj)) << P->Name;
    }
    EXPECT_EQ(Names, C.Names);
  }
  EXPECT_EQ(GetPropText(Font, "Color"), "clWindowText");
  EXPECT_EQ(GetPropText(Pen, "Mode"), "pmCopy");
  // Size follows Height and is never stored itself.
  Font.SetSize(20);
  // 20 points at 96 dpi are 26.67 pixels, so the height becomes -27 and no longer matches its
  // default.
  EXPECT_TRUE(GetPropInfo(Font, "Height").IsStored(Font));
  EXPECT_FALSE(GetPropInfo(Font, "Size").IsStored(Font));
}

TEST(GraphicsProperties, SettingByTextFiresOneChange) {
  TBrush Brush;
  TChangeCounter Changes(Brush);
  SetPropText(Brush, "Style", "bsFDiagonal");
  SetPropText(Brush, "Style", "bsFDiagonal");
  EXPECT_EQ(Changes.Count, 1);
  // An unknown name raises before the brush is touched, so the style and the count stay as they
  // were.
  EXPECT_THROW(SetPropText(Brush, "Style", "bsPlaid"), EPropertyError);
  EXPECT_EQ(Changes.Count, 1);
  EXPECT_EQ(Brush.Style(), bsFDiagonal);
}

// ---- Colours -----------------------------------------------------------------------------------

TEST(GraphicsColor, ColorToRGBResolvesSystemColours) {
  struct TCase {
    TColor Color;
    TColor Expected;
  };
  // Red is in the lowest byte, so 0x800000 is a dark blue. Values that are not system colours come
  // back unchanged, and an unknown system index resolves to black instead of raising.
  const TCase Cases[] = {
      {clBtnFace, ColorValue(0xC0C0C0)},
      {clWindow, clWhite},
      {clWindowText, clBlack},
      {clHighlight, ColorValue(0x800000)},
      {clInfoBk, ColorValue(0xE1FFFF)},
      {clRed, clRed},
      {RGB(1, 2, 3), RGB(1, 2, 3)},
      {clWhite, clWhite},
      {clNone, clNone},
      {ColorValue(0x800000FF), clBlack},  // no such system colour
  };
  for (const TCase& C : Cases) EXPECT_EQ(ColorToRGB(C.Color), C.Expected) << ColorToString(C.Color);
  EXPECT_EQ(GetRValue(RGB(1, 2, 3)), 1);
  EXPECT_EQ(GetGValue(RGB(1, 2, 3)), 2);
  EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
  EXPECT_EQ(RGB(0xFF, 0, 0), clRed);
}

TEST(GraphicsColor, HighBitValuesAreSystemColoursFromTheScheme) {
  // $80000000, the value charts use for "no colour chosen", is system colour 0, the scroll bar.
  EXPECT_EQ(ColorValue(0x80000000), clScrollBar);
  EXPECT_EQ(ColorToString(ColorValue(0x80000000)), "clScrollBar");
  TSysColorGuard Guard(0);
  SetSysColor(0, RGB(10, 20, 30));
  EXPECT_EQ(ColorToRGB(ColorValue(0x80000000)), RGB(10, 20, 30));
  // Unlike ColorToRGB, which answers black for an unknown index, the setter raises for one outside
  // the scheme.
  EXPECT_THROW(SetSysColor(25, clRed), EListError);
  EXPECT_THROW(SetSysColor(-1, clRed), EListError);
}

TEST(GraphicsColor, IdentifiersRoundTrip) {
  // Each value must lead back to its own entry's name, so a second name for the same value in this
  // table would fail here.
  for (const TIdentMapEntry& E : ColorIdents().Entries()) {
    SCOPED_TRACE(std::string(E.Name));
    // Must be an ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(ColorToIdent(static_cast<TColor>(E.Value)).has_value());
    EXPECT_EQ(*ColorToIdent(static_cast<TColor>(E.Value)), E.Name);
    EXPECT_EQ(StringToColor(ColorToString(static_cast<TColor>(E.Value))), E.Value);
    EXPECT_EQ(IdentToColor(LowerCase(E.Name)), E.Value);
  }
  // The grey aliases are read but never written.
  EXPECT_EQ(IdentToColor("clLtGray"), clSilver);
  EXPECT_EQ(IdentToColor("cldkgray"), clGray);
  EXPECT_EQ(ColorToString(clLtGray), "clSilver");
  EXPECT_FALSE(ColorToIdent(RGB(1, 2, 3)).has_value());
  EXPECT_FALSE(IdentToColor("clReddish").has_value());
}

TEST(GraphicsColor, StringToColorReadsIdentifiersAndNumbers) {
  struct TCase {
    const char* Text;
    TColor Expected;
  };
  // Decimal and hexadecimal text name the same 32 bits: 1193046 is $123456, and -2147483633 is
  // $8000000F read as a signed number. Identifiers match in either case.
  const TCase Cases[] = {
      {"clRed", clRed},
      {"CLBTNFACE", clBtnFace},
      {"$00123456", RGB(0x56, 0x34, 0x12)},
      {"$123456", ColorValue(0x123456)},
      {"1193046", ColorValue(0x123456)},
      {"$8000000F", clBtnFace},
      {"-2147483633", clBtnFace},
      {"$FFFFFFFF", ColorValue(0xFFFFFFFF)},
      {"0", clBlack},
  };
  for (const TCase& C : Cases) EXPECT_EQ(StringToColor(C.Text), C.Expected) << C.Text;
  EXPECT_EQ(ColorToString(RGB(0x56, 0x34, 0x12)), "$00123456");
  // A system index without a name is written as a number with eight hex digits.
  EXPECT_EQ(ColorToString(ColorValue(0x80000030)), "$80000030");

  // The whole text must be a number that fits 32 bits or a known name. $1FFFFFFFF and 99999999999
  // are too large, a leading blank is not skipped, and hexadecimal is marked by $ and not by 0x.
  for (const char* Bad :
       {"", "clReddish", "$", "12x", "$12G", "0x10", "$1FFFFFFFF", "99999999999", " clRed", "$-1"}) {
    try {
      StringToColor(Bad);
      ADD_FAILURE() << "accepted \"" << Bad << "\"";
    } catch (const EConvertError& E) {
      // The message quotes the text exactly as it was passed, blanks included.
      EXPECT_EQ(E.Message(), std::string("\"") + Bad + "\" is not a valid colour");
    }
  }
}

}  // namespace
}  // namespace vex
