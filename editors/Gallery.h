// The gallery: a modal window of small live charts, one for each registered series type; a click
// on one chooses that type. There is a tab for every page name the registry holds, so a type that
// is registered later shows up on its own.
#pragma once

#include <vector>

#include <vexplot/VexUI4CExport.h>

#include "../chart/SeriesTypes.h"
#include "../platform/controls/ComCtrls.h"
#include "../platform/controls/ExtCtrls.h"
#include "../platform/controls/Forms.h"

namespace vex {

class TCustomChart;
class TChartSeries;

// The grid of sample charts: one per registered type of the page, 4 columns of 3 rows (more rows
// for more than 12 types).
class VEXUI4C_EXPORT TVexGalleryPanel : public TCustomPanel {
  VEX_CLASS(TVexGalleryPanel)
 public:
  explicit TVexGalleryPanel(TComponent* AOwner);
  ~TVexGalleryPanel() override;

  // The sample charts in creation order; each chart's Tag is its index here.
  const std::vector<TCustomChart*>& Charts() const { return FCharts; }
  TCustomChart* SelectedChart() const { return FSelectedChart; }
  // The series the caller is adding next to or changing; none by default.
  TChartSeries* ReferenceSeries() const { return FReferenceSeries; }
  void SetReferenceSeries(TChartSeries* Value);
  int NumRows() const { return FNumRows; }
  int NumCols() const { return FNumCols; }
  void SetGrid(int Rows, int Cols);
  // Pixels of a grid cell: the panel's inside (less its bevel and border) divided into the grid.
  int CellWidth() const;
  int CellHeight() const;
  // Whether new samples are drawn in 3D.
  bool View3D() const { return FView3D; }
  void SetView3D(bool Value) { FView3D = Value; }
  // Whether samples that could not take the reference series' data are disabled.
  bool CheckSeries() const { return FCheckSeries; }
  void SetCheckSeries(bool Value) { FCheckSeries = Value; }
  // Whether the user can pick a sample (a disabled one answers neither the mouse nor the keys).
  bool SampleEnabled(const TCustomChart* Chart) const;

  // Frees every sample chart.
  void FreeCharts();
  // Adds the sample chart of a type in the next cell; returns it.
  TCustomChart* CreateChart(const TVexSeriesType& Type);
  // Makes Chart the selected one and shows it so; the others return to normal.
  void SelectChart(TCustomChart* Chart);
  // Highlights the selected chart (the first enabled one when none is) and gives it the keyboard.
  void ShowSelectedChart();
  // Selects Chart and fires OnSelectedChart.
  void ConfirmChart(TCustomChart* Chart);
  // Switches every sample between 2D and 3D.
  void Change3D(bool Value);
  // The keys the gallery form passes on: Enter confirms, the arrows move the selection one cell
  // (only onto an enabled sample). A key used is set to 0.
  void KeyPressed(TKeyCode& Key);
  // Places every sample in its cell again.
  void PlaceCharts();

  // Fired when the user confirms a sample (double click or Enter), and whenever one shows as
  // selected.
  TNotifyEvent OnSelectedChart;
  TNotifyEvent OnChangeChart;

 protected:
  void BoundsChanged() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  int Border() const;
  void PlaceChart(TCustomChart* Chart);
  void SetMargins(TCustomChart* Chart);
  void ShowNormal(TCustomChart* Chart);

  std::vector<TCustomChart*> FCharts;
  std::vector<bool> FEnabled;  // per sample, in the order of FCharts
  TCustomChart* FSelectedChart = nullptr;
  TChartSeries* FReferenceSeries = nullptr;
  int FNumRows = 3, FNumCols = 4;
  bool FView3D = true;
  bool FCheckSeries = false;
};

class VEXUI4C_EXPORT TVexGallery : public TForm {
  VEX_CLASS(TVexGallery)
 public:
  explicit TVexGallery(TComponent* AOwner);
  ~TVexGallery() override;

  TTabControl* TabControl;
  TVexGalleryPanel* ChartGalleryPanel;
  TPanel* P1;
  TButton* BOk;
  TButton* BCancel;
  TCheckBox* CB3D;

  // False in change mode: no function types and no "Functions" tab.
  bool FunctionsAllowed = true;
  // Removes the "Functions" tab and the function types (change mode).
  void HideFunctions();
  // Shows the page of tab Index as the user's click on its tab does.
  void ShowPage(int Index);

 private:
  void FormShow();
  void TabChanged();
  void CB3DClick();
  // Builds the samples of the current tab.
  void CreateGalleryPage();
  // Selects the sample of the reference series' exact type, or the first.
  void Preselect();
  bool Allowed(const TVexSeriesType& Type) const;

  bool FCreating = true;
};

// Shows the gallery modally. True when the user chose a type: then SeriesClass and FunctionClass
// (none for a plain series type) are the chosen ones and View3D is the state of "3D" (View3D also
// gives its start).
VEXUI4C_EXPORT bool ShowGallery(TComponent* Owner, TChartSeries* ReferenceSeries, bool AllowFunctions,
                                TChartSeriesClass& SeriesClass, TVexFunctionClass& FunctionClass,
                                bool& View3D);
// Runs the gallery for a chart: on a choice, the chart takes the chosen 3D state and a new series
// of the chosen type (with its function) is made on it, owned by Owner, and returned. Cancel
// changes nothing and returns nullptr; so does change mode (AllowFunctions false) when the chosen
// type is exactly the reference series' own.
VEXUI4C_EXPORT TChartSeries* CreateSeriesFromGallery(TComponent* Owner, TChartSeries* ReferenceSeries,
                                                     TCustomChart* Chart, bool AllowFunctions);
// Lets the user choose another type for Series (no function types): Series is replaced by a series
// of that type, which takes over its place, settings and data, and the old one is destroyed.
// Returns the chosen type, also when it is Series' own (then nothing is replaced), or nullptr when
// the user cancelled.
VEXUI4C_EXPORT TChartSeriesClass ChangeSeriesTypeFromGallery(TComponent* Owner, TChartSeries*& Series);
// The first registered plain type (no function) of exactly SeriesClass, or nullptr.
VEXUI4C_EXPORT const TVexSeriesType* FindGallerySeriesType(TChartSeriesClass SeriesClass);
// The registered caption of the series' type, or its class name.
VEXUI4C_EXPORT std::string GallerySeriesTypeName(const TChartSeries* Series);
// The point size of the sample charts' titles.
VEXUI4C_EXPORT int GalleryFontSize();

}  // namespace vex
