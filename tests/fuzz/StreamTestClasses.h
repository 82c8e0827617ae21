// Component classes that the stream tests and the stream fuzz target write and read, and that the
// property-table tests build on: a property of every kind, nested objects (with extra entries of
// their own), extra entries of every value kind (list, binary, collection), references, children,
// and classes that fail on purpose.
// Everything is inline so that several test files and the fuzz target can include it.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Properties.h"
#include "platform/graphics/Graphics.h"

namespace vex {

enum TStreamShape { shCircle, shSquare, shTriangle };

template <>
inline const TEnumInfo& EnumInfo<TStreamShape>() {
  static const TEnumInfo Info("TStreamShape", {"shCircle", "shSquare", "shTriangle"});
  return Info;
}

// Named cursor values, as another module will register them.
inline const TIdentMap& StreamCursorIdents() {
  static const TIdentMap Idents{{0, "crDefault"}, {-21, "crHandPoint"}, {2020, "crVexHand"}};
  return Idents;
}

// What Loaded saw, shared by the components of one test: "Name" per call, and flags at the time.
struct TStreamLoadLog {
  std::vector<std::string> Loaded;
  std::vector<bool> LoadingDuringLoaded;  // csLoading still set when Loaded ran
  std::vector<bool> ReadingDuringLoaded;  // csReading set when Loaded ran (it must not be)
  std::vector<std::string> PartnerAtLoaded;
  std::vector<std::string> Destroyed;
};
inline TStreamLoadLog* StreamLog = nullptr;

// A nested object two levels deep: Frame.Inner.Depth.
class TStreamInner : public TPersistent {
  VEX_CLASS(TStreamInner)
 public:
  double Depth() const { return FDepth; }
  void SetDepth(double Value) { FDepth = Value; }

 private:
  double FDepth = 0;
};

inline VEX_IMPLEMENT_CLASS(TStreamInner, TPersistent)

inline void TStreamInner::PublishProperties(TPropertyBuilder<TStreamInner>& P) {
  P.Float("Depth", &TStreamInner::Depth, &TStreamInner::SetDepth, 0.0);
}

// A nested object with an extra entry of its own ("Frame.Note").
class TStreamFrame : public TPersistent {
  VEX_CLASS(TStreamFrame)
 public:
  int Width() const { return FWidth; }
  void SetWidth(int Value) { FWidth = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TStreamInner* Inner() const { return FInner.get(); }
  std::string Note;  // the extra entry

 protected:
  void DefineProperties(TFiler& Filer) override {
    TPersistent::DefineProperties(Filer);
    Filer.DefineProperty(
        "Note", [this](TReader& R) { Note = R.ReadString(); }, [this](TWriter& W) { W.WriteString(Note); },
        !Note.empty());
  }

 private:
  int FWidth = 1;
  TColor FColor = clBlack;
  std::unique_ptr<TStreamInner> FInner = std::make_unique<TStreamInner>();
};

inline VEX_IMPLEMENT_CLASS(TStreamFrame, TPersistent)

inline void TStreamFrame::PublishProperties(TPropertyBuilder<TStreamFrame>& P) {
  P.Integer("Width", &TStreamFrame::Width, &TStreamFrame::SetWidth, 1);
  P.Integer("Color", &TStreamFrame::Color, &TStreamFrame::SetColor, clBlack, &ColorIdents());
  P.Object("Inner", &TStreamFrame::Inner);
}

class TStreamWidget;

// An item of the widget's "Points" collection; it may refer to a widget.
class TStreamPoint : public TPersistent {
  VEX_CLASS(TStreamPoint)
 public:
  double X() const { return FX; }
  void SetX(double Value) { FX = Value; }
  const std::string& Label() const { return FLabel; }
  void SetLabel(const std::string& Value) { FLabel = Value; }
  TStreamWidget* Link() const { return FLink; }
  void SetLink(TStreamWidget* Value) { FLink = Value; }

 private:
  double FX = 0;
  std::string FLabel;
  TStreamWidget* FLink = nullptr;
};

// A component with a published property of every kind and extra entries of every value kind.
// Children are other widgets, put in by SetParentComponent and listed by GetChildren.
class TStreamWidget : public TComponent {
  VEX_CLASS(TStreamWidget)
 public:
  explicit TStreamWidget(TComponent* AOwner) : TComponent(AOwner) {}
  ~TStreamWidget() override {
    if (StreamLog) StreamLog->Destroyed.push_back(Name());
    // The partner is not touched: with an owner being destroyed it may be gone already, and a
    // free-notification link to one elsewhere is dropped by TComponent itself. Parents are
    // created before their children and so freed after them.
    if (FParent) FParent->RemoveChild(this);
    for (TStreamWidget* C : FChildren) C->FParent = nullptr;
  }

  int Count() const { return FCount; }
  void SetCount(int Value) { FCount = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  int Cursor() const { return FCursor; }
  void SetCursor(int Value) { FCursor = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  TStreamShape Shape() const { return FShape; }
  void SetShape(TStreamShape Value) { FShape = Value; }
  TFontStyles Styles() const { return FStyles; }
  void SetStyles(TFontStyles Value) { FStyles = Value; }
  double Ratio() const { return FRatio; }
  void SetRatio(double Value) { FRatio = Value; }
  double Limit() const { return FLimit; }  // NaN: no limit
  void SetLimit(double Value) { FLimit = Value; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }
  // Refuses negative values, as a validating setter does.
  int Strict() const { return FStrict; }
  void SetStrict(int Value) {
    if (Value < 0) throw EPropertyError("Strict must not be negative");
    FStrict = Value;
  }
  TPen* Pen() const { return FPen.get(); }
  TStreamFrame* Frame() const { return FFrame.get(); }
  TStreamWidget* Partner() const { return FPartner; }
  void SetPartner(TStreamWidget* Value) {
    if (FPartner == Value) return;
    if (FPartner) FPartner->RemoveFreeNotification(this);
    FPartner = Value;
    if (FPartner) FPartner->FreeNotification(this);
  }

  // Extra entries.
  std::vector<std::string> Items;                     // "Items": a list of strings
  std::vector<uint8_t> Data;                          // "Data": binary
  std::vector<std::unique_ptr<TStreamPoint>> Points;  // "Points": a collection
  int LegacyShape = -1;  // "Shape" as an integer, as an older version wrote it (read only)

  const std::vector<TStreamWidget*>& Children() const { return FChildren; }
  TStreamWidget* ParentWidget() const { return FParent; }

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return FParent; }
  void SetParentComponent(TComponent* Value) override {
    auto* W = dynamic_cast<TStreamWidget*>(Value);
    if (Value && !W)
      throw EComponentError(FmtStr("A %s cannot hold a %s", {Value->ClassName(), ClassName()}));
    if (FParent) FParent->RemoveChild(this);
    FParent = W;
    if (W) W->FChildren.push_back(this);
  }
  void GetChildren(const TGetChildProc& Proc, TComponent*) const override {
    for (TStreamWidget* C : FChildren) Proc(C);
  }

  void Loaded() override {
    if (StreamLog) {
      StreamLog->Loaded.push_back(Name());
      StreamLog->LoadingDuringLoaded.push_back(IsLoading());
      StreamLog->ReadingDuringLoaded.push_back(ComponentState().Contains(csReading));
      StreamLog->PartnerAtLoaded.push_back(FPartner ? FPartner->Name() : "");
    }
    TComponent::Loaded();
  }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FPartner) FPartner = nullptr;
    for (auto& P : Points)
      if (P->Link() == AComponent) P->SetLink(nullptr);
  }

  void DefineProperties(TFiler& Filer) override {
    TComponent::DefineProperties(Filer);
    Filer.DefineProperty(
        "Items",
        [this](TReader& R) {
          Items.clear();
          R.ReadListBegin();
          while (!R.EndOfList()) Items.push_back(R.ReadString());
          R.ReadListEnd();
        },
        [this](TWriter& W) {
          W.WriteListBegin();
          for (const std::string& S : Items) W.WriteString(S);
          W.WriteListEnd();
        },
        !Items.empty());
    Filer.DefineBinaryProperty(
        "Data",
        [this](TStream& S) {
          Data.resize(static_cast<size_t>(S.Size()));
          S.ReadBuffer(Data.data(), Data.size());
        },
        [this](TStream& S) { S.WriteBuffer(Data.data(), Data.size()); }, !Data.empty());
    Filer.DefineProperty(
        "Points",
        [this](TReader& R) {
          Points.clear();
          R.ReadCollection([this](int) {
            Points.push_back(std::make_unique<TStreamPoint>());
            return Points.back().get();
          });
        },
        [this](TWriter& W) {
          std::vector<TPersistent*> List;
          for (auto& P : Points) List.push_back(P.get());
          W.WriteCollection(List);
        },
        !Points.empty());
    Filer.DefineProperty(
        "Shape", [this](TReader& R) { LegacyShape = static_cast<int>(R.ReadInteger()); }, nullptr, false);
  }

 private:
  void RemoveChild(TStreamWidget* C) {
    FChildren.erase(std::remove(FChildren.begin(), FChildren.end(), C), FChildren.end());
  }

  int FCount = 0;
  TColor FColor = clWhite;
  int FCursor = 0;
  bool FVisible = true;
  TStreamShape FShape = shCircle;
  TFontStyles FStyles;
  double FRatio = 1.5;
  double FLimit = std::numeric_limits<double>::quiet_NaN();
  std::string FCaption;
  int FStrict = 0;
  std::unique_ptr<TPen> FPen = std::make_unique<TPen>();
  std::unique_ptr<TStreamFrame> FFrame = std::make_unique<TStreamFrame>();
  TStreamWidget* FPartner = nullptr;
  TStreamWidget* FParent = nullptr;
  std::vector<TStreamWidget*> FChildren;
};

inline VEX_IMPLEMENT_CLASS(TStreamWidget, TComponent)

inline void TStreamWidget::PublishProperties(TPropertyBuilder<TStreamWidget>& P) {
  P.Integer("Count", &TStreamWidget::Count, &TStreamWidget::SetCount, 0);
  P.Integer("Color", &TStreamWidget::Color, &TStreamWidget::SetColor, clWhite, &ColorIdents());
  P.Integer("Cursor", &TStreamWidget::Cursor, &TStreamWidget::SetCursor, 0, &StreamCursorIdents());
  P.Boolean("Visible", &TStreamWidget::Visible, &TStreamWidget::SetVisible, true);
  P.Enum("Shape", &TStreamWidget::Shape, &TStreamWidget::SetShape, shCircle);
  P.Set("Styles", &TStreamWidget::Styles, &TStreamWidget::SetStyles, TFontStyles{});
  P.Float("Ratio", &TStreamWidget::Ratio, &TStreamWidget::SetRatio, 1.5);
  P.Float("Limit", &TStreamWidget::Limit, &TStreamWidget::SetLimit, std::numeric_limits<double>::quiet_NaN());
  P.String("Caption", &TStreamWidget::Caption, &TStreamWidget::SetCaption);
  P.Integer("Strict", &TStreamWidget::Strict, &TStreamWidget::SetStrict, 0);
  P.Object("Pen", &TStreamWidget::Pen);
  P.Object("Frame", &TStreamWidget::Frame);
  P.Component<TStreamWidget>("Partner", &TStreamWidget::Partner, &TStreamWidget::SetPartner);
}

inline VEX_IMPLEMENT_CLASS(TStreamPoint, TPersistent)

inline void TStreamPoint::PublishProperties(TPropertyBuilder<TStreamPoint>& P) {
  P.Float("X", &TStreamPoint::X, &TStreamPoint::SetX, 0.0);
  P.String("Label", &TStreamPoint::Label, &TStreamPoint::SetLabel);
  P.Component<TStreamWidget>("Link", &TStreamPoint::Link, &TStreamPoint::SetLink);
}

// A widget whose Loaded fails, as a link check refusing a loop would.
class TStreamBadLoad : public TStreamWidget {
  VEX_CLASS(TStreamBadLoad)
 public:
  explicit TStreamBadLoad(TComponent* AOwner) : TStreamWidget(AOwner) {}
  void Loaded() override {
    TStreamWidget::Loaded();
    throw EComponentError("Circular links are not allowed");
  }
};

inline VEX_IMPLEMENT_CLASS(TStreamBadLoad, TStreamWidget)
inline void TStreamBadLoad::PublishProperties(TPropertyBuilder<TStreamBadLoad>&) {}

// A plain component that is not a widget: a widget refuses it as parent, and a reference to it
// has the wrong class.
class TStreamPlain : public TComponent {
  VEX_CLASS(TStreamPlain)
 public:
  explicit TStreamPlain(TComponent* AOwner) : TComponent(AOwner) {}
  void GetChildren(const TGetChildProc&, TComponent*) const override {}
};

inline VEX_IMPLEMENT_CLASS(TStreamPlain, TComponent)
inline void TStreamPlain::PublishProperties(TPropertyBuilder<TStreamPlain>&) {}

// Defined like the others but never registered: a stream naming it must not create it.
class TStreamUnregistered : public TStreamWidget {
  VEX_CLASS(TStreamUnregistered)
 public:
  explicit TStreamUnregistered(TComponent* AOwner) : TStreamWidget(AOwner) {}
};

inline VEX_IMPLEMENT_CLASS(TStreamUnregistered, TStreamWidget)
inline void TStreamUnregistered::PublishProperties(TPropertyBuilder<TStreamUnregistered>&) {}

inline void RegisterStreamTestClasses() {
  static const bool Done = [] {
    RegisterClasses(
        {&TStreamWidget::StaticClass(), &TStreamBadLoad::StaticClass(), &TStreamPlain::StaticClass()});
    return true;
  }();
  (void)Done;
}

}  // namespace vex
