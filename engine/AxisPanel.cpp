/*
 * Keeps the ordered list of series shown on a panel, creates the five standard axes, and works out
 * which axis a series uses and what range that axis must span. List order matters: the first
 * active series found for an axis drives paging, and legend indexes count along the list.
 * PageCount, SetPage and AxisRange work together, so that a page number is clamped to the page
 * count and then turned into a span of points. Text measures are cached while a TDrawingScope is
 * alive and taken directly from the canvas otherwise. Series leave the list through RemoveSeries
 * or, when they are destroyed, through Notification.
 */
#include "engine/AxisPanel.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "engine/ChartErrors.h"
#include "engine/Functions.h"
#include "panel/VexProcs.h"
#include "platform/classes/Properties.h"

namespace vex {

VEX_IMPLEMENT_CLASS(TCustomAxisPanel, TCustomVexPanel)

void TCustomAxisPanel::PublishProperties(TPropertyBuilder<TCustomAxisPanel>& P) {
  P.Boolean("AxisVisible", &TCustomAxisPanel::AxisVisible, &TCustomAxisPanel::SetAxisVisible, true);
  // Axes are registered without a setter because the panel creates them itself; other code can
  // change an axis but not swap it through this table.
  P.Object("BottomAxis", &TCustomAxisPanel::BottomAxis);
  P.Integer("Chart3DPercent", &TCustomAxisPanel::Chart3DPercent, &TCustomAxisPanel::SetChart3DPercent, 15);
  P.Boolean("ClipPoints", &TCustomAxisPanel::ClipPoints, &TCustomAxisPanel::SetClipPoints, true);
  P.Object("DepthAxis", &TCustomAxisPanel::DepthAxis);
  P.Object("LeftAxis", &TCustomAxisPanel::LeftAxis);
  P.Integer("MaxPointsPerPage", &TCustomAxisPanel::MaxPointsPerPage, &TCustomAxisPanel::SetMaxPointsPerPage,
            0);
  P.Integer("Page", &TCustomAxisPanel::Page, &TCustomAxisPanel::SetPage, 1);
  P.Object("RightAxis", &TCustomAxisPanel::RightAxis);
  P.Boolean("ScaleLastPage", &TCustomAxisPanel::ScaleLastPage, &TCustomAxisPanel::SetScaleLastPage, true);
  P.Object("TopAxis", &TCustomAxisPanel::TopAxis);
  P.Boolean("View3DWalls", &TCustomAxisPanel::View3DWalls, &TCustomAxisPanel::SetView3DWalls, true);
}

// SetBounds runs before any axis exists, so AutoRepaint stays off until the last axis has been
// built and its title turned.
TCustomAxisPanel::TCustomAxisPanel(TComponent* AOwner) : TCustomVexPanel(AOwner) {
  AutoRepaint = false;
  SetBounds(Left(), Top(), 400, 250);
  FBottomAxis = std::make_unique<TChartAxis>(this, true, false);
  FTopAxis = std::make_unique<TChartAxis>(this, true, true);
  FLeftAxis = std::make_unique<TChartAxis>(this, false, false);
  FRightAxis = std::make_unique<TChartAxis>(this, false, true);
  FDepthAxis = std::make_unique<TChartDepthAxis>(this);
  FLeftAxis->Title()->SetAngle(90);
  FRightAxis->Title()->SetAngle(270);
  AutoRepaint = true;
}

// Series are destroyed first, while the axis members still exist; the axes themselves are released
// after this body ends.
TCustomAxisPanel::~TCustomAxisPanel() {
  AutoRepaint = false;
  DestroyAllSeries();
  FAllAxes.clear();
}

// The subscript below is unchecked, so ListIndexError must not return to this method.
TChartSeries* TCustomAxisPanel::GetSeries(int Index) const {
  if (Index < 0 || Index >= SeriesCount()) ListIndexError(Index);
  return FSeriesList[static_cast<size_t>(Index)];
}

int TCustomAxisPanel::ActiveSeriesCount() const {
  return static_cast<int>(
      std::count_if(FSeriesList.begin(), FSeriesList.end(), [](auto* S) { return S->Active(); }));
}

TChartSeries* TCustomAxisPanel::FirstActiveSeries() const {
  for (TChartSeries* S : FSeriesList)
    if (S->Active()) return S;
  return nullptr;
}

// A null series or one already listed is ignored, so a series appears in the list at most once.
// Colour and data are settled before push_back, which means the list does not yet contain the
// series while it is being filled.
void TCustomAxisPanel::AddSeries(TChartSeries* Series) {
  if (!Series || std::find(FSeriesList.begin(), FSeriesList.end(), Series) != FSeriesList.end()) return;
  if (Series->SeriesColor() == clDefaultColor) Series->SetSeriesColor(PickUnusedColor(true));
  Series->AttachToChart(this);
  // The chart hears of the series' destruction even when another component owns it.
  Series->FreeNotification(this);
  // At design time a plain series gets sample values; one with a function type takes its values
  // from its data source instead, as at run time.
  if (IsDesigning() && !Series->FunctionType())
    Series->FillSampleValues(Series->NumSampleValues());
  else
    RefillFromDataSource(Series);
  FSeriesList.push_back(Series);
  Invalidate();
}

// A series that is not in the list is left untouched. Its dependents are detached first, while it
// is still attached to the chart and listed.
void TCustomAxisPanel::RemoveSeries(TChartSeries* Series) {
  auto It = std::find(FSeriesList.begin(), FSeriesList.end(), Series);
  if (It == FSeriesList.end()) return;
  Series->DetachDependents();
  Series->AttachToChart(nullptr);
  if (Cursor() == Series->Cursor()) SetCursor(SavedCursor);
  // The list is searched again because an iterator taken before the calls above would be invalid
  // if any of them changed the list.
  FSeriesList.erase(std::find(FSeriesList.begin(), FSeriesList.end(), Series));
  Series->RemoveFreeNotification(this);
  Invalidate();
}

// The loop takes the front element afresh on each pass because the list shrinks underneath it.
// Detaching or deleting must remove the series from FSeriesList, through RemoveSeries or
// Notification; otherwise the next pass would meet a deleted pointer.
void TCustomAxisPanel::DestroyAllSeries() {
  while (!FSeriesList.empty()) {
    TChartSeries* S = FSeriesList.front();
    S->SetParentChart(nullptr);
    delete S;
  }
}

// The component may be in the middle of its destruction, so just its address is compared and no
// series method is called on it. That is why the entry is erased here rather than through
// RemoveSeries, which calls into the series.
void TCustomAxisPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomVexPanel::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    auto It = std::find(FSeriesList.begin(), FSeriesList.end(), AComponent);
    if (It != FSeriesList.end()) {
      FSeriesList.erase(It);
      Invalidate();
    }
  }
}

// Tries the palette entries in order and returns the first unused one. When all are taken it asks
// for index N, which in a custom palette wraps round: with 3 colours, 3 % 3 = 0 gives the first
// colour again.
TColor TCustomAxisPanel::PickUnusedColor(bool CheckBackground) {
  const int N = FColorPalette.empty() ? 16 : static_cast<int>(FColorPalette.size());
  for (int I = 0; I < N; ++I)
    if (IsUnusedSeriesColor(SeriesPaletteColor(I), CheckBackground)) return SeriesPaletteColor(I);
  return SeriesPaletteColor(N);
}

// Colours already assigned to series are not changed here. An empty vector makes
// SeriesPaletteColor go back to PaletteColor.
void TCustomAxisPanel::SetColorPalette(std::vector<TColor> Colors) {
  if (Colors == FColorPalette) return;
  FColorPalette = std::move(Colors);
  Invalidate();
}

// The index is widened before its sign is dropped, since the absolute value of the smallest int
// does not fit in an int. In a palette of 4 colours, index -6 becomes 6 and picks entry 6 % 4 = 2.
TColor TCustomAxisPanel::SeriesPaletteColor(int Index) const {
  if (FColorPalette.empty()) return PaletteColor(Index);
  const long long I = std::llabs(static_cast<long long>(Index));
  return FColorPalette[static_cast<size_t>(I % static_cast<long long>(FColorPalette.size()))];
}

// A null source or one that is not a series fails the cast and is refused. Loops are not looked
// for here; CheckCircularSource does that.
bool TCustomAxisPanel::AcceptsDataSource(const TChartSeries* Series, const TComponent* Source) const {
  auto* S = dynamic_cast<const TChartSeries*>(Source);
  return S && S != Series && Series->IsValidSourceOf(S);
}

// Nothing is copied while the series is loading, and a data source that is not itself a series is
// left alone.
void TCustomAxisPanel::RefillFromDataSource(TChartSeries* Series) {
  if (Series->IsLoading()) return;
  if (auto* Source = dynamic_cast<TChartSeries*>(Series->DataSource())) Series->AddValues(Source);
}

void TCustomAxisPanel::CheckCircularSource(const TChartSeries* Series, const TComponent* Source) const {
  // Every chain of sources is followed, not only the series' own source: a loop of two or more
  // series would otherwise pass, and each notification would run round it until the stack ends.
  auto* S = dynamic_cast<const TChartSeries*>(Source);
  if (Series && S && Series->DependsOn(S))
    throw ChartException("Circular Series dependences are not allowed");
}

// Both series must be in the list or nothing happens. The swap also changes which series
// FirstActiveSeries and AxisSeries find first.
void TCustomAxisPanel::ExchangeSeriesPlaces(TChartSeries* A, TChartSeries* B) {
  auto IA = std::find(FSeriesList.begin(), FSeriesList.end(), A);
  auto IB = std::find(FSeriesList.begin(), FSeriesList.end(), B);
  if (IA == FSeriesList.end() || IB == FSeriesList.end()) return;
  std::iter_swap(IA, IB);
  Invalidate();
}

int TCustomAxisPanel::MaxNumPoints() const {
  int Max = 0;
  for (TChartSeries* S : FSeriesList)
    if (S->Active()) Max = std::max(Max, S->Count());
  return Max;
}

// N++ is reached just for series that are active and shown in the legend, so hidden ones take no
// index. With A inactive and B and C shown, index 1 gives C. An index out of range gives null.
TChartSeries* TCustomAxisPanel::LegendSeriesAt(int Index) const {
  int N = 0;
  for (TChartSeries* S : FSeriesList)
    if (S->Active() && S->ShowInLegend() && N++ == Index) return S;
  return nullptr;
}

// The fallback number is the legend index, not the position in the series list.
std::string TCustomAxisPanel::LegendSeriesTitle(int Index) const {
  TChartSeries* S = LegendSeriesAt(Index);
  if (!S) return {};
  if (!S->Title().empty()) return S->Title();
  if (!S->Name().empty()) return S->Name();
  return "Series " + IntToStr(Index);
}

// Widths are taken with the font the canvas holds at the time, so the caller selects the label
// font beforehand.
int TCustomAxisPanel::WidestLabelWidth() {
  int Widest = 0;
  for (TChartSeries* S : FSeriesList) {
    if (!S->HasPointLabels()) continue;
    for (int I = 0; I < S->Count(); ++I) {
      std::string L = S->GetXLabel(I);
      if (!L.empty()) Widest = std::max(Widest, Canvas()->TextWidth(L));
    }
  }
  return Widest;
}

// Measures are kept per font (a chart's series may give their marks different fonts). The widest
// mark of all series is kept with the series and point counts it was measured for, so that points
// added while the drawing runs are measured too.
struct TCustomAxisPanel::TMarkMeasures {
  struct TFontMeasures {
    TFontData Font;
    std::unordered_map<std::string, int> Widths;
    // Negative means not measured yet; MarkFontHeight fills it on first use.
    int Height = -1;
  };
  struct TWidest {
    TFontData Font;
    std::vector<std::pair<const TChartSeries*, int>> Counts;
    int Width = 0;
  };
  std::vector<TFontMeasures> Fonts;
  std::vector<TWidest> Widest;

  // The reference points into a vector, so it is valid until a later call adds another font. Use
  // it at once and do not store it.
  TFontMeasures& For(const TFontData& Font) {
    for (TFontMeasures& F : Fonts)
      if (F.Font == Font) return F;
    return Fonts.emplace_back(TFontMeasures{Font, {}, -1});
  }
};

// Scopes may nest: the one that finds no measures creates them and owns them, and inner scopes
// share them without doing anything at their end.
TCustomAxisPanel::TDrawingScope::TDrawingScope(TCustomAxisPanel& Panel)
    : FPanel(Panel), FOwns(!Panel.FMarkMeasures) {
  if (FOwns) Panel.FMarkMeasures = std::make_unique<TMarkMeasures>();
}

// Two nested scopes therefore raise FDrawingCount by one, when the outer one ends.
TCustomAxisPanel::TDrawingScope::~TDrawingScope() {
  if (!FOwns) return;
  FPanel.FMarkMeasures.reset();
  ++FPanel.FDrawingCount;
}

// The cache is chosen by the canvas font, so the mark's font must be selected before the call.
// With no drawing scope or no font, the text is measured directly each time.
int TCustomAxisPanel::MarkTextWidth(const std::string& Line) {
  TVexCanvas3D& C = *Canvas();
  if (!FMarkMeasures || !C.Font()) return C.TextWidth(Line);
  auto& Widths = FMarkMeasures->For(C.Font()->Data()).Widths;
  if (auto It = Widths.find(Line); It != Widths.end()) return It->second;
  int W = C.TextWidth(Line);
  Widths.emplace(Line, W);
  return W;
}

int TCustomAxisPanel::MarkFontHeight() {
  TVexCanvas3D& C = *Canvas();
  if (!FMarkMeasures || !C.Font()) return C.FontHeight();
  int& Height = FMarkMeasures->For(C.Font()->Data()).Height;
  if (Height < 0) Height = C.FontHeight();
  return Height;
}

// The active series and their point counts form the cache key together with the font. If a series
// grows from 10 points to 11 during a drawing, no entry matches and the marks are measured again.
int TCustomAxisPanel::WidestMarkWidth() {
  std::vector<std::pair<const TChartSeries*, int>> Counts;
  for (TChartSeries* S : FSeriesList)
    if (S->Active()) Counts.emplace_back(S, S->Count());
  const TFont* Font = Canvas()->Font();
  if (FMarkMeasures && Font)
    for (const TMarkMeasures::TWidest& W : FMarkMeasures->Widest)
      if (W.Font == Font->Data() && W.Counts == Counts) return W.Width;
  int Widest = 0;
  for (TChartSeries* S : FSeriesList)
    if (S->Active()) Widest = std::max(Widest, S->MaxMarkTextWidth());
  if (FMarkMeasures && Font) FMarkMeasures->Widest.push_back({Font->Data(), std::move(Counts), Widest});
  return Widest;
}

// A custom setting without an axis falls back to the bottom axis. aBothHorizAxis also ends there,
// so a caller that cares about the top axis too must test for it, as AxisRange does.
TChartAxis* TCustomAxisPanel::SeriesHorizAxis(const TChartSeries* Series) const {
  switch (Series->HorizAxis()) {
    case aTopAxis:
      return FTopAxis.get();
    case aCustomHorizAxis:
      if (Series->CustomHorizAxis()) return Series->CustomHorizAxis();
      return FBottomAxis.get();
    default:
      return FBottomAxis.get();
  }
}

// Works like SeriesHorizAxis, with the left axis as the fallback.
TChartAxis* TCustomAxisPanel::SeriesVertAxis(const TChartSeries* Series) const {
  switch (Series->VertAxis()) {
    case aRightAxis:
      return FRightAxis.get();
    case aCustomVertAxis:
      if (Series->CustomVertAxis()) return Series->CustomVertAxis();
      return FLeftAxis.get();
    default:
      return FLeftAxis.get();
  }
}

TChartSeries* TCustomAxisPanel::AxisSeries(const TCustomChartAxis* Axis) const {
  for (TChartSeries* S : FSeriesList)
    if (S->Active() && S->AssociatedToAxis(Axis)) return S;
  return nullptr;
}

// The depth axis is settled before the loop because it depends on the 3D view and not on any
// series.
bool TCustomAxisPanel::AxisShown(const TCustomChartAxis* Axis) const {
  if (!FAxisVisible || !Axis->Visible()) return false;
  if (Axis->IsDepthAxis()) return View3D();
  for (TChartSeries* S : FSeriesList)
    if (S->Active() && S->UseAxis() && S->AssociatedToAxis(Axis)) return true;
  return false;
}

// Tells whether paging cuts along this axis: the horizontal ones for series with IsYMandatory, the
// vertical ones for the others. Without a series the answer is true, which makes AxisRange return
// 0 while paging is on.
bool TCustomAxisPanel::IndexDimension(const TCustomChartAxis* Axis, const TChartSeries* S) const {
  if (!S) return true;
  return S->IsYMandatory() ? Axis->Horizontal() : !Axis->Horizontal();
}

// Returns one end of the range. With paging on, an axis along the point index reads the ends of
// the current page from its first active series; in other cases the extreme over all associated
// active series with points is used, or 0 if there are none.
double TCustomAxisPanel::AxisRange(const TCustomChartAxis* Axis, bool Maximum, bool Horizontal) const {
  if (!Axis) return 0;
  // Half a unit is added at both ends: a TopZOrder of 2 gives -0.5 to 2.5.
  if (Axis->IsDepthAxis()) return Maximum ? TopZOrder + 0.5 : -0.5;
  TChartSeries* S = AxisSeries(Axis);
  if (FMaxPointsPerPage > 0 && IndexDimension(Axis, S)) {
    if (!S || S->Count() == 0) return 0;
    int N = S->Count(), Per = FMaxPointsPerPage;
    int First = Per * (FPage - 1);
    // A page that starts past the data falls back to the last full page, or to the first point if
    // there is none. With 10 points, 4 per page and page 4, First is 12 and becomes 4 * (10 / 4 -
    // 1) = 4.
    if (First >= N) First = Per * std::max(0, N / Per - 1);
    int Last = First + Per - 1;
    // First is a multiple of Per, so the remainder cannot be 0 here. With 10 points, 4 per page
    // and page 3, First is 8 and Last becomes 8 + 2 - 1 = 9.
    if (Last >= N) Last = First + (N % Per) - 1;
    const TChartValueList* L = Horizontal ? S->XValues() : S->YValues();
    // The page's ends are read from its first and last points without a search, which relies on
    // the values being in ascending order.
    double Min = L->Value(First);
    if (!Maximum) return Min;
    double Max = L->Value(Last);
    // With 4 points per page and 2 shown at 8 and 9, keeping the scale moves the maximum to 8 + 1
    // * 4 / 2 = 10.
    int Shown = Last - First + 1;
    // A short last page keeps the scale of the full pages unless it may be stretched.
    if (!FScaleLastPage && Shown < Per) Max = Min + (Max - Min) * Per / Shown;
    return Max;
  }
  // Found is needed because the starting 0 is not a data value: without it, minimums of 3 and 7
  // would give 0.
  bool Found = false;
  double Result = 0;
  for (TChartSeries* Series : FSeriesList) {
    if (!Series->Active() || Series->Count() == 0) continue;
    bool Associated = Axis->Horizontal()
                          ? Series->HorizAxis() == aBothHorizAxis || SeriesHorizAxis(Series) == Axis
                          : Series->VertAxis() == aBothVertAxis || SeriesVertAxis(Series) == Axis;
    if (!Associated) continue;
    // The Horizontal argument picks X or Y values, while the association above follows the axis's
    // own direction.
    double V = Horizontal ? (Maximum ? Series->MaxXValue() : Series->MinXValue())
                          : (Maximum ? Series->MaxYValue() : Series->MinYValue());
    if (!Found || (Maximum ? V > Result : V < Result)) Result = V;
    Found = true;
  }
  return Result;
}

void TCustomAxisPanel::SetChart3DPercent(int Value) {
  if (Value <= 0 || Value > 100)
    throw ChartException(FmtStr("3D effect percent must be between %d and %d", {"1", "100"}));
  if (SetField(FChart3DPercent, Value)) Invalidate();
}

void TCustomAxisPanel::SetMaxPointsPerPage(int Value) {
  if (Value < 0) throw ChartException("MaxPointsPerPage must be >= 0");
  if (SetField(FMaxPointsPerPage, Value)) Invalidate();
  // PageCount depends on the field just stored, so this check must come after it. With 100 points,
  // going from 10 to 25 per page leaves 4 pages, and page 10 is pulled back to 4.
  if (PageCount() < FPage) SetPage(PageCount());
}

// The event fires just when the clamped page differs from the current one, and after it is stored,
// so a handler already reads the new page.
void TCustomAxisPanel::SetPage(int Value) {
  Value = std::max(1, std::min(Value, PageCount()));
  if (!SetField(FPage, Value)) return;
  Invalidate();
  if (OnPageChange) OnPageChange(this);
}

// The first series in the list decides which pair of axes is examined, and the longer of the two
// page counts wins. A partial page counts as a page: 10 points at 4 per page give 2 + 1 = 3. The
// early return also keeps the division away from a zero page size.
int TCustomAxisPanel::PageCount() const {
  if (FMaxPointsPerPage == 0 || FSeriesList.empty()) return 1;
  TChartSeries* First = FSeriesList.front();
  const TCustomChartAxis* Pair[2] = {First->IsYMandatory() ? FBottomAxis.get() : FRightAxis.get(),
                                     First->IsYMandatory() ? FTopAxis.get() : FLeftAxis.get()};
  int Result = 1;
  for (const TCustomChartAxis* A : Pair) {
    TChartSeries* S = AxisSeries(A);
    if (!S) continue;
    int N = S->Count();
    Result = std::max(Result, N / FMaxPointsPerPage + (N % FMaxPointsPerPage > 0 ? 1 : 0));
  }
  return Result;
}

void TCustomAxisPanel::GetChildren(const TGetChildProc& Proc, TComponent* Root) const {
  TCustomVexPanel::GetChildren(Proc, Root);
  for (TChartSeries* S : FSeriesList) Proc(S);
}

}  // namespace vex
