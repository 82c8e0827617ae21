#include "engine/Marks.h"

#include "canvas/CanvasGuards.h"
#include "engine/AxisPanel.h"
#include "engine/Series.h"
#include "panel/ChartFont.h"
#include "panel/VexProcs.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"

namespace vex {

VEX_DEFINE_ENUM(TSeriesMarksStyle, "smsValue", "smsPercent", "smsLabel", "smsLabelPercent", "smsLabelValue",
                "smsLegend", "smsPercentTotal", "smsLabelPercentTotal", "smsXValue")

std::vector<std::string> SplitMarkText(const std::string& Text) {
  std::vector<std::string> Lines;
  size_t Start = 0;
  for (;;) {
    size_t End = Text.find(LineSeparator, Start);
    if (End == std::string::npos) break;
    Lines.push_back(Text.substr(Start, End - Start));
    Start = End + 1;
  }
  Lines.push_back(Text.substr(Start));
  return Lines;
}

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

void TSeriesMarksPositions::InsertEmptyAt(int Index) {
  FItems.insert(FItems.begin() + Index, nullptr);
}

void TSeriesMarksPositions::Delete(int Index) {
  if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
}

VEX_IMPLEMENT_CLASS(TSeriesMarks, TPersistent)

void TSeriesMarks::PublishProperties(TPropertyBuilder<TSeriesMarks>& P) {
  P.Object("Arrow", &TSeriesMarks::Arrow);
  P.Integer("ArrowLength", &TSeriesMarks::ArrowLength, &TSeriesMarks::SetArrowLength, 8).NoDefault();
  P.Integer("BackColor", &TSeriesMarks::BackColor, &TSeriesMarks::SetBackColor, 0x0080FFFF, &ColorIdents());
  P.Boolean("Clip", &TSeriesMarks::Clip, &TSeriesMarks::SetClip, false);
  P.Object("Font", &TSeriesMarks::Font).Stored([](const TSeriesMarks& M) {
    return !IsChartDefaultFont(*M.Font());
  });
  P.Object("Frame", &TSeriesMarks::Frame);
  P.Enum("Style", &TSeriesMarks::Style, &TSeriesMarks::SetStyle, smsLabel);
  P.Boolean("Transparent", &TSeriesMarks::Transparent, &TSeriesMarks::SetTransparent, false)
      .Stored([](const TSeriesMarks& M) { return M.Transparent() != M.DefaultTransparent(); });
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

TPersistent* TSeriesMarks::GetOwner() const {
  return FParent;
}

void TSeriesMarks::Changed() {
  if (FParent) FParent->Repaint();
}

void TSeriesMarks::SetArrowLength(int Value) {
  if (SetField(FData.ArrowLength, Value)) Changed();
}

void TSeriesMarks::SetBackColor(TColor Value) {
  if (SetField(FData.BackColor, Value)) Changed();
}

void TSeriesMarks::SetTransparent(bool Value) {
  if (SetField(FData.Transparent, Value)) Changed();
}

void TSeriesMarks::SetClip(bool Value) {
  if (SetField(FData.Clip, Value)) Changed();
}

void TSeriesMarks::SetStyle(TSeriesMarksStyle Value) {
  if (SetField(FData.Style, Value)) Changed();
}

void TSeriesMarks::SetVisible(bool Value) {
  if (SetField(FData.Visible, Value)) Changed();
}

void TSeriesMarks::ResolvePosition(int ValueIndex, TSeriesMarkPosition& Position) {
  TSeriesMarkPosition& Stored = FPositions.Ensure(ValueIndex);
  if (Stored.IsCustom)
    Position.Assign(Stored);
  else
    Stored.Assign(Position);
}

void TSeriesMarks::DrawMarkItem(int ValueIndex, TColor PointColor, TSeriesMarkPosition& Position,
                                const std::string& Text) {
  TCustomAxisPanel* Chart = FParent ? FParent->ParentChart() : nullptr;
  if (!Chart || !Chart->Canvas()->ReferenceCanvas()) return;
  TVexCanvas3D& C = *Chart->Canvas();
  ResolvePosition(ValueIndex, Position);
  const bool Is3D = Chart->View3D();
  const bool TextInDepth = Is3D && C.CanDrawText3D();

  if (FArrow->Visible()) {
    C.AssignVisiblePen(*FArrow);
    C.Brush()->SetStyle(bsClear);
    // An arrow of the point's or the background's colour would not be seen.
    TColor Back = Chart->Color();
    if (C.Pen()->Color() == PointColor || C.Pen()->Color() == Back)
      C.Pen()->SetColor(Back == clBlack ? clWhite : clBlack);
    if (Is3D) {
      C.MoveTo3D(Position.ArrowStart.X, Position.ArrowStart.Y, DepthPosition);
      C.LineTo3D(Position.ArrowEnd.X, Position.ArrowEnd.Y, DepthPosition);
    } else {
      C.MoveTo(Position.ArrowStart.X, Position.ArrowStart.Y);
      C.LineTo(Position.ArrowEnd.X, Position.ArrowEnd.Y);
    }
  }

  if (Is3D && !TextInDepth) {
    // The box is drawn flat: it follows the projected arrow end, keeping its offset from it.
    TPoint P = C.ProjectPoint(Position.ArrowEnd.X, Position.ArrowEnd.Y, DepthPosition);
    Position.BoxTopLeft.X += P.X - Position.ArrowEnd.X;
    Position.BoxTopLeft.Y += P.Y - Position.ArrowEnd.Y;
  }

  if (FFrame->Visible() || !FData.Transparent) {
    C.Brush()->SetColor(FData.BackColor);
    C.Brush()->SetStyle(FData.Transparent ? bsClear : bsSolid);
    C.AssignVisiblePen(*FFrame);
    if (TextInDepth)
      C.RectAtDepth(Position.Bounds(), DepthPosition + 1);
    else
      C.Rectangle(Position.Bounds());
    // The text starts inside the outline.
    if (FFrame->Visible()) Position.BoxTopLeft.Y += FFrame->Width();
  }

  C.Brush()->SetStyle(bsClear);
  TTextAlignGuard Centred(C, TA_CENTER | TA_TOP);
  int X = Position.BoxTopLeft.X + Position.Width / 2, Y = Position.BoxTopLeft.Y;
  int LineHeight = C.FontHeight();
  for (const std::string& Line : SplitMarkText(Text)) {
    if (TextInDepth)
      C.Text3D(X, Y, DepthPosition, Line);
    else
      C.TextOut(X, Y, Line);
    Y += LineHeight;
  }
}

void TSeriesMarks::Assign(const TPersistent* Source) {
  if (auto* M = dynamic_cast<const TSeriesMarks*>(Source)) {
    if (SetField(FData, M->FData)) Changed();
    FFont->Assign(M->FFont.get());
    FFrame->Assign(M->FFrame.get());
    FArrow->Assign(M->FArrow.get());
    return;
  }
  TPersistent::Assign(Source);
}

}  // namespace vex
