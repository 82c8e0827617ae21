/*
 * Builds a modal window of live sample charts from the series type registry and turns the picked
 * sample into a series class, a function class and a 3D state. Showing the form or changing its
 * tab frees the old samples, creates one chart per matching registry entry and preselects one.
 * Mouse and keys lead to the panel's SelectChart or ConfirmChart, and a confirmation ends the form
 * with mrOk. Charts and their enabled flags sit in two parallel lists, and a chart's Tag is its
 * cell index. The reference series and change mode must be set before the form is shown, because
 * the samples are built then.
 */
#include "editors/Gallery.h"

#include <algorithm>
#include <charconv>

#include "chart/Chart.h"
#include "engine/Series.h"
#include "panel/ChartFont.h"
#include "panel/VexPanel.h"
#include "panel/VexProcs.h"
#include "platform/classes/Properties.h"
#include "platform/graphics/Application.h"
#include "series/LineSeries.h"

namespace vex {

VEX_IMPLEMENT_CLASS_NOPROPS(TVexGalleryPanel, TCustomPanel)
VEX_IMPLEMENT_CLASS_NOPROPS(TVexGallery, TForm)

namespace {

constexpr const char* GalleryCaption = "VexPlot Gallery";
// Tab captions are compared with the registry's PageName as exact text, so these two must match
// the names the types are registered under.
constexpr const char* StandardPage = "Standard";
constexpr const char* FunctionsPage = "Functions";
constexpr const char* GalleryChartPrefix = "VexGalleryChart";
constexpr std::string_view GalleryFontSizeText = "8";
constexpr int DefaultRows = 3, Columns = 4;

// Doubles as the mark of a highlighted sample: SelectChart tests a chart's color against it to
// find the ones to return to normal.
constexpr TColor HighlightColor = ColorValue(0x80FFFF);  // light yellow
constexpr int HighlightFontSize = 10;                    // points

}  // namespace

int GalleryFontSize() {
  int Size = 8;
  // When the text does not parse, from_chars leaves Size at its starting 8.
  std::from_chars(GalleryFontSizeText.data(), GalleryFontSizeText.data() + GalleryFontSizeText.size(), Size);
  // As the charts' own default size does: Japanese systems take the platform font's size.
  if (Size == 8 && SystemLanguageIsJapanese())
    return MulDiv(-DefaultUIFontHeight(), 72, ScreenPixelsPerInch());
  return Size;
}

// ---- TVexGalleryPanel ---------------------------------------------------------------------------

TVexGalleryPanel::TVexGalleryPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}

// The charts are freed here, not left to the base class, because FreeCharts relies on this class's
// Notification, which no longer runs once this destructor has ended.
TVexGalleryPanel::~TVexGalleryPanel() {
  SetReferenceSeries(nullptr);
  FreeCharts();
}

// The panel asks the series to announce its destruction, so that Notification can clear the
// pointer; the request to the previous series is withdrawn first. The caller keeps ownership.
void TVexGalleryPanel::SetReferenceSeries(TChartSeries* Value) {
  if (FReferenceSeries == Value) return;
  if (FReferenceSeries) FReferenceSeries->RemoveFreeNotification(this);
  FReferenceSeries = Value;
  if (FReferenceSeries) FReferenceSeries->FreeNotification(this);
}

void TVexGalleryPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomPanel::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FReferenceSeries) FReferenceSeries = nullptr;
  auto It = std::find(FCharts.begin(), FCharts.end(), AComponent);
  if (It != FCharts.end()) {
    // The flag goes first because its position is computed from It, which the erase on FCharts
    // makes invalid.
    FEnabled.erase(FEnabled.begin() + (It - FCharts.begin()));
    FCharts.erase(It);
    if (FSelectedChart == AComponent) FSelectedChart = nullptr;
  }
}

// At least one row and one column are kept, since the cell sizes divide by these counts and
// PlaceChart takes the index modulo the columns.
void TVexGalleryPanel::SetGrid(int Rows, int Cols) {
  FNumRows = std::max(1, Rows);
  FNumCols = std::max(1, Cols);
  PlaceCharts();
}

int TVexGalleryPanel::Border() const {
  return BevelWidth() + BorderWidth();
}

int TVexGalleryPanel::CellWidth() const {
  return (Width() - Border()) / FNumCols;
}

int TVexGalleryPanel::CellHeight() const {
  return (Height() - Border()) / FNumRows;
}

bool TVexGalleryPanel::SampleEnabled(const TCustomChart* Chart) const {
  auto It = std::find(FCharts.begin(), FCharts.end(), Chart);
  return It != FCharts.end() && FEnabled[static_cast<size_t>(It - FCharts.begin())];
}

// The loop ends only because deleting a chart makes Notification remove it from FCharts; without
// the FreeNotification request in CreateChart the same pointer would come up again.
void TVexGalleryPanel::FreeCharts() {
  FSelectedChart = nullptr;
  // Each chart's destruction takes it out of the list (Notification), its series with it.
  while (!FCharts.empty()) {
    TCustomChart* C = FCharts.back();
    // The series are owned by the panel, not by the chart, so they are deleted explicitly.
    // Counting down keeps the remaining indexes valid while components disappear from the list.
    for (int i = ComponentCount() - 1; i >= 0; --i)
      if (auto* S = dynamic_cast<TChartSeries*>(Components(i)); S && S->ParentChart() == C) delete S;
    delete C;
  }
}

// The Tag gives the cell, row by row: with 4 columns, Tag 6 is column 2, row 1. For a width of 410
// and a border of 2 a cell is (410 - 2) / 4 = 102 wide; the last column starts at 2 + 3 * 102 =
// 308 and is cut to 410 - 2 - 308 = 100.
void TVexGalleryPanel::PlaceChart(TCustomChart* Chart) {
  int Index = static_cast<int>(Chart->Tag());
  int Col = Index % FNumCols, Row = Index / FNumCols;
  int B = Border(), W = CellWidth(), H = CellHeight();
  int L = B + Col * W, T = B + Row * H;
  // The last cells end where the panel's inside does.
  W = std::min(W, Width() - B - L);
  H = std::min(H, Height() - B - T);
  Chart->SetBounds(L, T, W, H);
}

void TVexGalleryPanel::PlaceCharts() {
  for (TCustomChart* C : FCharts) PlaceChart(C);
}

// The base class runs first, then the cells are laid out again from the panel's new size.
void TVexGalleryPanel::BoundsChanged() {
  TCustomPanel::BoundsChanged();
  PlaceCharts();
}

// Reads the chart's own 3D state, so it has to run after SetView3D: margins are 0 in 3D and 5 in
// 2D.
void TVexGalleryPanel::SetMargins(TCustomChart* Chart) {
  int M = Chart->View3D() ? 0 : 5;
  for (int i = 0; i < 4; ++i) Chart->SetMargin(i, M);
}

TCustomChart* TVexGalleryPanel::CreateChart(const TVexSeriesType& Type) {
  // An entry without a series class of its own is shown with line series.
  TChartSeriesClass SeriesClass = Type.SeriesKind ? Type.SeriesKind : &TLineSeries::StaticClass();
  auto* Chart = new TChart(this);
  // Both lists grow together so that their indexes stay aligned. The flag is provisional and is
  // settled below, once the sample's first series exists to be tested.
  FCharts.push_back(Chart);
  FEnabled.push_back(true);
  Chart->FreeNotification(this);
  int Index = static_cast<int>(FCharts.size()) - 1;
  // PlaceChart derives the cell from the Tag, so the Tag must be set before it is called.
  Chart->SetTag(Index);
  Chart->SetName(GalleryChartPrefix + std::to_string(Index));
  PlaceChart(Chart);
  Chart->SetParent(this);

  Chart->Legend()->SetVisible(false);
  Chart->LeftAxis()->SetLabels(false);
  Chart->BottomAxis()->SetLabels(false);
  Chart->Title()->SetText({Type.Caption});
  Chart->Title()->Font()->SetSize(GalleryFontSize());
  Chart->Title()->Font()->SetColor(clNavy);

  Chart->SetView3D(FView3D);
  Chart->SetAnimatedZoom(true);
  TView3DOptions* V = Chart->View3DOptions();
  V->SetOrthogonal(false);
  V->SetZoom(70);
  V->SetRotation(350);
  V->SetElevation(340);
  Chart->SetChart3DPercent(100);
  Chart->SetClipPoints(false);
  Chart->Frame()->SetVisible(false);
  SetMargins(Chart);
  Chart->SetBevelWidth(2);
  Chart->SetBevelOuter(bvNone);
  for (TChartWall* W : {Chart->LeftWall(), Chart->BottomWall()}) {
    W->SetSize(2);
    W->SetColor(clWhite);
  }

  std::vector<TChartSeries*> Series;
  // At least one series is attempted even when the entry's count is 0; a series that could not be
  // made is left out, hence the size checks that follow.
  for (int i = 0; i < std::max(1, Type.SampleSeriesCount); ++i)
    if (TChartSeries* S = NewSeriesOfClass(this, Chart, SeriesClass, Type.FunctionKind)) Series.push_back(S);
  if (Series.size() > 0) Series[0]->SetSeriesColor(clRed);
  if (Series.size() > 1) Series[1]->SetSeriesColor(clBlue);

  // A sample is disabled only if checking is on, a reference series is set, the sample has a
  // series and that series refuses the reference as its source. Without a reference series every
  // sample stays enabled.
  bool Enabled =
      !(FCheckSeries && FReferenceSeries && !Series.empty() && !Series[0]->IsValidSourceOf(FReferenceSeries));
  FEnabled.back() = Enabled;
  if (!Enabled) {
    Chart->SetCursor(crNoDrop);
    Chart->SavedCursor = crNoDrop;
    Chart->Title()->Font()->SetColor(clGray);
    for (TChartWall* W : {Chart->LeftWall(), Chart->BottomWall()}) W->Pen()->SetColor(clGray);
    for (TChartAxis* A : {Chart->LeftAxis(), Chart->BottomAxis()}) {
      A->Axis()->SetWidth(1);
      A->Axis()->SetColor(clWhite);
    }
  } else {
    // Only enabled samples get handlers, so a disabled one does not react to click, double click
    // or focus.
    Chart->SetCursor(crVexHand);
    Chart->SavedCursor = crVexHand;
    Chart->OnClick = [this, Chart](TObject*) { SelectChart(Chart); };
    Chart->OnDblClick = [this, Chart](TObject*) { ConfirmChart(Chart); };
    // SelectChart stores the selection before the focus moves, so an OnEnter raised by that move
    // finds the chart already selected and does not start a second selection.
    Chart->OnEnter = [this, Chart](TObject*) {
      if (FSelectedChart != Chart) SelectChart(Chart);
    };
  }
  for (TChartSeries* S : Series) S->PrepareForGallery(Enabled);
  return Chart;
}

// Undoes everything ShowSelectedChart sets: color, bevel, and the title's style, color and size. A
// property added to the highlight must be reset here too.
void TVexGalleryPanel::ShowNormal(TCustomChart* Chart) {
  Chart->SetColor(clBtnFace);
  Chart->SetBevelOuter(bvNone);
  TFont* F = Chart->Title()->Font();
  F->SetStyle({});
  F->SetColor(SampleEnabled(Chart) ? clNavy : clGray);
  F->SetSize(GalleryFontSize());
}

void TVexGalleryPanel::SelectChart(TCustomChart* Chart) {
  // The selection shown already (a click after the press that gave the sample the keyboard).
  if (Chart && Chart == FSelectedChart && Chart->Color() == HighlightColor) return;
  FSelectedChart = Chart;
  // This may replace FSelectedChart by the first enabled sample, so the loop after it compares
  // with the field and not with the Chart argument. Passing nullptr therefore selects the first
  // enabled sample.
  ShowSelectedChart();
  for (TCustomChart* C : FCharts)
    if (C != FSelectedChart && C->Color() == HighlightColor) ShowNormal(C);
}

void TVexGalleryPanel::ShowSelectedChart() {
  // A disabled sample is never the selection: the first enabled one stands in (none when all are
  // disabled).
  if (FSelectedChart && !SampleEnabled(FSelectedChart)) FSelectedChart = nullptr;
  if (!FSelectedChart)
    for (TCustomChart* C : FCharts)
      if (SampleEnabled(C)) {
        FSelectedChart = C;
        break;
      }
  if (!FSelectedChart) return;
  TCustomChart* C = FSelectedChart;
  C->SetColor(HighlightColor);
  TFont* F = C->Title()->Font();
  F->SetStyle({fsBold});
  F->SetColor(clBlack);
  F->SetSize(HighlightFontSize);
  C->SetBevelOuter(bvRaised);
  // The focus is moved only when the chart has a window and can take it; the highlight and
  // OnChangeChart do not depend on that.
  if (C->HandleAllocated() && C->CanFocus()) C->SetFocus();
  if (OnChangeChart) OnChangeChart(this);
}

void TVexGalleryPanel::ConfirmChart(TCustomChart* Chart) {
  SelectChart(Chart);
  if (OnSelectedChart) OnSelectedChart(this);
}

// Updates existing samples in place, while SetView3D only sets the state for samples created
// later. SetMargins comes last because it reads the new 3D state.
void TVexGalleryPanel::Change3D(bool Value) {
  if (FView3D == Value) return;
  FView3D = Value;
  for (TCustomChart* C : FCharts) {
    C->SetView3D(Value);
    C->SetClipPoints(!Value);
    SetMargins(C);
  }
}

void TVexGalleryPanel::KeyPressed(TKeyCode& Key) {
  // Enter is consumed only when there is an enabled selection; otherwise the key stays as it was
  // for the form's further handling.
  if (Key == VK_RETURN) {
    if (FSelectedChart && SampleEnabled(FSelectedChart)) {
      Key = 0;
      ConfirmChart(FSelectedChart);
    }
    return;
  }
  int Col = 0, Row = 0;
  switch (Key) {
    case VK_LEFT:
      Col = -1;
      break;
    case VK_RIGHT:
      Col = 1;
      break;
    case VK_UP:
      Row = -1;
      break;
    case VK_DOWN:
      Row = 1;
      break;
    default:
      return;
  }
  // An arrow key is used up even when the selection cannot move.
  Key = 0;
  // Nothing selected (a page without samples): the arrows have nowhere to start from.
  if (!FSelectedChart) return;
  int Index = static_cast<int>(FSelectedChart->Tag());
  // With 4 columns, index 5 is column 1, row 1, and Down leads to 2 * 4 + 1 = 9. From index 3,
  // Right gives column 4 and is refused, where the bare index would wrap to the next row. Going
  // below the last sample, also in a partly filled row, is caught by the size check on Next.
  int NewCol = Index % FNumCols + Col, NewRow = Index / FNumCols + Row;
  if (NewCol < 0 || NewCol >= FNumCols || NewRow < 0) return;
  size_t Next = static_cast<size_t>(NewRow * FNumCols + NewCol);
  if (Next < FCharts.size() && FEnabled[Next]) SelectChart(FCharts[Next]);
}

// ---- TVexGallery --------------------------------------------------------------------------------

TVexGallery::TVexGallery(TComponent* AOwner) : TForm(AOwner) {
  // The samples draw their whole picture: the platform need not erase first (for good).
  EraseChartBackground = false;
  SetCaption(GalleryCaption);
  SetBorderStyle(bsSizeable);
  SetPosition(poScreenCenter);
  // The form sees keys ahead of the focused control, so arrows and Enter reach the panel even
  // while a button has the focus.
  SetKeyPreview(true);
  SetBounds(Left(), Top(), 432, 356);
  Font()->SetColor(clBlack);

  P1 = new TPanel(this);
  P1->SetName("P1");
  P1->SetParent(this);
  P1->SetBounds(0, 0, 0, 51);
  P1->SetAlign(alBottom);

  BOk = new TButton(this);
  BOk->SetName("BOk");
  BOk->SetParent(P1);
  BOk->SetBounds(10, 10, 92, 31);
  BOk->SetCaption("OK");
  BOk->SetModalResult(mrOk);

  BCancel = new TButton(this);
  BCancel->SetName("BCancel");
  BCancel->SetParent(P1);
  BCancel->SetBounds(113, 10, 93, 31);
  BCancel->SetCaption("Cancel");
  BCancel->SetCancel(true);
  BCancel->SetModalResult(mrCancel);

  CB3D = new TCheckBox(this);
  CB3D->SetName("CB3D");
  CB3D->SetParent(P1);
  CB3D->SetBounds(226, 15, 110, 21);
  CB3D->SetCaption("&3D");
  CB3D->SetState(cbChecked);
  // Attached after the state is set, because the handler uses ChartGalleryPanel, which is created
  // further down.
  CB3D->OnClick = [this](TObject*) { CB3DClick(); };

  TabControl = new TTabControl(this);
  TabControl->SetName("TabControl");
  TabControl->SetParent(this);
  TabControl->SetAlign(alClient);
  TabControl->Tabs().Add(StandardPage);
  TabControl->Tabs().Add(FunctionsPage);
  TabControl->SetTabIndex(0);
  TabControl->OnChange = [this](TObject*) { TabChanged(); };

  ChartGalleryPanel = new TVexGalleryPanel(this);
  ChartGalleryPanel->SetName("ChartGalleryPanel");
  ChartGalleryPanel->SetParent(TabControl);
  ChartGalleryPanel->SetAlign(alClient);
  ChartGalleryPanel->SetBevelOuter(bvNone);
  ChartGalleryPanel->OnSelectedChart = [this](TObject*) { SetModalResult(mrOk); };

  SetActiveControl(BOk);
  OnShow = [this](TObject*) { FormShow(); };
  OnKeyDown = [this](TObject*, TKeyCode& Key, TShiftState) { ChartGalleryPanel->KeyPressed(Key); };
  // Until here TabChanged ignores tab events, so no samples are built while the form is
  // incomplete.
  FCreating = false;
  AfterConstruction();
}

TVexGallery::~TVexGallery() = default;

// Clearing the flag matters as much as deleting the tab: FormShow would otherwise add the page
// again for the function types. It also makes CreateGalleryPage turn on the check against the
// reference series.
void TVexGallery::HideFunctions() {
  FunctionsAllowed = false;
  int I = TabControl->Tabs().IndexOf(FunctionsPage);
  if (I >= 0) TabControl->Tabs().Delete(I);
}

bool TVexGallery::Allowed(const TVexSeriesType& Type) const {
  return FunctionsAllowed || !Type.FunctionKind;
}

void TVexGallery::FormShow() {
  // Samples that exist already are kept, along with the selection, when the form is shown again.
  if (!ChartGalleryPanel->Charts().empty()) return;
  const TVexSeriesTypes& Types = VexSeriesTypes();
  for (int i = 0; i < Types.Count(); ++i) {
    const TVexSeriesType& T = Types.Items(i);
    // Each page name is added once, and only for an allowed type with a sample count above 0, so a
    // page holding no such type gets no tab of its own here.
    if (T.SampleSeriesCount > 0 && Allowed(T) && TabControl->Tabs().IndexOf(T.PageName) < 0)
      TabControl->Tabs().Add(T.PageName);
  }
  CreateGalleryPage();
  Preselect();
}

void TVexGallery::ShowPage(int Index) {
  if (Index == TabControl->TabIndex() || Index < 0 || Index >= TabControl->Tabs().Count()) return;
  TabControl->SetTabIndex(Index);
  TabChanged();
}

void TVexGallery::TabChanged() {
  if (FCreating) return;
  CreateGalleryPage();
  Preselect();
}

void TVexGallery::CreateGalleryPage() {
  TVexGalleryPanel& P = *ChartGalleryPanel;
  P.FreeCharts();
  // The grid returns to its default first, so a page with few types does not inherit the rows of a
  // fuller one.
  P.SetGrid(DefaultRows, Columns);
  int Tab = TabControl->TabIndex();
  if (Tab < 0) return;
  std::string Page = TabControl->Tabs()[Tab];
  const TVexSeriesTypes& Types = VexSeriesTypes();
  std::vector<const TVexSeriesType*> OnPage;
  for (int i = 0; i < Types.Count(); ++i)
    if (Types.Items(i).PageName == Page && Allowed(Types.Items(i))) OnPage.push_back(&Types.Items(i));
  int Count = static_cast<int>(OnPage.size());
  // Rounds up to whole rows: 13 types give (13 + 3) / 4 = 4 rows. Grid, 3D state and checking are
  // all set before the loop because CreateChart reads them.
  if (Count > DefaultRows * Columns) P.SetGrid((Count + Columns - 1) / Columns, Columns);
  P.SetView3D(CB3D->Checked());
  P.SetCheckSeries(!FunctionsAllowed);
  for (const TVexSeriesType* T : OnPage) P.CreateChart(*T);
}

// Classes are compared by address, so a derived type does not match, and samples carrying a
// function are passed over. With no match Found stays nullptr and SelectChart falls back to the
// first enabled sample.
void TVexGallery::Preselect() {
  TVexGalleryPanel& P = *ChartGalleryPanel;
  TCustomChart* Found = nullptr;
  if (TChartSeries* Ref = P.ReferenceSeries())
    for (TCustomChart* C : P.Charts()) {
      TChartSeries* First = C->SeriesCount() > 0 ? C->GetSeries(0) : nullptr;
      if (First && &First->ClassType() == &Ref->ClassType() && !First->FunctionType()) {
        Found = C;
        break;
      }
    }
  P.SelectChart(Found);
}

void TVexGallery::CB3DClick() {
  ChartGalleryPanel->Change3D(CB3D->Checked());
}

// ---- entry points -------------------------------------------------------------------------------

bool ShowGallery(TComponent*, TChartSeries* ReferenceSeries, bool AllowFunctions,
                 TChartSeriesClass& SeriesClass, TVexFunctionClass& FunctionClass, bool& View3D) {
  TVexGallery Gallery(nullptr);
  Gallery.CB3D->SetChecked(View3D);
  Gallery.ChartGalleryPanel->SetReferenceSeries(ReferenceSeries);
  if (!AllowFunctions) Gallery.HideFunctions();
  // The out parameters are written only after all checks have passed, so the caller's values
  // survive a cancel.
  if (Gallery.ShowModal() != mrOk) return false;
  TVexGalleryPanel& P = *Gallery.ChartGalleryPanel;
  TCustomChart* Chosen = P.SelectedChart();
  // OK with nothing, or with a sample that cannot take the series' data, chooses nothing.
  if (!Chosen || !P.SampleEnabled(Chosen) || Chosen->SeriesCount() == 0) return false;
  TChartSeries* First = Chosen->GetSeries(0);
  SeriesClass = &First->ClassType();
  FunctionClass = First->FunctionType() ? &First->FunctionType()->ClassType() : nullptr;
  // Read from the chosen sample, which follows the check box through Change3D.
  View3D = Chosen->View3D();
  return true;
}

TChartSeries* CreateSeriesFromGallery(TComponent* Owner, TChartSeries* ReferenceSeries, TCustomChart* Chart,
                                      bool AllowFunctions) {
  if (!Chart) return nullptr;
  bool View3D = Chart->View3D();
  TChartSeriesClass SeriesClass = nullptr;
  TVexFunctionClass FunctionClass = nullptr;
  if (!ShowGallery(Owner, ReferenceSeries, AllowFunctions, SeriesClass, FunctionClass, View3D))
    return nullptr;
  // The 3D choice is applied before the type is compared, so it takes effect even when the same
  // type is chosen and nullptr is returned.
  Chart->SetView3D(View3D);
  if (!AllowFunctions && ReferenceSeries && &ReferenceSeries->ClassType() == SeriesClass) return nullptr;
  return NewSeriesOfClass(Owner, Chart, SeriesClass, FunctionClass);
}

TChartSeriesClass ChangeSeriesTypeFromGallery(TComponent* Owner, TChartSeries*& Series) {
  if (!Series) return nullptr;
  auto* Chart = dynamic_cast<TCustomChart*>(Series->ParentChart());
  // A series without a chart starts the gallery in 3D, and the 3D choice is then dropped.
  bool View3D = Chart ? Chart->View3D() : true;
  TChartSeriesClass SeriesClass = nullptr;
  TVexFunctionClass FunctionClass = nullptr;
  if (!ShowGallery(Owner, Series, false, SeriesClass, FunctionClass, View3D)) return nullptr;
  if (Chart) Chart->SetView3D(View3D);
  // Choosing the same type leaves the series object untouched. Otherwise the gallery is already
  // destroyed at this point and has withdrawn its notification request from the old series.
  if (&Series->ClassType() != SeriesClass) ChangeSeriesClass(Series, SeriesClass);
  return SeriesClass;
}

const TVexSeriesType* FindGallerySeriesType(TChartSeriesClass SeriesClass) {
  const TVexSeriesTypes& Types = VexSeriesTypes();
  for (int i = 0; i < Types.Count(); ++i)
    if (Types.Items(i).SeriesKind == SeriesClass && !Types.Items(i).FunctionKind) return &Types.Items(i);
  return nullptr;
}

// A null series gives an empty string; a type with no plain registry entry falls back to its class
// name.
std::string GallerySeriesTypeName(const TChartSeries* Series) {
  if (!Series) return {};
  if (const TVexSeriesType* T = FindGallerySeriesType(&Series->ClassType())) return T->Caption;
  return Series->ClassName();
}

}  // namespace vex
