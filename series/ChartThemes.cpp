#include "series/ChartThemes.h"

#include <cctype>
#include <memory>

#include "panel/VexProcs.h"
#include "series/StandardSeries.h"

namespace vex {

namespace {

// Every theme is a prototype: a fresh object with the library's defaults, which the modern theme
// then restyles. Applying a theme copies the themed properties from the prototype, so the list of
// what a theme touches is written once (the Copy functions) and the classic theme is the
// defaults by construction.

// The modern theme's greys: text, secondary text, axis lines and ticks, grid lines.
constexpr TColor kInk = RGB(51, 51, 51);
constexpr TColor kSoftInk = RGB(85, 85, 85);
constexpr TColor kRule = RGB(189, 189, 189);
constexpr TColor kGrid = RGB(229, 229, 229);

// Eight colours that colour-blind readers tell apart (the Okabe-Ito set without its yellow, with
// a wine red and a grey added): distinct on white, none of them white or yellow.
const std::vector<TColor>& ModernPalette() {
  static const std::vector<TColor> Colors = {
      RGB(0, 114, 178),    // blue
      RGB(230, 159, 0),    // orange
      RGB(0, 158, 115),    // bluish green
      RGB(213, 94, 0),     // vermillion
      RGB(86, 180, 233),   // sky blue
      RGB(204, 121, 167),  // reddish purple
      RGB(136, 34, 85),    // wine
      RGB(119, 119, 119),  // grey
  };
  return Colors;
}

// Label separations, in percent of a label's size, that leave some 5-10 labels on an axis of a few
// hundred pixels where the classic 10 % gives 25-30: a label on a vertical axis is one line high
// and numbers along a horizontal axis are a few digits wide, so both take wide gaps; dates are
// wider and need less. Text labels (categories) are kept apart by twice the separation, so a
// small one keeps every category of a bar chart labelled.
constexpr int kVerticalSeparation = 250;
constexpr int kHorizontalSeparation = 350;
constexpr int kDateSeparation = 80;
constexpr int kTextSeparation = 20;

void SetFont(TFont& F, int Size, TColor Color, bool Bold) {
  F.SetSize(Size);
  F.SetColor(Color);
  F.SetStyle(Bold ? TFontStyles{fsBold} : TFontStyles{});
}

void SetPen(TChartPen& P, TColor Color, int Width, TPenStyle Style = psSolid) {
  P.SetColor(Color);
  P.SetWidth(Width);
  P.SetStyle(Style);
}

void ModernAxis(TChartAxis& A) {
  SetPen(*A.Axis(), kRule, 1);
  SetPen(*A.Grid(), kGrid, 1);
  SetPen(*A.Ticks(), kRule, 1);
  A.MinorTicks()->SetVisible(false);
  SetFont(*A.LabelsFont(), 9, kSoftInk, false);
  SetFont(*A.Title()->Font(), 9, kSoftInk, false);
  A.SetLabelsSeparation(A.IsHorizontal() ? kHorizontalSeparation : kVerticalSeparation);
  // Automatic value ranges end a label step past the data, clear of the frame.
  A.SetAutoHeadroom(true);
}

void ModernChart(TCustomChart& C) {
  C.SetColor(clWhite);
  C.SetBevelOuter(bvNone);
  C.SetBevelInner(bvNone);
  C.SetView3D(false);
  C.Gradient()->SetVisible(false);
  SetPen(*C.Frame(), kRule, 1);
  SetFont(*C.Title()->Font(), 14, kInk, true);
  SetFont(*C.Foot()->Font(), 9, kSoftInk, false);
  TChartLegend& L = *C.Legend();
  L.Frame()->SetVisible(false);
  L.SetShadowSize(0);
  SetFont(*L.Font(), 9, kInk, false);
  for (TChartAxis* A : {C.LeftAxis(), C.BottomAxis(), C.TopAxis(), C.RightAxis()}) ModernAxis(*A);
  C.Canvas()->SetAntialias(true);
  C.SetColorPalette(ModernPalette());
}

void CopyAxis(TChartAxis& To, const TChartAxis& From) {
  To.Axis()->Assign(From.Axis());
  To.Grid()->Assign(From.Grid());
  To.Ticks()->Assign(From.Ticks());
  To.MinorTicks()->Assign(From.MinorTicks());
  To.LabelsFont()->Assign(From.LabelsFont());
  To.Title()->Font()->Assign(From.Title()->Font());
  To.SetLabelsSeparation(From.LabelsSeparation());
  To.SetAutoHeadroom(From.AutoHeadroom());
}

void CopyChart(TCustomChart& To, const TCustomChart& From) {
  To.SetColor(From.Color());
  To.SetBevelOuter(From.BevelOuter());
  To.SetBevelInner(From.BevelInner());
  To.SetView3D(From.View3D());
  To.Gradient()->SetVisible(From.Gradient()->Visible());
  // Not whether the frame shows: circled series hide it while they are in the chart.
  To.Frame()->SetData(From.Frame()->Data());
  To.Title()->Font()->Assign(From.Title()->Font());
  To.Foot()->Font()->Assign(From.Foot()->Font());
  To.Legend()->Frame()->Assign(From.Legend()->Frame());
  To.Legend()->SetShadowSize(From.Legend()->ShadowSize());
  To.Legend()->Font()->Assign(From.Legend()->Font());
  CopyAxis(*To.LeftAxis(), *From.LeftAxis());
  CopyAxis(*To.BottomAxis(), *From.BottomAxis());
  CopyAxis(*To.TopAxis(), *From.TopAxis());
  CopyAxis(*To.RightAxis(), *From.RightAxis());
  To.Canvas()->SetAntialias(From.Canvas()->Antialias());
  To.SetColorPalette(From.ColorPalette());
}

// The smallest date-time step: an axis whose Increment is a step of the date-time table follows
// the calendar (labels on midnights, first days of months and years) once its labels are a day
// or more apart. The default Increment of 0 is no step, and labels then fall wherever the range
// starts.
constexpr double kCalendarIncrement = 1.0 / 86400;

void ModernSeries(TChartSeries& S) {
  TSeriesMarks& M = *S.Marks();
  M.SetBackColor(clWhite);
  SetPen(*M.Frame(), kRule, 1);
  SetPen(*M.Arrow(), kRule, 1);
  SetFont(*M.Font(), 8, kInk, false);
  if (auto* L = dynamic_cast<TCustomSeries*>(&S)) {
    // A line of two pixels reads as a line at a glance; the markers on it get a white rim.
    if (dynamic_cast<TLineSeries*>(L)) L->LinePen()->SetWidth(2);
    SetPen(*L->Pointer()->Pen(), clWhite, 1);
    // The axes make room for half a marker at each end, so that no marker is cut by the frame.
    L->Pointer()->SetInflateMargins(true);
  }
  if (auto* B = dynamic_cast<TCustomBarSeries*>(&S)) SetPen(*B->BarPen(), clWhite, 1);
  if (auto* P = dynamic_cast<TPieSeries*>(&S)) SetPen(*P->PiePen(), clWhite, 1);
}

void CopySeries(TChartSeries& To, const TChartSeries& From) {
  const TSeriesMarks& FM = *From.Marks();
  TSeriesMarks& M = *To.Marks();
  M.SetBackColor(FM.BackColor());
  M.Frame()->Assign(FM.Frame());
  M.Arrow()->Assign(FM.Arrow());
  M.Font()->Assign(FM.Font());
  auto* L = dynamic_cast<TCustomSeries*>(&To);
  auto* FL = dynamic_cast<const TCustomSeries*>(&From);
  if (L && FL) {
    // Only the width, and only of solid lines: the line's colour is the series' own, and a wider
    // pen is drawn solid, which would lose a dash pattern.
    if (L->LinePen()->Style() == psSolid) L->LinePen()->SetWidth(FL->LinePen()->Width());
    L->Pointer()->Pen()->Assign(FL->Pointer()->Pen());
    L->Pointer()->SetInflateMargins(FL->Pointer()->InflateMargins());
  }
  auto* B = dynamic_cast<TCustomBarSeries*>(&To);
  auto* FB = dynamic_cast<const TCustomBarSeries*>(&From);
  if (B && FB) B->BarPen()->Assign(FB->BarPen());
  auto* P = dynamic_cast<TPieSeries*>(&To);
  auto* FP = dynamic_cast<const TPieSeries*>(&From);
  if (P && FP) P->PiePen()->Assign(FP->PiePen());
}

// What a series asks of the axes it uses, once it is in its chart: on an axis that shows its dates
// the theme's increment and the separation for dates, on one that shows text labels the
// separation for text, and for bars the grid across the category axis (the modern theme leaves
// no lines between bars). The classic theme puts the defaults back on those axes.
void CopySeriesAxes(TChartSeries& Series, TChartTheme Theme) {
  const bool Modern = Theme == ctModern;
  TChartAxis* H = Series.HorizChartAxis();
  TChartAxis* V = Series.VertChartAxis();
  std::unique_ptr<TChart> Fresh = Modern ? nullptr : std::make_unique<TChart>(nullptr);
  for (TChartAxis* A : {H, V}) {
    if (!A) continue;
    const bool Dates = (A == H ? Series.XValues() : Series.YValues())->DateTime();
    const bool Text = A->EffectiveLabelStyle() == talText;
    if (Dates) A->SetIncrement(Modern ? kCalendarIncrement : Fresh->BottomAxis()->Increment());
    if (!Dates && !Text) continue;
    if (!Modern)
      A->SetLabelsSeparation(Fresh->BottomAxis()->LabelsSeparation());
    else
      A->SetLabelsSeparation(Text ? kTextSeparation : kDateSeparation);
  }
  if (dynamic_cast<const TCustomBarSeries*>(&Series)) {
    TChartAxis* Categories = dynamic_cast<const THorizBarSeries*>(&Series) ? V : H;
    if (Categories) Categories->Grid()->SetVisible(Modern ? false : Fresh->BottomAxis()->Grid()->Visible());
  }
}

// A new series of the class of S, with the defaults; none for a class that cannot be made by
// name (a host's own series type without a factory).
std::unique_ptr<TChartSeries> FreshSeries(const TChartSeries& S) {
  const TClassInfo& Class = S.ClassType();
  if (!Class.CanCreate()) return nullptr;
  std::unique_ptr<TComponent> Made(Class.CreateComponent(nullptr));
  if (!dynamic_cast<TChartSeries*>(Made.get())) return nullptr;
  return std::unique_ptr<TChartSeries>(static_cast<TChartSeries*>(Made.release()));
}

}  // namespace

std::string_view ChartThemeName(TChartTheme Theme) {
  return Theme == ctModern ? "modern" : "classic";
}

std::optional<TChartTheme> FindChartTheme(std::string_view Name) {
  for (TChartTheme T : ChartThemes()) {
    std::string_view Known = ChartThemeName(T);
    if (Known.size() != Name.size()) continue;
    bool Same = true;
    for (size_t I = 0; I < Name.size() && Same; ++I)
      Same = std::tolower(static_cast<unsigned char>(Name[I])) == Known[I];
    if (Same) return T;
  }
  return std::nullopt;
}

std::vector<TChartTheme> ChartThemes() {
  return {ctClassic, ctModern};
}

void ApplyChartTheme(TCustomChart& Chart, TChartTheme Theme) {
  TChart Prototype(nullptr);
  if (Theme == ctModern) ModernChart(Prototype);
  CopyChart(Chart, Prototype);
  // The colours are picked again as new series pick theirs: each the first palette colour that
  // no series before it has and that is not the background. Series types that choose their own
  // colour when made (the shape) keep theirs.
  std::vector<TChartSeries*> Picking;
  for (TChartSeries* S : Chart.SeriesList()) {
    std::unique_ptr<TChartSeries> Fresh = FreshSeries(*S);
    if (Fresh && Fresh->SeriesColor() == clDefaultColor) Picking.push_back(S);
  }
  for (TChartSeries* S : Picking) S->SetSeriesColor(clDefaultColor);
  for (TChartSeries* S : Picking) S->SetSeriesColor(Chart.PickUnusedColor(true));
  for (TChartSeries* S : Chart.SeriesList()) ApplySeriesTheme(*S, Theme);
}

void ApplySeriesTheme(TChartSeries& Series, TChartTheme Theme) {
  std::unique_ptr<TChartSeries> Prototype = FreshSeries(Series);
  if (Prototype) {
    if (Theme == ctModern) ModernSeries(*Prototype);
    CopySeries(Series, *Prototype);
  }
  CopySeriesAxes(Series, Theme);
}

}  // namespace vex
