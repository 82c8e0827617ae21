// Axis layout and drawing: the share of the chart rectangle an axis takes for its title, labels,
// ticks and wall, and the drawing of title, labels (value, custom, series and depth labels with
// the overlap test, rotated and multi-line), ticks, minor ticks, grid lines and the axis line.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "canvas/CanvasGuards.h"
#include "engine/Axis.h"
#include "engine/AxisPanel.h"
#include "engine/Axis_p.h"
#include "panel/VexProcs.h"
#include "platform/rtl/SysUtils.h"

namespace vex {

namespace {

// Custom labels: the host is asked for at most this many values (indexes 0 .. 1000).
constexpr int MaxCustomLabels = 1001;
// A custom label value this close outside the range still counts as inside.
constexpr double CustomLabelTolerance = 1e-7;
// Depth labels share the cut-off of value labels: a range needing this many draws none.
constexpr double MaxDepthLabels = 10000;

bool IsUpright(int Angle) {
  return Angle == 0 || Angle == 180;
}

// Text runs across a horizontal axis unless it is upright, and across a vertical axis when it is.
bool RunsAcross(bool Horizontal, int Angle) {
  return Horizontal ? !IsUpright(Angle) : IsUpright(Angle);
}

// While printing, white text would vanish on the paper: it is printed black.
void PrintWhiteAsBlack(TCustomAxisPanel& Chart) {
  TFont* F = Chart.Canvas()->Font();
  if (Chart.Printing && F && F->Color() == clWhite) F->SetColor(clBlack);
}

// The number of lines of a label: one per separator, plus one when text follows the last (so a
// text without separator is one line, and an empty text none).
int LineCount(std::string_view Text) {
  int N = static_cast<int>(std::count(Text.begin(), Text.end(), LineSeparator));
  if (!Text.empty() && Text.back() != LineSeparator) ++N;
  return N;
}

}  // namespace

// ---- sizes and positions ----

int TCustomChartAxis::TicksSize() const {
  int Result = FAxisPen->Visible() ? FAxisPen->Width() : 0;
  if (FTicks->Visible()) Result += FData.TickLength;
  if (FMinorTicks->Visible()) Result = std::max(Result, FData.MinorTickLength);
  return Result;
}

int TCustomChartAxis::TitleExtent() {
  if (FData.TitleSize != 0) return FData.TitleSize;
  if (!FParentChart) return 0;
  FParentChart->AssignCanvasFont(*FTitle->Font());
  return RunsAcross(FHorizontal, FTitle->Angle()) ? FLabelCache->TextWidth(*this, FTitle->Caption())
                                                  : FLabelCache->FontHeight(*this);
}

int TCustomChartAxis::LabelsExtent() {
  if (FData.LabelsSize != 0) return FData.LabelsSize;
  if (!FParentChart) return 0;
  FParentChart->AssignCanvasFont(*FLabelsFont);
  return RunsAcross(FHorizontal, FData.LabelsAngle) ? WidestLabelSize() : FLabelCache->FontHeight(*this);
}

int TCustomChartAxis::EdgePosition(const TRect& Rect) const {
  if (FDepth) return Rect.Right;
  if (FHorizontal) return FOtherSide ? Rect.Top : Rect.Bottom;
  return FOtherSide ? Rect.Right : Rect.Left;
}

int TCustomChartAxis::ShiftByPercent(int P, const TRect& Rect) const {
  if (ShiftPercent == 0) return P;
  int Extent = FHorizontal ? Rect.Bottom - Rect.Top : Rect.Right - Rect.Left;
  int D = RoundInt(ShiftPercent * 0.01 * Extent);
  if (FOtherSide) D = -D;
  return FHorizontal ? P - D : P + D;
}

int TCustomChartAxis::DepthZ() const {
  return FOtherSide && FParentChart ? FParentChart->DepthWidth : 0;
}

// ---- layout ----

void TCustomChartAxis::ReserveSpace(TRect& Rect) {
  auto Reduce = [&](int N) {
    if (FDepth)
      Rect.Right -= N;
    else if (FHorizontal)
      (FOtherSide ? Rect.Top += N : Rect.Bottom -= N);
    else
      (FOtherSide ? Rect.Right -= N : Rect.Left += N);
    return EdgePosition(Rect);
  };
  IsDateTimeAxis = SeriesAreDateTime();
  if (FDepth)
    TitlePixel = Rect.Right;  // the depth title is drawn on the floor, beside the labels
  else if (!FTitle->Caption().empty())
    TitlePixel = Reduce(TitleExtent());
  if (FData.Labels) LabelsPixel = Reduce(LabelsExtent());
  int T = TicksSize() + (FParentChart ? FParentChart->AxisWallSize(this) : 0);
  if (T > 0) Reduce(T);
  TitlePixel = ShiftByPercent(TitlePixel, Rect);
  LabelsPixel = ShiftByPercent(LabelsPixel, Rect);
}

// ---- drawing ----

void TCustomChartAxis::DrawAxis() {
  if (!FParentChart) return;
  TCustomAxisPanel& Chart = *FParentChart;
  IsDateTimeAxis = SeriesAreDateTime();
  FWallSize = Chart.AxisWallSize(this);
  Chart.AssignCanvasFont(*FLabelsFont);
  FDrawIncrement = LabelsIncrement();
  AxisPixel = ShiftByPercent(EdgePosition(Chart.PlotRect), Chart.PlotRect);
  if (!FTitle->Caption().empty()) DrawTitle();

  int K = DateTimeStepIndex(FDrawIncrement);
  bool CalendarStep = K > dtOneWeek && K <= dtOneYear;
  if ((FDrawIncrement > 0 || CalendarStep) && MaxValue >= MinValue) {
    FLastLabelPos = -1;
    FLastLabelHalf = 0;
    FPreviousTick = -1;
    switch (EffectiveLabelStyle()) {
      case talValue:
        if (Chart.OnGetNextAxisLabel)
          DrawCustomLabels();
        else
          DrawValueLabels();
        break;
      case talMark:
        DrawSeriesLabels(true);
        break;
      case talText:
        if (FDepth)
          DrawDepthLabels();
        else
          DrawSeriesLabels(false);
        break;
      default:
        break;
    }
  }
  if (FAxisPen->Visible()) DrawAxisLine();
}

void TCustomChartAxis::DrawValueLabels() {
  // ValueLabels applies the cut-offs (quotient, 10,000 labels, non-finite ranges), the rounded or
  // calendar-truncated first value and the stepping from the maximum downward.
  for (double V : ValueLabels(FDrawIncrement))
    DrawLabelAtValue(V, ValueToPixel(V), FData.Labels ? FLabelCache->Text(*this, V) : std::string(), false);
}

void TCustomChartAxis::DrawCustomLabels() {
  TCustomAxisPanel& Chart = *FParentChart;
  auto* Self = dynamic_cast<TChartAxis*>(this);
  double Value = MinValue;
  bool Stop = true;
  for (int I = 0; I < MaxCustomLabels; ++I) {
    Chart.OnGetNextAxisLabel(Self, I, Value, Stop);
    if (Stop) {
      // A handler that never clears the flag leaves the labels to the axis.
      if (I == 0) DrawValueLabels();
      return;
    }
    if (!(Value >= MinValue - CustomLabelTolerance && Value <= MaxValue + CustomLabelTolerance)) return;
    DrawLabelAtValue(Value, ValueToPixel(Value),
                     FData.Labels ? FLabelCache->Text(*this, Value) : std::string(), false);
  }
}

void TCustomChartAxis::DrawSeriesLabels(bool Marks) {
  TCustomAxisPanel& Chart = *FParentChart;
  TChartSeries* S = Chart.AxisSeries(this);
  if (!S) return;
  S->CalcVisibleRange();
  if (S->FirstVisibleIndex < 0) return;
  auto* Self = dynamic_cast<TChartAxis*>(this);
  const TChartValueList* Values = FHorizontal ? S->XValues() : S->YValues();
  int Last = std::min(S->LastVisibleIndex, S->Count() - 1);
  for (int I = S->FirstVisibleIndex; I <= Last; ++I) {
    double V = Values->Value(I);
    if (!(V >= MinValue && V <= MaxValue)) continue;
    FLabelValue = V;
    int P = ValueToPixel(V);
    if (!FData.TickOnLabelsOnly) DrawTicksAndGrid(P);
    if (!FData.Labels) continue;
    std::string Text = Marks ? S->MarkText(I) : S->GetXLabel(I);
    if (Chart.OnGetAxisLabel) Chart.OnGetAxisLabel(Self, S, I, Text);
    PlaceLabel(P, Text, FData.LabelsSeparation != 0 && FLastLabelPos != -1);
  }
}

void TCustomChartAxis::DrawDepthLabels() {
  TCustomAxisPanel& Chart = *FParentChart;
  if (!std::isfinite(MinValue) || !std::isfinite(MaxValue)) return;
  double First = std::trunc(MinValue), Last = std::trunc(MaxValue);
  // The same cut-off as value labels: a huge depth range draws nothing rather than loop for ever.
  if (Last - First + 1 >= MaxDepthLabels) return;
  // Indexes are series positions: a range beyond them has no titles to show.
  if (First < std::numeric_limits<int>::min() || Last > std::numeric_limits<int>::max()) return;
  auto* Self = dynamic_cast<TChartAxis*>(this);
  for (int I = static_cast<int>(First); I <= static_cast<int>(Last); ++I) {
    FLabelValue = I;
    int P = ValueToPixel(MaxValue - I - 0.5);
    if (!FData.TickOnLabelsOnly) DrawTicksAndGrid(P);
    if (!FData.Labels) continue;
    std::string Text = Chart.LegendSeriesTitle(I);
    if (Chart.OnGetAxisLabel) Chart.OnGetAxisLabel(Self, nullptr, I, Text);
    PlaceLabel(P, Text, false);
  }
}

void TCustomChartAxis::DrawLabelAtValue(double Value, int Pos, const std::string& Text, bool OverlapTest) {
  FLabelValue = Value;
  if (!FData.TickOnLabelsOnly) DrawTicksAndGrid(Pos);
  if (FData.Labels) PlaceLabel(Pos, Text, OverlapTest);
}

void TCustomChartAxis::PlaceLabel(int Pos, const std::string& Text, bool OverlapTest) {
  bool Along = FHorizontal ? !(FData.LabelsAngle == 90 || FData.LabelsAngle == 270)
                           : FData.LabelsAngle == 90 || FData.LabelsAngle == 270;
  FParentChart->AssignCanvasFont(*FLabelsFont);
  int S = Along ? FLabelCache->TextWidth(*this, Text) : FLabelCache->FontHeight(*this);
  S += TruncInt(S * 0.02 * FData.LabelsSeparation);
  int H = S / 2;
  bool Accepted = true;
  if (OverlapTest) {
    if (Pos < FLastLabelPos)
      Accepted = FLastLabelPos - FLastLabelHalf >= Pos + H;
    else
      Accepted = Pos - H >= FLastLabelPos + FLastLabelHalf;
  }
  // A skipped label still sets the half size the next one is measured against.
  FLastLabelHalf = H;
  if (!Accepted) return;
  if (FData.TickOnLabelsOnly) DrawTicksAndGrid(Pos);
  DrawLabelText(Pos, Text);
  FLastLabelPos = Pos;
}

void TCustomChartAxis::DrawLabelText(int Pos, const std::string& Text) {
  TCustomAxisPanel& Chart = *FParentChart;
  TVexCanvas3D* C = Chart.Canvas();
  Chart.AssignCanvasFont(*FLabelsFont);
  C->Brush()->SetStyle(bsClear);
  PrintWhiteAsBlack(Chart);
  if (FDepth) {
    C->SetTextAlign(TA_LEFT | TA_TOP);
    C->Text3D(LabelsPixel, Chart.PlotRect.Bottom, Pos, Text);
  } else if (FHorizontal) {
    DrawRotatedLabel(Pos, LabelsPixel, Text, FData.LabelsAngle);
  } else {
    DrawRotatedLabel(LabelsPixel, Pos, Text, FData.LabelsAngle);
  }
}

namespace {

// How a label turned by a quarter turn sits beside its axis. The alignment anchors it at the edge
// that faces the axis; Half shifts it across the text by half a font height (-1, 0 or 1 in X and
// Y); Start says where the block of lines begins along the direction the lines advance, since
// every line advances one line before it is drawn.
enum TLineBlockStart {
  lbOneLine,   // one line back: the first line is drawn at the given point
  lbAllLines,  // the whole block back: the last line is drawn at the given point
  lbMiddle     // half the block back: the block is centred on the given point
};
struct TLabelPlacement {
  unsigned Align;
  int HalfX, HalfY;
  TLineBlockStart Start;
};
enum TAxisSide { asBottom, asTop, asLeft, asRight };

// Rows: 0, 90, 180 and 270 degrees; columns: the axis below, above, left and right of the plot.
constexpr TLabelPlacement kLabelPlacements[4][4] = {
    {{TA_CENTER | TA_TOP, 0, 0, lbOneLine},
     {TA_CENTER | TA_BOTTOM, 0, 0, lbAllLines},
     {TA_RIGHT | TA_TOP, 0, -1, lbMiddle},
     {TA_LEFT | TA_TOP, 0, -1, lbMiddle}},
    {{TA_RIGHT | TA_TOP, -1, 0, lbMiddle},
     {TA_LEFT | TA_TOP, -1, 0, lbMiddle},
     {TA_CENTER | TA_BOTTOM, 0, 0, lbAllLines},
     {TA_CENTER | TA_TOP, 0, 0, lbOneLine}},
    {{TA_CENTER | TA_BOTTOM, 0, 0, lbAllLines},
     {TA_CENTER | TA_TOP, 0, 0, lbOneLine},
     {TA_LEFT | TA_TOP, 0, 1, lbMiddle},
     {TA_RIGHT | TA_TOP, 0, 1, lbMiddle}},
    {{TA_LEFT | TA_TOP, 1, 0, lbMiddle},
     {TA_RIGHT | TA_TOP, 1, 0, lbMiddle},
     {TA_CENTER | TA_TOP, 0, 0, lbOneLine},
     {TA_CENTER | TA_BOTTOM, 0, 0, lbAllLines}},
};

// 0 to 3 for 0, 90, 180 and 270 degrees; -1 for any other angle.
int QuarterTurns(int Angle) {
  return Angle == 0 || Angle == 90 || Angle == 180 || Angle == 270 ? Angle / 90 : -1;
}

// The lines of a label one by one, split at the line separator.
class TLabelLines {
 public:
  explicit TLabelLines(std::string_view Text) : FRest(Text) {}
  std::string Next() {
    size_t Sep = FRest.find(LineSeparator);
    std::string Line(FRest.substr(0, Sep));
    FRest = Sep == std::string_view::npos ? std::string_view() : FRest.substr(Sep + 1);
    return Line;
  }

 private:
  std::string_view FRest;
};

}  // namespace

void TCustomChartAxis::DrawRotatedLabel(int X, int Y, const std::string& Text, int Angle) {
  TVexCanvas3D* C = FParentChart->Canvas();
  const int FH = FLabelCache->FontHeight(*this);
  const int Z = DepthZ();
  const int N = LineCount(Text);
  TLabelLines Lines(Text);
  const int Quarter = QuarterTurns(Angle);
  if (Quarter < 0) {
    // Any other angle turns every line about the given point.
    TTextAlignGuard Align(*C, TA_LEFT | TA_TOP);
    for (int I = 0; I < N; ++I) C->RotatedText3D(X, Y, Z, Lines.Next(), Angle);
    return;
  }
  const TAxisSide Side = FHorizontal ? (FOtherSide ? asTop : asBottom) : (FOtherSide ? asRight : asLeft);
  const TLabelPlacement& P = kLabelPlacements[Quarter][Side];
  X += P.HalfX * (FH / 2);
  Y += P.HalfY * (FH / 2);
  // Lines advance down the text: downwards upright, to the right turned by 90 degrees, and the
  // other way round at 180 and 270 degrees.
  const int Step = Quarter >= 2 ? -FH : FH;
  int& Along = Quarter % 2 == 0 ? Y : X;
  switch (P.Start) {
    case lbOneLine:
      Along -= Step;
      break;
    case lbAllLines:
      Along -= N * Step;
      break;
    case lbMiddle:
      Along -= RoundInt(Step * 0.5 * (N + 1));
      break;
  }
  TTextAlignGuard Align(*C, P.Align);
  for (int I = 0; I < N; ++I) {
    Along += Step;
    if (Angle == 0)
      C->Text3D(X, Y, Z, Lines.Next());
    else
      C->RotatedText3D(X, Y, Z, Lines.Next(), Angle);
  }
}

void TCustomChartAxis::DrawTitle() {
  TCustomAxisPanel& Chart = *FParentChart;
  TVexCanvas3D* C = Chart.Canvas();
  Chart.AssignCanvasFont(*FTitle->Font());
  C->Brush()->SetStyle(bsClear);
  PrintWhiteAsBlack(Chart);
  if (FDepth) {
    C->SetTextAlign(TA_LEFT | TA_TOP);
    C->Text3D(TitlePixel, Chart.PlotRect.Bottom, Chart.DepthWidth / 2, FTitle->Caption());
  } else if (FHorizontal) {
    DrawRotatedLabel(CenterPixel, TitlePixel, FTitle->Caption(), FTitle->Angle());
  } else {
    DrawRotatedLabel(TitlePixel, CenterPixel, FTitle->Caption(), FTitle->Angle());
  }
}

void TCustomChartAxis::DrawTicksAndGrid(int Pos) {
  TVexCanvas3D* C = FParentChart->Canvas();
  if (FTicks->Visible()) {
    C->AssignVisiblePen(*FTicks);
    DrawTick(Pos, 1, FData.TickLength);
  }
  // No grid line over the range ends: the plot frame or the walls are there.
  if (FGrid->Visible() && FLabelValue != MaxValue && FLabelValue != MinValue) {
    if (!FGridCentered)
      DrawGridLine(Pos);
    else if (FPreviousTick != -1)
      DrawGridLine(RoundInt((Pos + FPreviousTick) * 0.5));
  }
  if (FTicksInner->Visible()) {
    C->AssignVisiblePen(*FTicksInner);
    DrawTick(Pos, -1, -FData.TickInnerLength);
  }
  if (FMinorTicks->Visible() && FPreviousTick != -1) {
    C->AssignVisiblePen(*FMinorTicks);
    double Step = (Pos - FPreviousTick) / (FData.MinorTickCount + 1.0);
    for (int I = 1; I <= FData.MinorTickCount; ++I)
      DrawTick(Pos - RoundInt(Step * I), 1, FData.MinorTickLength);
  }
  FPreviousTick = Pos;
}

void TCustomChartAxis::DrawTick(int Pos, int Offset, int Length) {
  TVexCanvas3D* C = FParentChart->Canvas();
  const int DW = FParentChart->DepthWidth;
  int D = Offset;
  if (FDepth) {
    C->HorizLineAtDepth(AxisPixel + D, AxisPixel + D + Length, FParentChart->PlotRect.Bottom, Pos);
  } else if (FHorizontal && !FOtherSide) {
    D += FWallSize;
    C->VertLineAtDepth(Pos, AxisPixel + D, AxisPixel + D + Length, 0);
  } else if (!FHorizontal && !FOtherSide) {
    D += FWallSize;
    C->HorizLineAtDepth(AxisPixel - D, AxisPixel - D - Length, Pos, 0);
  } else if (FHorizontal) {
    C->VertLineAtDepth(Pos, AxisPixel - D, AxisPixel - D - Length, DW);
  } else {
    C->HorizLineAtDepth(AxisPixel + D, AxisPixel + D + Length, Pos, DW);
  }
}

void TCustomChartAxis::DrawGridLine(int Pos) {
  TCustomAxisPanel& Chart = *FParentChart;
  TVexCanvas3D* C = Chart.Canvas();
  const TRect& R = Chart.PlotRect;
  const int DW = Chart.DepthWidth;
  C->Brush()->SetStyle(bsClear);
  C->SetBackMode(TRANSPARENT);
  C->AssignVisiblePen(*FGrid);
  TPen* Pen = C->Pen();
  Chart.AdjustPenForPrinter(*Pen);
  if (Pen->Color() == clDefaultColor) Pen->SetColor(clGray);
  const bool Flat = !Chart.View3D();
  // In 3D the grid crosses the floor (or the left wall) solid and climbs the back wall dotted.
  auto SolidThenGridStyle = [&](auto&& Solid, auto&& Back) {
    {
      TPenGuard GridPen(*Pen);
      Pen->SetStyle(psSolid);
      Solid();
    }
    Back();
  };
  if (FDepth) {
    C->VertLineAtDepth(R.Left, R.Top, R.Bottom, Pos);
    C->HorizLineAtDepth(R.Left, R.Right, R.Bottom, Pos);
  } else if (FHorizontal) {
    if (Flat)
      C->VertLine2D(Pos, R.Top, R.Bottom);
    else if (FOtherSide)
      C->VertLineAtDepth(Pos, AxisPixel, R.Bottom, DW);
    else
      SolidThenGridStyle([&] { C->DepthLine(Pos, AxisPixel, 0, DW); }, [&] { C->LineTo3D(Pos, R.Top, DW); });
  } else {
    if (Flat)
      C->HorizLine2D(R.Left, R.Right, Pos);
    else if (FOtherSide)
      C->HorizLineAtDepth(AxisPixel, R.Left, Pos, DW);
    else
      SolidThenGridStyle([&] { C->DepthLine(AxisPixel, Pos, 0, DW); },
                         [&] { C->LineTo3D(R.Right, Pos, DW); });
  }
  C->SetBackMode(OPAQUE);
}

void TCustomChartAxis::DrawAxisLine() {
  TCustomAxisPanel& Chart = *FParentChart;
  TVexCanvas3D* C = Chart.Canvas();
  C->AssignVisiblePen(*FAxisPen);
  const TRect& R = Chart.PlotRect;
  const int DW = Chart.DepthWidth;
  if (FDepth) {
    int Y = R.Bottom + Chart.AxisWallSize(Chart.BottomAxis());
    C->DepthLine(R.Right, Y, 0, DW);
  } else if (FHorizontal && !FOtherSide) {
    C->HorizLineAtDepth(StartPixel - Chart.AxisWallSize(Chart.LeftAxis()), EndPixel, AxisPixel + FWallSize,
                        0);
  } else if (FHorizontal) {
    C->HorizLineAtDepth(StartPixel, EndPixel, AxisPixel, DW);
  } else if (!FOtherSide) {
    C->VertLineAtDepth(AxisPixel - FWallSize, StartPixel, EndPixel + Chart.AxisWallSize(Chart.BottomAxis()),
                       0);
  } else {
    C->VertLineAtDepth(AxisPixel, StartPixel, EndPixel, DW);
  }
}

}  // namespace vex
