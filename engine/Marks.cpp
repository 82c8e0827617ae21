#include "engine/Marks.h"

#include "engine/Series.h"
#include "panel/ChartFont.h"
#include "platform/classes/Properties.h"

namespace vex {

VEX_DEFINE_ENUM(TSeriesMarksStyle, "smsValue", "smsPercent", "smsLabel", "smsLabelPercent", "smsLabelValue",
                "smsLegend", "smsPercentTotal", "smsLabelPercentTotal", "smsXValue")

void TSeriesMarkPosition::Assign(const TSeriesMarkPosition& Source) {
  ArrowStart = Source.ArrowStart;
  ArrowEnd = Source.ArrowEnd;
  Height = Source.Height;
  BoxTopLeft = Source.BoxTopLeft;
  Width = Source.Width;
}

TSeriesMarkPosition* TSeriesMarksPositions::Position(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(Index)].get();
}

TSeriesMarkPosition& TSeriesMarksPositions::Ensure(int Index) {
  if (Index < 0) ListIndexError(Index);
  if (Index >= Count()) FItems.resize(static_cast<size_t>(Index) + 1);
  auto& Slot = FItems[static_cast<size_t>(Index)];
  if (!Slot) Slot = std::make_unique<TSeriesMarkPosition>();
  return *Slot;
}

void TSeriesMarksPositions::SetPosition(int Index, const TSeriesMarkPosition& Value) {
  TSeriesMarkPosition& P = Ensure(Index);
  P.Assign(Value);
  P.IsCustom = Value.IsCustom;
}

void TSeriesMarksPositions::InsertEmptyAt(int Index) { FItems.insert(FItems.begin() + Index, nullptr); }

void TSeriesMarksPositions::Delete(int Index) {
  if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
}

VEX_IMPLEMENT_CLASS(TSeriesMarks, TPersistent)

void TSeriesMarks::PublishProperties(TPropertyBuilder<TSeriesMarks>& P) {
  P.Object("Arrow", &TSeriesMarks::Arrow);
  P.Integer("ArrowLength", &TSeriesMarks::ArrowLength, &TSeriesMarks::SetArrowLength, 8).NoDefault();
  P.Integer("BackColor", &TSeriesMarks::BackColor, &TSeriesMarks::SetBackColor, 0x0080FFFF, &ColorIdents());
  P.Boolean("Clip", &TSeriesMarks::Clip, &TSeriesMarks::SetClip, false);
  P.Object("Font", &TSeriesMarks::Font).Stored([](const TSeriesMarks& M) { return !IsChartDefaultFont(*M.Font()); });
  P.Object("Frame", &TSeriesMarks::Frame);
  P.Enum("Style", &TSeriesMarks::Style, &TSeriesMarks::SetStyle, smsLabel);
  P.Boolean("Transparent", &TSeriesMarks::Transparent, &TSeriesMarks::SetTransparent, false);
  P.Boolean("Visible", &TSeriesMarks::Visible, &TSeriesMarks::SetVisible, false).NoDefault();
}

TSeriesMarks::TSeriesMarks(TChartSeries* AParent)
    : FParent(AParent), FArrow(std::make_unique<TChartArrowPen>()), FFont(NewChartDefaultFont()) {
  FFrame = AParent ? AParent->CreateChartPen() : std::make_unique<TChartPen>();
  auto Repaint = [this](TObject* Sender) {
    if (FParent) FParent->CanvasChanged(Sender);
  };
  FArrow->OnChange = Repaint;
  FFrame->OnChange = Repaint;
  FFont->OnChange = Repaint;
}

TSeriesMarks::~TSeriesMarks() = default;

TPersistent* TSeriesMarks::GetOwner() const { return FParent; }

void TSeriesMarks::Changed() {
  if (FParent) FParent->Repaint();
}

void TSeriesMarks::SetArrowLength(int Value) {
  if (FArrowLength == Value) return;
  FArrowLength = Value;
  Changed();
}

void TSeriesMarks::SetBackColor(TColor Value) {
  if (FBackColor == Value) return;
  FBackColor = Value;
  Changed();
}

void TSeriesMarks::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Changed();
}

void TSeriesMarks::SetClip(bool Value) {
  if (FClip == Value) return;
  FClip = Value;
  Changed();
}

void TSeriesMarks::SetStyle(TSeriesMarksStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}

void TSeriesMarks::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed();
}

void TSeriesMarks::ResolvePosition(int ValueIndex, TSeriesMarkPosition& Position) {
  TSeriesMarkPosition& Stored = FPositions.Ensure(ValueIndex);
  if (Stored.IsCustom)
    Position.Assign(Stored);
  else
    Stored.Assign(Position);
}

void TSeriesMarks::Assign(const TPersistent* Source) {
  if (auto* M = dynamic_cast<const TSeriesMarks*>(Source)) {
    FVisible = M->FVisible;
    FFont->Assign(M->FFont.get());
    FStyle = M->FStyle;
    FFrame->Assign(M->FFrame.get());
    FArrow->Assign(M->FArrow.get());
    FClip = M->FClip;
    FBackColor = M->FBackColor;
    FTransparent = M->FTransparent;
    FArrowLength = M->FArrowLength;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

}  // namespace vex
