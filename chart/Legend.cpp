// The legend: its properties, the texts of its items, its placement on each side of the chart,
// the box with shadow and items, and the hit test of its rows.
#include "chart/Legend.h"

#include <algorithm>

#include "chart/Chart.h"
#include "engine/ChartErrors.h"
#include "panel/VexProcs.h"
#include "platform/classes/Properties.h"

namespace vex {

VEX_DEFINE_ENUM(TLegendStyle, "lsAuto", "lsSeries", "lsValues", "lsLastValues")
VEX_DEFINE_ENUM(TLegendAlignment, "laLeft", "laRight", "laTop", "laBottom")

VEX_IMPLEMENT_CLASS_NOPROPS(TCustomChartLegend, TChartFontObject)
VEX_IMPLEMENT_CLASS(TChartLegend, TCustomChartLegend)

void TChartLegend::PublishProperties(TPropertyBuilder<TChartLegend>& P) {
  using L = TChartLegend;
  P.Enum("Alignment", &L::Alignment, &L::SetAlignment, laRight);
  P.Object("Brush", &L::Brush);
  P.Integer("Color", &L::Color, &L::SetColor, clWhite, &ColorIdents());
  P.Integer("ColorWidth", &L::ColorWidth, &L::SetColorWidth, 12);
  P.Object("DividingLines", &L::DividingLines);
  P.Integer("FirstValue", &L::FirstValue, &L::SetFirstValue, 0);
  P.Object("Frame", &L::Frame);
  P.Integer("HorizMargin", &L::HorizMargin, &L::SetHorizMargin, 0);
  P.Boolean("Inverted", &L::Inverted, &L::SetInverted, false);
  P.Enum("LegendStyle", &L::LegendStyle, &L::SetLegendStyle, lsAuto);
  P.Integer("MaxNumRows", &L::MaxNumRows, &L::SetMaxNumRows, 10);
  P.Boolean("ResizeChart", &L::ResizeChart, &L::SetResizeChart, true);
  P.Integer("ShadowColor", &L::ShadowColor, &L::SetShadowColor, clBlack, &ColorIdents());
  P.Integer("ShadowSize", &L::ShadowSize, &L::SetShadowSize, 3);
  P.Enum("TextStyle", &L::TextStyle, &L::SetTextStyle, ltsLeftValue);
  P.Integer("TopPos", &L::TopPos, &L::SetTopPos, 10);
  P.Integer("VertMargin", &L::VertMargin, &L::SetVertMargin, 0);
  P.Boolean("Visible", &L::Visible, &L::SetVisible, true);
}

TCustomChartLegend::TCustomChartLegend(TCustomChart* AChart)
    : TChartFontObject(AChart),
      FChart(AChart),
      FBrush(std::make_unique<TChartBrush>()),
      FDividingLines(std::make_unique<TChartHiddenPen>()),
      FFrame(std::make_unique<TChartPen>()) {
  auto Changed = [this](TObject*) { Repaint(); };
  FBrush->OnChange = Changed;
  FDividingLines->OnChange = Changed;
  FFrame->OnChange = Changed;
}

TCustomChartLegend::~TCustomChartLegend() = default;

void TCustomChartLegend::Repaint() {
  if (FChart) FChart->Invalidate();
}

// ---- setters ------------------------------------------------------------------------------------

namespace {
template <class T>
bool Store(T& Field, T Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}
}  // namespace

void TCustomChartLegend::SetAlignment(TLegendAlignment Value) {
  if (Store(FAlignment, Value)) Repaint();
}
void TCustomChartLegend::SetColor(TColor Value) {
  if (Store(FColor, Value)) Repaint();
}
void TCustomChartLegend::SetColorWidth(int Value) {
  if (Value < 0 || Value > 100) throw LegendException("Legend Color Width must be between 0 and 100 %");
  if (Store(FColorWidth, Value)) Repaint();
}
void TCustomChartLegend::SetFirstValue(int Value) {
  if (Value < 0) throw LegendException("First Legend Value must be > 0");
  if (Store(FFirstValue, Value)) Repaint();
}
void TCustomChartLegend::SetHorizMargin(int Value) {
  if (Store(FHorizMargin, Value)) Repaint();
}
void TCustomChartLegend::SetInverted(bool Value) {
  if (Store(FInverted, Value)) Repaint();
}
void TCustomChartLegend::SetLegendStyle(TLegendStyle Value) {
  if (!Store(FLegendStyle, Value)) return;
  ResolveLegendStyle();
  Repaint();
}
void TCustomChartLegend::SetMaxNumRows(int Value) {
  if (Store(FMaxNumRows, Value)) Repaint();
}
void TCustomChartLegend::SetResizeChart(bool Value) {
  if (Store(FResizeChart, Value)) Repaint();
}
void TCustomChartLegend::SetShadowColor(TColor Value) {
  if (Store(FShadowColor, Value)) Repaint();
}
void TCustomChartLegend::SetShadowSize(int Value) {
  if (Store(FShadowSize, Value)) Repaint();
}
void TCustomChartLegend::SetTextStyle(TLegendTextStyle Value) {
  if (Store(FTextStyle, Value)) Repaint();
}
void TCustomChartLegend::SetTopPos(int Value) {
  if (Value < 0 || Value > 100) throw LegendException("Top Legend Position must be between 0 and 100 %");
  if (Store(FTopPos, Value)) Repaint();
}
void TCustomChartLegend::SetVertMargin(int Value) {
  if (Store(FVertMargin, Value)) Repaint();
}
void TCustomChartLegend::SetVisible(bool Value) {
  if (Store(FVisible, Value)) Repaint();
}

void TCustomChartLegend::Assign(const TPersistent* Source) {
  if (auto* L = dynamic_cast<const TCustomChartLegend*>(Source)) {
    FVisible = L->FVisible;
    FLegendStyle = L->FLegendStyle;
    FFirstValue = L->FFirstValue;
    FAlignment = L->FAlignment;
    FTextStyle = L->FTextStyle;
    FColorWidth = L->FColorWidth;
    FHorizMargin = L->FHorizMargin;
    FVertMargin = L->FVertMargin;
    FResizeChart = L->FResizeChart;
    FInverted = L->FInverted;
    FTopPos = L->FTopPos;
    FColor = L->FColor;
    FFrame->Assign(L->FFrame.get());
    FMaxNumRows = L->FMaxNumRows;
    FBrush->Assign(L->FBrush.get());
    ResolveLegendStyle();
  }
  TChartFontObject::Assign(Source);
}

// ---- items --------------------------------------------------------------------------------------

void TCustomChartLegend::ResolveLegendStyle() {
  ResolvedLegendStyle = FLegendStyle;
  if (FLegendStyle == lsAuto)
    ResolvedLegendStyle = FChart && FChart->ActiveSeriesCount() >= 2 ? lsSeries : lsValues;
}

TLegendStyle TCustomChartLegend::EffectiveStyle() const {
  if (ResolvedLegendStyle != lsAuto) return ResolvedLegendStyle;
  return FChart && FChart->ActiveSeriesCount() >= 2 ? lsSeries : lsValues;
}

int TCustomChartLegend::ItemCount() const {
  if (!FChart) return 0;
  int N = 0;
  if (EffectiveStyle() == lsValues) {
    TChartSeries* S = FChart->FirstActiveSeries();
    if (S && S->ShowInLegend()) N = S->CountLegendItems() - FFirstValue;
  } else {
    for (TChartSeries* S : FChart->SeriesList())
      if (S->Active() && S->ShowInLegend()) ++N;
    N -= FFirstValue;
  }
  return std::max(0, N);
}

std::string TCustomChartLegend::LegendValueText(const TChartSeries* Series, int ValueIndex) const {
  if (!Series || ValueIndex == -1) return {};
  std::string T = Series->LegendString(ValueIndex, FTextStyle);
  // A legend item is one line: multi-line labels are joined with spaces.
  std::replace(T.begin(), T.end(), LineSeparator, ' ');
  return T;
}

std::string TCustomChartLegend::LegendItemText(int Index) const {
  if (!FChart) return {};
  TLegendStyle Style = EffectiveStyle();
  std::string T;
  switch (Style) {
    case lsAuto:
    case lsSeries:
      T = FChart->LegendSeriesTitle(Index);
      break;
    case lsValues:
      T = LegendValueText(FChart->FirstActiveSeries(), Index);
      break;
    case lsLastValues:
      if (TChartSeries* S = FChart->LegendSeriesAt(Index)) T = LegendValueText(S, S->Count() - 1);
      break;
  }
  if (FChart->OnGetLegendText) FChart->OnGetLegendText(FChart, Style, Index, T);
  return T;
}

int TCustomChartLegend::MaxItemTextWidth(int N) const {
  if (N == -1) N = ItemCount();
  if (N <= 0 || !FChart) return 0;
  int W = 0;
  for (int I = FFirstValue; I < FFirstValue + N; ++I)
    W = std::max(W, FChart->Canvas()->TextWidth(LegendItemText(I)));
  return W;
}

int TCustomChartLegend::MaxItemsFit(int Start, int Size) const {
  if (!FChart || Size <= 0) return 0;
  const TRect& R = FChart->PlotRect;
  int FW = FFrame->Width();
  int N;
  if (IsVertical()) {
    if (Start >= R.Bottom) return 0;
    N = (R.Bottom - 2 * FW - Start) / Size;
  } else {
    if (Start >= R.Right) return 0;
    N = (FChart->PlotWidth - 2 * FW - Start) / Size;
  }
  return std::clamp(N, 0, ItemCount());
}

int TCustomChartLegend::ClickedItem(int X, int Y) const {
  if (!FChart || !LegendRect.Contains({X, Y})) return -1;
  int FH = FChart->Canvas()->FontHeight();
  int N = MaxItemsFit(LegendRect.Top, FH);
  for (int D = 0; D < N; ++D) {
    int Top = LegendRect.Top + 1 + D * FH;
    if (Y >= Top && Y <= Top + FH / 2) return D;
  }
  return -1;
}

// ---- drawing ------------------------------------------------------------------------------------

void TCustomChartLegend::Draw() {
  if (!FChart) return;
  TCustomChart& Ch = *FChart;
  TVexCanvas3D& C = *Ch.Canvas();
  ResolveLegendStyle();
  Ch.LegendColor = FColor;
  Ch.AssignCanvasFont(*Font());
  const int FH = C.FontHeight();
  TRect& R = Ch.PlotRect;
  const TRect& B = Ch.PictureBounds;
  const int WidthBefore = R.Width(), HeightBefore = R.Height();

  int TW = MaxItemTextWidth(-1) + 4;
  const int CellTextWidth = TW;  // the column pitch of a horizontal legend
  ColorBoxWidth = RoundInt(TW * FColorWidth / 100.0);
  const int FW = FFrame->Width();
  const int FrameRoom = FFrame->Visible() ? FW + 1 : 0;
  const int Count = ItemCount();

  int Top = 0, Bottom = 0, Columns = 1, Rows = 0;
  auto HorizontalGrid = [&] {
    Columns = MaxItemsFit(8, TW + ColorBoxWidth + 8);
    Rows = Columns <= 0 ? 0 : std::min((Count + Columns - 1) / Columns, FMaxNumRows);
  };
  switch (FAlignment) {
    case laTop:
      Top = R.Top + FrameRoom;
      HorizontalGrid();
      Bottom = Top + 2 + FH * Rows;
      break;
    case laBottom:
      Bottom = R.Bottom - FShadowSize - FrameRoom;
      HorizontalGrid();
      Top = Bottom - 2 - FH * Rows;
      break;
    case laLeft:
    case laRight:
      Top = B.Top + RoundInt(FTopPos * (B.Bottom - B.Top) / 100.0);
      Columns = 1;
      Rows = MaxItemsFit(Top, FH);
      Bottom = Top + 2 + FH * Rows;
      break;
  }

  int Left = 0, Right = 0, X = 0, Cells = 0;
  switch (FAlignment) {
    case laLeft:
      TW = MaxItemTextWidth(Rows);
      Left = R.Left + FrameRoom;
      ColorBoxWidth = RoundInt((TW + 10) * FColorWidth / 100.0);
      X = Left + 4 + ColorBoxWidth + 4;
      Right = X + TW + 2;
      Cells = Rows;
      break;
    case laRight:
      TW = MaxItemTextWidth(Rows);
      Right = R.Right - FrameRoom - FShadowSize;
      X = Right - TW - 2;
      ColorBoxWidth = RoundInt((TW + 10) * FColorWidth / 100.0);
      Left = X - ColorBoxWidth - 8;
      Cells = Rows;
      break;
    case laTop:
    case laBottom: {
      int W = std::min(R.Width(), 2 * FShadowSize + (ColorBoxWidth + TW + 4) * Columns + 8);
      int Offset = RoundInt(FTopPos * (B.Width() - W) / 100.0);
      int M = (R.Left + R.Right) / 2, H = W / 2;
      Left = M - H + Offset;
      Right = M + H + Offset;
      X = Left + 4 + ColorBoxWidth + 4;
      Cells = Columns * Rows;
      break;
    }
  }

  LegendRect = {Left, Top, Right, Bottom};
  if (Ch.OnGetLegendRect) Ch.OnGetLegendRect(&Ch, LegendRect);
  if (Cells < 1) return;

  DrawBox();
  const int K = std::min(Cells, Count);
  for (int P = 0; P < K; ++P) {
    int Index = FInverted ? FFirstValue + K - 1 - P : FFirstValue + P;
    DrawItem(P, Index, X, Columns, CellTextWidth, FH);
  }

  if (FResizeChart) {
    switch (FAlignment) {
      case laLeft:
        R.Left = LegendRect.Right;
        break;
      case laRight:
        R.Right = LegendRect.Left;
        break;
      case laTop:
        R.Top = LegendRect.Bottom + FShadowSize;
        break;
      case laBottom:
        R.Bottom = LegendRect.Top;
        break;
    }
  }
  int HGap = FHorizMargin != 0 ? FHorizMargin : RoundInt(3.0 * WidthBefore / 100.0);
  int VGap = FVertMargin != 0 ? FVertMargin : RoundInt(4.0 * HeightBefore / 100.0);
  switch (FAlignment) {
    case laLeft:
      R.Left += HGap;
      break;
    case laRight:
      R.Right -= HGap;
      break;
    case laTop:
      R.Top += VGap;
      break;
    case laBottom:
      R.Bottom -= VGap;
      break;
  }
  Ch.NormalizePlotRect();
}

void TCustomChartLegend::DrawBox() {
  TVexCanvas3D& C = *FChart->Canvas();
  TRect Q = LegendRect;
  C.AssignVisiblePen(*FFrame);
  int E;
  if (FFrame->Visible()) {
    int FW = FFrame->Width();
    if (FFrame->Color() == clDefaultColor) C.Pen()->SetColor(clBlack);
    Q = {Q.Left - FW, Q.Top - FW, Q.Right + FW, Q.Bottom + FW};
    E = FShadowSize + FW + (FW - 1) / 2;
  } else {
    E = FShadowSize - 1;
  }
  if (FShadowSize > 0) {
    C.Brush()->SetData({FShadowColor, bsSolid});
    C.FillRect({LegendRect.Left + FShadowSize, LegendRect.Top + FShadowSize, LegendRect.Right + E,
                LegendRect.Bottom + E});
  }
  if (FBrush->Style() != bsSolid) {
    // A hatch shows on the legend colour.
    TColor Hatch = FBrush->Color() == clDefaultColor ? clBlack : FBrush->Color();
    C.Brush()->SetData({Hatch, FBrush->Style()});
    C.SetBackColor(FColor);
    C.SetBackMode(OPAQUE);
  } else {
    C.Brush()->SetData({FColor, bsSolid});
  }
  C.Rectangle(Q);
}

void TCustomChartLegend::DrawItem(int Cell, int Index, int X, int Columns, int TextWidth, int FH) {
  if (Cell >= ItemCount()) return;
  TCustomChart& Ch = *FChart;
  TVexCanvas3D& C = *Ch.Canvas();
  // Every item starts from the item pen: the symbol of the previous one, or a dividing line, may
  // have changed it.
  C.Pen()->SetData({FColor == clBlack ? clWhite : clBlack, 1, psSolid, pmCopy});
  C.Brush()->SetData({FColor, bsSolid});
  int Y = LegendRect.Top + 1;
  if (IsVertical()) {
    Y += Cell * FH;
  } else {
    Y += (Cell / Columns) * FH;
    X += (Cell % Columns) * (TextWidth + ColorBoxWidth + 4);
  }
  if (Ch.OnGetLegendPos) {
    int XColor = X - 4 - ColorBoxWidth;
    if (!IsVertical()) XColor -= (Cell % Columns) * (TextWidth + ColorBoxWidth + 4);
    Ch.OnGetLegendPos(&Ch, Index, X, Y, XColor);
  }
  C.Brush()->SetStyle(bsClear);
  std::string T = LegendItemText(Index);
  if (!T.empty()) {
    C.TextOut(X, Y, T);
    TRect Box{X - 4 - ColorBoxWidth, Y + 2, X - 4, Y + FH - 2};
    if (ResolvedLegendStyle == lsValues) {
      if (TChartSeries* S = Ch.FirstActiveSeries()) {
        S->DrawLegend(S->LegendToValueIndex(Index), Box);
      } else {
        C.Brush()->SetData({clWhite, bsSolid});
        C.Rectangle(Box);
      }
    } else if (TChartSeries* S = Ch.LegendSeriesAt(Index)) {
      S->DrawLegend(-1, Box);
    }
  }
  if (Cell > 0 && FDividingLines->Visible()) {
    C.AssignVisiblePen(*FDividingLines);
    C.SetBackMode(TRANSPARENT);
    if (IsVertical()) {
      C.MoveTo(LegendRect.Left, Y);
      C.LineTo(LegendRect.Right, Y);
    } else {
      int LX = X - 8 - ColorBoxWidth;
      C.MoveTo(LX, LegendRect.Top);
      C.LineTo(LX, LegendRect.Bottom);
    }
  }
}

}  // namespace vex
