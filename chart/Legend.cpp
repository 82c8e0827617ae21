// The legend: its properties, the texts of its items, its placement on each side of the chart,
// the box with shadow and items, and the hit test of its rows.
#include "chart/Legend.h"

#include <algorithm>

#include "chart/Chart.h"
#include "engine/ChartErrors.h"
#include "panel/VexProcs.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"

namespace vex {

// The strings stand in the order of the enumerators in Legend.h; a new style goes into both lists
// at the same place.
VEX_DEFINE_ENUM(TLegendStyle, "lsAuto", "lsSeries", "lsValues", "lsLastValues")
VEX_DEFINE_ENUM(TLegendAlignment, "laLeft", "laRight", "laTop", "laBottom")

VEX_IMPLEMENT_CLASS_NOPROPS(TCustomChartLegend, TChartFontObject)
VEX_IMPLEMENT_CLASS(TChartLegend, TCustomChartLegend)

void TChartLegend::PublishProperties(TPropertyBuilder<TChartLegend>& P) {
  using L = TChartLegend;
  // The last argument is the default and repeats the initial value in TData or, for the shadow, in
  // the field itself. Change both together, for example the 12 of ColorWidth.
  P.Enum("Alignment", &L::Alignment, &L::SetAlignment, laRight);
  // Brush, DividingLines and Frame are published without a setter: edits go straight into the
  // owned object, and its OnChange handler repaints the chart.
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
  // The handler captures a bare this, which holds because the brush and both pens are owned by the
  // legend and destroyed with it.
  auto Changed = [this](TObject*) { Repaint(); };
  FBrush->OnChange = Changed;
  FDividingLines->OnChange = Changed;
  FFrame->OnChange = Changed;
}

TCustomChartLegend::~TCustomChartLegend() = default;

// Only invalidates the chart; the layout is worked out again when Draw runs. Without a chart a
// property can still be set and nothing is repainted.
void TCustomChartLegend::Repaint() {
  if (FChart) FChart->Invalidate();
}

// ---- setters ------------------------------------------------------------------------------------

void TCustomChartLegend::SetAlignment(TLegendAlignment Value) {
  // SetField reports whether the value differs from the stored one, so setting the same value
  // again causes no repaint. The other setters rely on this too.
  if (SetField(FData.Alignment, Value)) Repaint();
}
void TCustomChartLegend::SetColor(TColor Value) {
  if (SetField(FData.Color, Value)) Repaint();
}
void TCustomChartLegend::SetColorWidth(int Value) {
  // The range is tested before the field is touched, so a rejected value leaves the old setting in
  // force. Both 0 and 100 are accepted.
  if (Value < 0 || Value > 100) throw LegendException("Legend Color Width must be between 0 and 100 %");
  if (SetField(FData.ColorWidth, Value)) Repaint();
}
void TCustomChartLegend::SetFirstValue(int Value) {
  // ItemCount subtracts this value, so a negative one would report more items than exist.
  if (Value < 0) throw LegendException("First Legend Value must be > 0");
  if (SetField(FData.FirstValue, Value)) Repaint();
}
void TCustomChartLegend::SetHorizMargin(int Value) {
  if (SetField(FData.HorizMargin, Value)) Repaint();
}
void TCustomChartLegend::SetInverted(bool Value) {
  if (SetField(FData.Inverted, Value)) Repaint();
}
void TCustomChartLegend::SetLegendStyle(TLegendStyle Value) {
  if (!SetField(FData.LegendStyle, Value)) return;
  // Resolved at once rather than at the next Draw, because ItemCount and LegendItemText may be
  // called before then and go by the resolved style.
  ResolveLegendStyle();
  Repaint();
}
void TCustomChartLegend::SetMaxNumRows(int Value) {
  // Limits the rows of a top or bottom legend only; ColumnLayout fills the height it has and does
  // not read it.
  if (SetField(FData.MaxNumRows, Value)) Repaint();
}
void TCustomChartLegend::SetResizeChart(bool Value) {
  if (SetField(FData.ResizeChart, Value)) Repaint();
}
void TCustomChartLegend::SetShadowColor(TColor Value) {
  if (SetField(FShadowColor, Value)) Repaint();
}
void TCustomChartLegend::SetShadowSize(int Value) {
  if (SetField(FShadowSize, Value)) Repaint();
}
void TCustomChartLegend::SetTextStyle(TLegendTextStyle Value) {
  if (SetField(FData.TextStyle, Value)) Repaint();
}
void TCustomChartLegend::SetTopPos(int Value) {
  if (Value < 0 || Value > 100) throw LegendException("Top Legend Position must be between 0 and 100 %");
  if (SetField(FData.TopPos, Value)) Repaint();
}
void TCustomChartLegend::SetVertMargin(int Value) {
  if (SetField(FData.VertMargin, Value)) Repaint();
}
void TCustomChartLegend::SetVisible(bool Value) {
  // Draw does not look at this flag, so its caller has to decide on it.
  if (SetField(FData.Visible, Value)) Repaint();
}

void TCustomChartLegend::Assign(const TPersistent* Source) {
  if (auto* L = dynamic_cast<const TCustomChartLegend*>(Source)) {
    // TData is compared and copied as a whole, so a setting added to it takes part in Assign
    // without a change here.
    const bool Changed = SetField(FData, L->FData);
    // The contents are copied into the existing pen and brush; the two legends never share one.
    FFrame->Assign(L->FFrame.get());
    FBrush->Assign(L->FBrush.get());
    // The source's resolved style is not taken over: under lsAuto it depends on the number of
    // active series, which can differ between the two charts.
    ResolveLegendStyle();
    if (Changed) Repaint();
  }
  TChartFontObject::Assign(Source);
}

// ---- items --------------------------------------------------------------------------------------

void TCustomChartLegend::ResolveLegendStyle() {
  ResolvedLegendStyle = FData.LegendStyle;
  // With lsAuto, no or one active series gives lsValues and two or more give lsSeries. A legend
  // without a chart resolves to lsValues.
  if (FData.LegendStyle == lsAuto)
    ResolvedLegendStyle = FChart && FChart->ActiveSeriesCount() >= 2 ? lsSeries : lsValues;
}

// Answers from the style resolved last and works it out only while none has been resolved. It
// never returns lsAuto. Under lsAuto, a series switched on after a drawing therefore counts for
// the style only once ResolveLegendStyle runs again, as Draw does first.
TLegendStyle TCustomChartLegend::EffectiveStyle() const {
  if (ResolvedLegendStyle != lsAuto) return ResolvedLegendStyle;
  return FChart && FChart->ActiveSeriesCount() >= 2 ? lsSeries : lsValues;
}

int TCustomChartLegend::ItemCount() const {
  if (!FChart) return 0;
  int N = 0;
  // In this style each item is a point of the first active series: 25 legend items with FirstValue
  // 5 leave 20.
  if (EffectiveStyle() == lsValues) {
    TChartSeries* S = FChart->FirstActiveSeries();
    if (S && S->ShowInLegend()) N = S->CountLegendItems() - FData.FirstValue;
  } else {
    // lsSeries and lsLastValues both have one item per active series that wants to be in the
    // legend.
    for (TChartSeries* S : FChart->SeriesList())
      if (S->Active() && S->ShowInLegend()) ++N;
    N -= FData.FirstValue;
  }
  // FirstValue may exceed what there is: 3 series with FirstValue 5 give -2, reported as 0.
  // MaxItemsFit also needs a count that is not negative as the upper bound of its clamp.
  return std::max(0, N);
}

std::string TCustomChartLegend::LegendValueText(const TChartSeries* Series, int ValueIndex) const {
  // An index of -1 means no point; LegendItemText passes it for a series without points under
  // lsLastValues.
  if (!Series || ValueIndex == -1) return {};
  std::string T = Series->LegendString(ValueIndex, FData.TextStyle);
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
      // The last point is Count() - 1. If no series belongs to Index the text stays empty, and the
      // handler below is still asked.
      if (TChartSeries* S = FChart->LegendSeriesAt(Index)) T = LegendValueText(S, S->Count() - 1);
      break;
  }
  // The handler may replace the text through the reference. It runs when items are measured and
  // again when they are drawn, so it should give the same text for the same Index, or the box will
  // not fit what is drawn.
  if (FChart->OnGetLegendText) FChart->OnGetLegendText(FChart, Style, Index, T);
  return T;
}

// Measures with whatever font the canvas holds, so Draw selects the legend font before calling it.
int TCustomChartLegend::MaxItemTextWidth(int N) const {
  if (N == -1) N = ItemCount();
  if (N <= 0 || !FChart) return 0;
  int W = 0;
  // Item indices start at FirstValue, not 0: FirstValue 2 and N 3 measure items 2, 3 and 4.
  for (int I = FData.FirstValue; I < FData.FirstValue + N; ++I)
    W = std::max(W, FChart->Canvas()->TextWidth(LegendItemText(I)));
  return W;
}

int TCustomChartLegend::MaxItemsFit(int Start, int Size) const {
  // A Size of 0 would divide by zero below.
  if (!FChart || Size <= 0) return 0;
  const TRect& R = FChart->PlotRect;
  int FW = FFrame->Width();
  int N;
  if (IsVertical()) {
    if (Start >= R.Bottom) return 0;
    // Room for the frame is taken off at both ends. With the plot's bottom at 300, a frame of 1,
    // Start 30 and rows of 13 pixels, 268 / 13 gives 20 rows, which ItemCount may then lower.
    N = (R.Bottom - 2 * FW - Start) / Size;
  } else {
    if (Start >= R.Right) return 0;
    N = (FChart->PlotWidth - 2 * FW - Start) / Size;
  }
  return std::clamp(N, 0, ItemCount());
}

// Goes by LegendRect as the last drawing left it and by the canvas font of the moment. The result
// is a row counted from the top; FirstValue and Inverted play no part in it.
int TCustomChartLegend::ClickedItem(int X, int Y) const {
  if (!FChart || !LegendRect.Contains({X, Y})) return -1;
  int FH = FChart->Canvas()->FontHeight();
  int N = MaxItemsFit(LegendRect.Top, FH);
  for (int D = 0; D < N; ++D) {
    int Top = LegendRect.Top + 1 + D * FH;
    // With a font height of 16, row 2 starts 33 pixels below the top of the box and answers from
    // there to 8 pixels further down, both ends included.
    if (Y >= Top && Y <= Top + FH / 2) return D;
  }
  return -1;
}

// ---- drawing ------------------------------------------------------------------------------------

namespace {

// Where a legend goes and how its items are arranged.
struct TLegendLayout {
  TRect Box;              // the legend rectangle, without frame and shadow
  int TextX = 0;          // where the first item's text starts, pixels
  int ColorBoxWidth = 0;  // pixels
  int Columns = 1;
  int Rows = 0;
  int Cells = 0;  // items the box has room for
};

// Left or right of the plot: one column from TopPos down, as wide as the widest text it shows.
TLegendLayout ColumnLayout(const TCustomChartLegend& L, const TRect& Plot, const TRect& Picture, int FH,
                           int FrameRoom) {
  TLegendLayout Out;
  TRect& Box = Out.Box;
  // TopPos is a share of the picture's height, not the plot's: in a picture 400 pixels high from
  // 0, the default 10 puts the box at 40.
  Box.Top = Picture.Top + RoundInt(L.TopPos() * (Picture.Bottom - Picture.Top) / 100.0);
  // The rows come first, because both the height of the box and the text width depend on how many
  // items are shown.
  Out.Rows = L.MaxItemsFit(Box.Top, FH);
  Box.Bottom = Box.Top + 2 + FH * Out.Rows;
  const int TW = L.MaxItemTextWidth(Out.Rows);
  // A text width of 90 and a ColorWidth of 12 give (90 + 10) * 0.12 = 12 pixels.
  Out.ColorBoxWidth = RoundInt((TW + 10) * L.ColorWidth() / 100.0);
  if (L.Alignment() == laLeft) {
    Box.Left = Plot.Left + FrameRoom;
    // Both sides keep the same inner spacing, 4 pixels on either side of the colour box, so
    // DrawItem can find the symbol from the text position alone.
    Out.TextX = Box.Left + 4 + Out.ColorBoxWidth + 4;
    Box.Right = Out.TextX + TW + 2;
  } else {
    // The shadow falls to the right, so its width is kept free here. With the plot's right at 400,
    // FrameRoom 2, shadow 3, text 90 and colour box 12, Right is 395, TextX 303 and Left 283.
    Box.Right = Plot.Right - FrameRoom - L.ShadowSize();
    Out.TextX = Box.Right - TW - 2;
    Box.Left = Out.TextX - Out.ColorBoxWidth - 8;
  }
  Out.Cells = Out.Rows;
  return Out;
}

// Above or below the plot: rows of as many cells of TW text pixels as fit across, centred on the
// plot and moved along it by TopPos.
TLegendLayout RowLayout(const TCustomChartLegend& L, const TRect& Plot, const TRect& Picture, int FH,
                        int FrameRoom, int TW, int ColorBoxWidth, int Count) {
  TLegendLayout Out;
  TRect& Box = Out.Box;
  Out.ColorBoxWidth = ColorBoxWidth;
  // For a plot 400 wide, a frame of 1, TW 80 and a colour box of 10, (400 - 2 - 8) / 98 gives 3
  // columns.
  Out.Columns = L.MaxItemsFit(8, TW + ColorBoxWidth + 8);
  // Rounds up, so 7 items in 3 columns take 3 rows, unless MaxNumRows is lower; items beyond the
  // cells are not drawn. When no column fits, the test avoids a division by zero.
  Out.Rows = Out.Columns <= 0 ? 0 : std::min((Count + Out.Columns - 1) / Out.Columns, L.MaxNumRows());
  if (L.Alignment() == laTop) {
    Box.Top = Plot.Top + FrameRoom;
    Box.Bottom = Box.Top + 2 + FH * Out.Rows;
  } else {
    // A bottom legend is placed from its lower edge upwards, leaving room for shadow and frame
    // beneath it.
    Box.Bottom = Plot.Bottom - L.ShadowSize() - FrameRoom;
    Box.Top = Box.Bottom - 2 - FH * Out.Rows;
  }
  const int W = std::min(Plot.Width(), 2 * L.ShadowSize() + (ColorBoxWidth + TW + 4) * Out.Columns + 8);
  // TopPos acts across here: a box 296 wide in a picture 500 wide moves right by 10 % of 204,
  // rounded to 20 pixels.
  const int Offset = RoundInt(L.TopPos() * (Picture.Width() - W) / 100.0);
  const int M = (Plot.Left + Plot.Right) / 2, H = W / 2;
  Box.Left = M - H + Offset;
  Box.Right = M + H + Offset;
  Out.TextX = Box.Left + 4 + ColorBoxWidth + 4;
  Out.Cells = Out.Columns * Out.Rows;
  return Out;
}

// Takes the legend's room from the plot: the plot's edge beside the legend moves to the legend's far
// side (when the legend resizes the chart), and then on by the margin.
void TakeRoom(const TCustomChartLegend& L, TRect& Plot, int HorizGap, int VertGap) {
  // Reads LegendRect rather than the computed layout, so a box changed by OnGetLegendRect takes
  // the room it really occupies.
  const TRect& Box = L.LegendRect;
  const bool Resize = L.ResizeChart();
  switch (L.Alignment()) {
    case laLeft:
      // With Box.Right at 90 and a gap of 12 the plot starts at 102. Without ResizeChart it only
      // moves by the gap, and the legend may lie over the plot.
      if (Resize) Plot.Left = Box.Right;
      Plot.Left += HorizGap;
      break;
    case laRight:
      if (Resize) Plot.Right = Box.Left;
      Plot.Right -= HorizGap;
      break;
    case laTop:
      // The shadow lies below the box, between it and the plot.
      if (Resize) Plot.Top = Box.Bottom + L.ShadowSize();
      Plot.Top += VertGap;
      break;
    case laBottom:
      if (Resize) Plot.Bottom = Box.Top;
      Plot.Bottom -= VertGap;
      break;
  }
}

}  // namespace

void TCustomChartLegend::Draw() {
  if (!FChart) return;
  TCustomChart& Ch = *FChart;
  // Series can be added or switched off without the legend being told, so lsAuto is decided afresh
  // for each drawing.
  ResolveLegendStyle();
  Ch.LegendColor = FData.Color;
  // Must come before any measuring: the row height and all text widths below depend on the canvas
  // font.
  Ch.AssignCanvasFont(*Font());
  const int FH = Ch.Canvas()->FontHeight();
  // A reference to the chart's own rectangle: TakeRoom narrows it through R, and what remains is
  // left for the rest of the chart.
  TRect& R = Ch.PlotRect;
  const int WidthBefore = R.Width(), HeightBefore = R.Height();

  const int TW = MaxItemTextWidth(-1) + 4;  // the column pitch of a horizontal legend
  // Valid for a horizontal legend; ColumnLayout works out its own width from the rows it shows,
  // and the assignment after the layout takes that over.
  ColorBoxWidth = RoundInt(TW * FData.ColorWidth / 100.0);
  const int FrameRoom = FFrame->Visible() ? FFrame->Width() + 1 : 0;
  const int Count = ItemCount();
  const TLegendLayout Layout =
      IsVertical() ? ColumnLayout(*this, R, Ch.PictureBounds, FH, FrameRoom)
                   : RowLayout(*this, R, Ch.PictureBounds, FH, FrameRoom, TW, ColorBoxWidth, Count);
  ColorBoxWidth = Layout.ColorBoxWidth;
  LegendRect = Layout.Box;
  // The handler may change the rectangle before anything is drawn, and is called even if no item
  // fits.
  if (Ch.OnGetLegendRect) Ch.OnGetLegendRect(&Ch, LegendRect);
  // With no cell there is neither box nor items, and the plot keeps its full size.
  if (Layout.Cells < 1) return;

  DrawBox();
  const int K = std::min(Layout.Cells, Count);
  for (int P = 0; P < K; ++P) {
    // Inverting turns round the items shown, not the whole list: FirstValue 2 with three cells
    // draws 4, 3, 2.
    int Index = FData.Inverted ? FData.FirstValue + K - 1 - P : FData.FirstValue + P;
    DrawItem(P, Index, Layout.TextX, Layout.Columns, TW, FH);
  }
  // The percentages refer to the plot before it was narrowed: a width of 400 gives 12 pixels.
  TakeRoom(*this, R, FData.HorizMargin != 0 ? FData.HorizMargin : RoundInt(3.0 * WidthBefore / 100.0),
           FData.VertMargin != 0 ? FData.VertMargin : RoundInt(4.0 * HeightBefore / 100.0));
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
    // Takes the shadow out past the frame: size 3 with a frame of 1 gives 4, with a frame of 3 it
    // gives 7.
    E = FShadowSize + FW + (FW - 1) / 2;
  } else {
    E = FShadowSize - 1;
  }
  if (FShadowSize > 0) {
    // The shadow is painted first, so that the box drawn last covers all but its right and bottom
    // strips.
    C.Brush()->SetData({FShadowColor, bsSolid});
    C.FillRect({LegendRect.Left + FShadowSize, LegendRect.Top + FShadowSize, LegendRect.Right + E,
                LegendRect.Bottom + E});
  }
  if (FBrush->Style() != bsSolid) {
    // A hatch shows on the legend colour.
    TColor Hatch = FBrush->Color() == clDefaultColor ? clBlack : FBrush->Color();
    C.Brush()->SetData({Hatch, FBrush->Style()});
    C.SetBackColor(FData.Color);
    // Opaque mode fills the gaps of the hatch with the back colour; in transparent mode the shadow
    // would show through them.
    C.SetBackMode(OPAQUE);
  } else {
    // A solid brush adds nothing of its own: the legend's Color fills the box, not the brush's.
    C.Brush()->SetData({FData.Color, bsSolid});
  }
  C.Rectangle(Q);
}

void TCustomChartLegend::DrawItem(int Cell, int Index, int X, int Columns, int TextWidth, int FH) {
  if (Cell >= ItemCount()) return;
  TCustomChart& Ch = *FChart;
  TVexCanvas3D& C = *Ch.Canvas();
  // Every item starts from the item pen: the symbol of the previous one, or a dividing line, may
  // have changed it.
  C.Pen()->SetData({FData.Color == clBlack ? clWhite : clBlack, 1, psSolid, pmCopy});
  C.Brush()->SetData({FData.Color, bsSolid});
  int Y = LegendRect.Top + 1;
  if (IsVertical()) {
    Y += Cell * FH;
  } else {
    // Cells run along a row before the next begins: with 3 columns, cell 5 is in row 1, column 2.
    // The column step matches the one RowLayout used for the width of the box.
    Y += (Cell / Columns) * FH;
    X += (Cell % Columns) * (TextWidth + ColorBoxWidth + 4);
  }
  if (Ch.OnGetLegendPos) {
    int XColor = X - 4 - ColorBoxWidth;
    if (!IsVertical()) XColor -= (Cell % Columns) * (TextWidth + ColorBoxWidth + 4);
    // X and Y go by reference, and a changed position moves the text, the symbol and the dividing
    // line together.
    Ch.OnGetLegendPos(&Ch, Index, X, Y, XColor);
  }
  C.Brush()->SetStyle(bsClear);
  std::string T = LegendItemText(Index);
  // An empty text, which OnGetLegendText can also produce, suppresses the symbol too, but the cell
  // stays occupied.
  if (!T.empty()) {
    C.TextOut(X, Y, T);
    TRect Box{X - 4 - ColorBoxWidth, Y + 2, X - 4, Y + FH - 2};
    // Draw has already resolved the style, so the field can be read directly here.
    if (ResolvedLegendStyle == lsValues) {
      if (TChartSeries* S = Ch.FirstActiveSeries()) {
        // The legend's item number need not be the point's index, so the series translates it
        // first.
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
    // DrawBox may have left opaque mode on for a hatch, which would fill the gaps of a dashed
    // line.
    C.SetBackMode(TRANSPARENT);
    if (IsVertical()) {
      C.MoveTo(LegendRect.Left, Y);
      C.LineTo(LegendRect.Right, Y);
    } else {
      // Runs 4 pixels left of the colour box, the full height of the legend.
      int LX = X - 8 - ColorBoxWidth;
      C.MoveTo(LX, LegendRect.Top);
      C.LineTo(LX, LegendRect.Bottom);
    }
  }
}

}  // namespace vex
