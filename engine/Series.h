// The series base class. It holds the data common to all series types (value lists, per-point
// colours and labels), edits it (add, change, delete, clear) with the matching events, makes sample
// data, links series to one another, and declares the virtual operations each series type overrides.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "../canvas/ChartPen.h"
#include "../platform/classes/Component.h"
#include "../platform/classes/Set.h"
#include "../platform/controls/Controls.h"
#include "../platform/graphics/Bitmap.h"
#include "Axis.h"
#include "Marks.h"
#include "ValueList.h"

namespace vex {

class TCustomAxisPanel;
class TChartSeries;
class TVexFunction;

// Notifications that a series sends its dependent series.
enum TDependentNotification { dnClear, dnAdd, dnDelete, dnRefresh, dnModify };
// Which point-by-point changes of a data source reach a dependent series.
enum TSourceUpdate { suDelete, suModify, suAdd, suClear };
using TSourceUpdates = TSet<TSourceUpdate>;
// Flags the editor gives meaning to; the engine only carries them.
enum TChartSeriesStyleItem {
  ssTemplate,
  ssNoTypeChange,
  ssNoDelete,
  ssNoClone,
  ssPersistent,
  ssNoDataSource
};
using TChartSeriesStyle = TSet<TChartSeriesStyleItem>;
enum TLegendTextStyle { ltsPlain, ltsLeftValue, ltsRightValue, ltsLeftPercent, ltsRightPercent, ltsXValue };
VEX_DECLARE_ENUM(TSourceUpdate)
VEX_DECLARE_ENUM(TLegendTextStyle)

using TSeriesOnAfterAdd = std::function<void(TChartSeries* Sender, int ValueIndex)>;
using TSeriesOnBeforeAdd = std::function<bool(TChartSeries* Sender)>;
using TSeriesOnClear = std::function<void(TChartSeries* Sender)>;
using TSeriesClick = std::function<void(TChartSeries* Sender, int ValueIndex, TMouseButton Button,
                                        TShiftState Shift, int X, int Y)>;
using TSeriesOnGetMarkText = std::function<void(TChartSeries* Sender, int ValueIndex, std::string& MarkText)>;

// The colour handed to an add operation that means "the platform's default": stored as
// clDefaultColor.
constexpr TColor clPlatformDefault = clDefault;

// Gallery pictures of the series types, by class name (compared without case): the picture a
// series shows in the gallery and the editor. The library's series types register theirs.
VEX4C_EXPORT void RegisterSeriesGalleryPicture(std::string_view ClassName, std::shared_ptr<TBitmap> Picture);
VEX4C_EXPORT const TBitmap* SeriesGalleryPicture(std::string_view ClassName);

// The bounds of generated sample values.
struct VEX4C_EXPORT TSampleBounds {
  double MinX = 0;
  double StepX = 1;
  double MinY = 0;
  double RangeY = 1000;
  double Y = 0;  // the first random Y
  int N = 0;     // RangeY rounded to an integer
};

// The base of every series type: its points (X and Y value lists and the extra lists of some
// types, a colour and a label a point), its title, colour and axes, its marks, and its links to
// source series and functions.
// Ownership: create a series with new and give it an owner component and a parent chart, usually
// the same chart (new TLineSeries(Chart), then SetParentChart(Chart)). The series is freed by
// whichever goes first: its owner, or the chart it is shown in (a chart frees every series of its
// list when it is freed, also those another component owns or that have no owner). Deleting a
// series yourself is allowed at any time outside its own event handlers: it leaves its chart's
// list, and the series that use it as a data source let go of it. SetParentChart(nullptr) only
// takes it out of the chart; it then belongs to its owner alone (or to you, without one).
// Threads: see chart/Chart.h; a series follows the thread rules of its chart.
class VEX4C_EXPORT TChartSeries : public TComponent {
  VEX_CLASS(TChartSeries)
 public:
  // An empty series owned by AOwner (nullptr: by the caller); SetParentChart shows it in a chart.
  explicit TChartSeries(TComponent* AOwner);
  ~TChartSeries() override;

  // ---- data ----
  // The number of points, null points included.
  int Count() const { return FXValues->Count(); }
  TChartValueList* XValues() const { return FXValues; }
  TChartValueList* YValues() const { return FYValues; }
  // X first, Y second, extra lists from position 2.
  const std::vector<std::unique_ptr<TChartValueList>>& ValueLists() const { return FValueLists; }
  // Creates a value list named Name, owned by this series (freed with it), after the existing ones:
  // series types with extra lists (bar ends, radii, ...) make them here in their constructors.
  TChartValueList* AddValueList(const std::string& Name);

  // The colour stored for a point (clDefaultColor when it has none of its own).
  TColor PointColor(int Index) const;
  bool HasPointColors() const { return !FPointColors.empty(); }
  // The stored colours, one a point up to their size (for passes over many points).
  std::span<const TColor> PointColors() const { return FPointColors; }
  // The label stored for a point, empty when it has none.
  std::string PointLabel(int Index) const;
  bool HasPointLabels() const { return !FPointLabels.empty(); }

  // ---- properties ----
  bool Active() const { return FActive; }
  TColor SeriesColor() const { return FSeriesColor; }
  bool ColorEachPoint() const { return FColorEachPoint; }
  const std::string& ColorSource() const { return FColorSource; }
  void SetColorSource(const std::string& Value);
  const std::string& XLabelsSource() const { return FXLabelsSource; }
  void SetXLabelsSource(const std::string& Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value) { FCursor = Value; }
  TSeriesMarks* Marks() const { return FMarks.get(); }
  void SetMarks(const TSeriesMarks& Value) { FMarks->Assign(&Value); }
  TCustomAxisPanel* ParentChart() const { return FParentChart; }
  const std::string& PercentFormat() const { return FPercentFormat; }
  void SetPercentFormat(const std::string& Value);
  const std::string& ValueFormat() const { return FValueFormat; }
  void SetValueFormat(const std::string& Value);
  bool ShowInLegend() const { return FShowInLegend; }
  void SetShowInLegend(bool Value);
  // The series' title, which the legend shows.
  const std::string& Title() const { return FTitle; }
  // Changes the title and repaints.
  void SetTitle(const std::string& Value);
  THorizAxis HorizAxis() const { return FHorizAxis; }
  void SetHorizAxis(THorizAxis Value);
  TVertAxis VertAxis() const { return FVertAxis; }
  void SetVertAxis(TVertAxis Value);
  TChartAxis* CustomHorizAxis() const { return FCustomHorizAxis; }
  TChartAxis* CustomVertAxis() const { return FCustomVertAxis; }
  TSourceUpdates SourceUpdates() const { return FSourceUpdates; }
  void SetSourceUpdates(TSourceUpdates Value) { FSourceUpdates = Value; }
  TChartSeriesStyle Style() const { return FStyle; }
  void SetStyle(TChartSeriesStyle Value) { FStyle = Value; }
  const std::string& Identifier() const { return FIdentifier; }
  void SetIdentifier(const std::string& Value) { FIdentifier = Value; }
  // The attached function, or nullptr; the series destroys it.
  TVexFunction* FunctionType() const { return FFunction; }
  // Names of data sources read from a stream, waiting for Loaded; nullptr when none wait.
  const std::vector<std::string>* PendingSourceNames() const { return FPendingSourceNames.get(); }

  // Drawing state, set by the chart for every drawing.
  int FirstVisibleIndex = -1;
  int LastVisibleIndex = -1;
  int ZOrder = 0;
  int DepthStart = 0, DepthMiddle = 0, DepthEnd = 0;  // pixels
  bool ClipToAxisRange = true;
  bool KeepPointBeyondEdge = false;
  bool FunctionResultAsPoint = true;
  bool HasDepthValues = false;

  // ---- events ----
  TSeriesOnBeforeAdd OnBeforeAdd;
  // Fired after a point is added, with its index, once all its values are stored.
  TSeriesOnAfterAdd OnAfterAdd;
  TSeriesOnClear OnClearValues;
  TSeriesOnGetMarkText OnGetMarkText;
  TNotifyEvent BeforeDrawValues;
  TNotifyEvent AfterDrawValues;
  // A point of the series was clicked: the series, the point's index, the button, the keys held
  // and the position in chart pixels. OnDblClick is the same for a double click.
  TSeriesClick OnClick;
  TSeriesClick OnDblClick;

  // ---- the operations series types override, grouped by what they are about ----
  // Adding, changing and removing points. Add appends a point with Value as its Y (as its X in
  // horizontal series) at the next position, the number of points so far; returns its index and,
  // as AddXY does, repaints and fires OnAfterAdd.
  virtual int Add(double Value, const std::string& Label = "", TColor Color = clDefaultColor);
  // Adds a null point, drawn as a gap (its colour is clNone), after the others; returns its index.
  virtual int AddNull(const std::string& Label = "");
  virtual int AddNullXY(double X, double Y, const std::string& Label = "");
  // Adds the point (X, Y), kept in X order while XValues() is ordered (the default); returns its
  // index, or -1 when OnBeforeAdd refused it. Label shows on the axis and in marks; clDefaultColor
  // draws the point in the series colour. Repaints the chart and fires OnAfterAdd.
  virtual int AddXY(double X, double Y, const std::string& Label = "", TColor Color = clDefaultColor);
  virtual void AddValue(int ValueIndex);
  virtual void ClearTempValue(TChartValueList* ValueList) { ValueList->TempValue = 0; }
  // Removes every point (the settings stay), fires OnClearValues, tells the series fed by this one
  // and repaints.
  virtual void Clear();
  virtual void ClearLists();
  // Removes the point at ValueIndex (0 to Count() - 1), tells the series fed by this one and
  // repaints.
  virtual void Delete(int ValueIndex);
  virtual void SwapValueIndex(int A, int B);
  virtual void FillSampleValues(int NumValues);
  virtual int NumSampleValues() const { return 25; }
  // Reading values and their ranges.
  virtual double GetxValue(int ValueIndex) const { return FXValues->Value(ValueIndex); }
  virtual double GetyValue(int ValueIndex) const { return FYValues->Value(ValueIndex); }
  virtual TColor GetValueColor(int ValueIndex) const;
  virtual std::string GetXLabel(int ValueIndex) const;
  virtual double GetMarkValue(int ValueIndex) const { return GetyValue(ValueIndex); }
  virtual double GetOriginValue(int ValueIndex) const { return GetMarkValue(ValueIndex); }
  virtual double PointOrigin(int ValueIndex, bool IncludeAll) const;
  virtual TChartValueList* MandatoryValueList() const { return FYValues; }
  virtual TChartValueList* GetYValueList(const std::string& ListName) const;
  virtual double MaxXValue() const { return FXValues->MaxValue(); }
  virtual double MaxYValue() const { return FYValues->MaxValue(); }
  virtual double MaxZValue() const { return ZOrder; }
  virtual double MinXValue() const { return FXValues->MinValue(); }
  virtual double MinYValue() const { return FYValues->MinValue(); }
  virtual double MinZValue() const { return ZOrder; }
  // True when the values are drawn as shares of 100 (stacked to 100 %): their axis then spans 0
  // to 100 and gets no room past the data.
  virtual bool ValuesInPercent() const { return false; }
  // Settings with side effects. SetActive shows (true) or hides the series; its points stay.
  virtual void SetActive(bool Value);
  virtual void SetColorEachPoint(bool Value);
  // Shows the series in the chart Value (nullptr: takes it out of its chart). A chart frees the
  // series in its list when it is freed; a series freed first leaves the list by itself.
  virtual void SetParentChart(TCustomAxisPanel* Value);
  // The colour of the points that have none of their own, and of the series' legend row.
  virtual void SetSeriesColor(TColor Value);
  virtual void SetFunction(TVexFunction* NewFunction);
  virtual void SetParentProperties(bool /*Enable*/) {}
  // Links between series: what a source sends its dependants.
  virtual int AddChartValue(TChartSeries* Source, int ValueIndex);
  virtual void AddedValue(TChartSeries* Source, int ValueIndex);
  virtual void AddValues(TChartSeries* Source);
  virtual void DeletedValue(TChartSeries* Source, int ValueIndex);
  virtual void NotifyNewValue(TChartSeries* Sender, int ValueIndex);
  virtual bool IsValidSourceOf(const TChartSeries* Value) const { return Value != this; }
  virtual bool IsValidSeriesSource(const TChartSeries* /*Value*/) const { return true; }
  // Drawing.
  virtual void DoBeforeDrawChart() {}
  virtual void DoBeforeDrawValues();
  virtual void DrawAllValues();
  virtual void DrawValue(int /*ValueIndex*/) {}
  virtual void DoAfterDrawValues();
  virtual void DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition& Position);
  virtual bool DrawValuesForward() const { return true; }
  virtual bool DrawSeriesForward(int /*ValueIndex*/) const { return true; }
  virtual int CalcXPos(int ValueIndex) const;
  virtual int CalcYPos(int ValueIndex) const;
  virtual void CalcHorizMargins(int& Left, int& Right) const { Left = Right = 0; }
  virtual void CalcVerticalMargins(int& Top, int& Bottom) const { Top = Bottom = 0; }
  virtual void CalcZOrder();
  virtual bool MoreSameZOrder() const;
  virtual bool AssociatedToAxis(const TCustomChartAxis* Axis) const;
  virtual bool UseAxis() const { return true; }
  virtual void CanvasChanged(TObject* Sender);
  // Legend.
  virtual int CountLegendItems() const { return Count(); }
  virtual int LegendToValueIndex(int Item) const { return Item; }
  virtual TColor LegendItemColor(int Item) const { return GetValueColor(Item); }
  virtual std::string LegendString(int Item, TLegendTextStyle TextStyle) const;
  virtual void DrawLegend(int ValueIndex, const TRect& R);
  virtual void DrawLegendShape(int ValueIndex, const TRect& R);
  virtual void PrepareLegendCanvas(int, TColor&, TBrushStyle&) {}
  // Mouse.
  virtual int Clicked(int /*X*/, int /*Y*/) { return -1; }
  virtual bool DoSeriesClick(TChartSeries* Sender, int ValueIndex, TMouseButton Button, TShiftState Shift,
                             int X, int Y);
  virtual void DoSeriesMouseMove(TShiftState /*Shift*/, int /*X*/, int /*Y*/) {}
  virtual void DoSeriesMouseUp(TMouseButton, TShiftState, int /*X*/, int /*Y*/) {}
  // Gallery and editors.
  virtual void PrepareForGallery(bool Enabled);
  virtual void GalleryChanged3D(bool /*Enable3D*/) {}
  virtual std::string GetEditorClass() const { return {}; }
  virtual void GetBitmapEditor(TBitmap& Bitmap) const;

  // ---- axes and conversions ----
  // The axes the series is drawn against: top, a custom one when assigned, else bottom (and right,
  // a custom one, else left). Null without a parent chart.
  TChartAxis* HorizChartAxis() const;
  TChartAxis* VertChartAxis() const;
  // Value to screen coordinate on those axes (0 without an axis).
  int XValueToPos(double Value) const;
  int YValueToPos(double Value) const;
  // The conversion along the mandatory values: Y for vertical series, X for horizontal ones.
  int ValueToPos(double Value) const { return IsYMandatory() ? YValueToPos(Value) : XValueToPos(Value); }
  // Horizontal screen coordinate to value (0 without an axis).
  double XPosToValue(int Pos) const;
  // Length in pixels of a span of values.
  int XValueToSize(double Value) const;
  int YValueToSize(double Value) const;

  // ---- drawing, legend and marks ----
  // The range of points the next drawing covers, from the plot rectangle's edges on the axis of
  // the position values; both -1 when nothing is to be drawn.
  void CalcVisibleRange();
  // Active, and no earlier active series of the chart has the same ZOrder.
  bool IsFirstOfZOrder() const;
  // Draws the marks of the visible points that have a colour and a non-empty text.
  void DrawAllMarks();
  // The text of one point's mark, in the marks' style, after OnGetMarkText.
  std::string MarkText(int ValueIndex);
  // The point's share of the absolute total, by its absolute value; WithTotal appends the total.
  std::string PercentText(int ValueIndex, bool WithTotal) const;
  // The widest line of any mark text, in the chart canvas' current font (0 without a chart).
  int MaxMarkTextWidth();
  // An X value as the horizontal axis shows it.
  std::string XValueLabelText(double Value) const;

  // ---- adding whole arrays ----
  // Adds the points (X[i], Y[i]), with Labels[i] and Colors[i] where those are given (an empty
  // span: no labels, or clDefaultColor for every point), with the result of calling AddXY for
  // each point in turn: the same points at the same indexes, the extra lists' TempValue for each,
  // and OnBeforeAdd and OnAfterAdd around each point; the chart is asked to repaint once. A block
  // that AddXY would append point after point (no handler, X finite and in the list's order after
  // its last value) is appended in one pass, and its dependents hear of it once. Returns how many
  // points were added. Spans of other lengths than X raise ChartException and add nothing.
  int AddXY(std::span<const double> X, std::span<const double> Y, std::span<const std::string> Labels = {},
            std::span<const TColor> Colors = {});

  // ---- non-virtual members used throughout ----
  void Repaint();
  std::unique_ptr<TChartPen> CreateChartPen();
  bool IsYMandatory() const { return MandatoryValueList() == FYValues; }
  TChartValueList* PositionValueList() const { return IsYMandatory() ? FXValues : FYValues; }
  void SetXValue(int Index, double Value);
  void SetYValue(int Index, double Value);
  void SetValueColor(int Index, TColor Color);
  // Whether either series is an instance of the other's class.
  bool IsSameSeriesClass(const TChartSeries* Other) const;
  TSampleBounds CalcSampleBounds(int NumValues);

  // Takes a function that has no other owner (or keeps its owner; the series destroys it either way).
  void SetFunction(std::unique_ptr<TVexFunction> NewFunction) { SetFunction(NewFunction.release()); }

  // ---- links between series ----
  TComponent* DataSource() const { return FDataSources.empty() ? nullptr : FDataSources.front(); }
  // Makes Value the only data source and refills from it (not while loading), or with nullptr drops
  // every source: the series then shows sample values at design time and is empty otherwise.
  // Raises ChartException, changing nothing, without a parent chart, for a source the chart does
  // not accept, or for a link that would make the series depend on itself.
  void SetDataSource(TComponent* Value);
  const std::vector<TComponent*>& DataSources() const { return FDataSources; }
  const std::vector<TChartSeries*>& DependentSeries() const { return FDependentSeries; }
  // Appends a source as it is (loading and copying) without asking the chart. A series source that
  // would close a loop is refused with ChartException, since every notification would then run
  // round the loop without end.
  void AddDataSource(TComponent* Value);
  void RemoveDataSource(TComponent* Value);
  // Puts New in Old's place among the data sources (or only drops Old when New is there already)
  // and moves this series from Old's dependents to New's, without refilling: for a series that
  // takes another's place. Raises ChartException, changing nothing, when New would close a loop.
  void ReplaceDataSource(TChartSeries* Old, TChartSeries* New);
  void RecalcFromSource();
  void NotifyDependents(TDependentNotification Event, int ValueIndex) {
    if (!FDependentSeries.empty()) NotifyEachDependent(Event, ValueIndex);
  }
  void RefreshDependents() { NotifyDependents(dnRefresh, 0); }
  // Whether following the data sources of Source reaches this series.
  bool DependsOn(const TChartSeries* Source) const;
  // Detaches the dependents and data sources (used when the series leaves its chart or is freed).
  void DetachDependents();

  // Copies another series' settings, its value lists' settings, its function (which moves) and
  // its data sources or, without sources, its points.
  void Assign(const TPersistent* Source) override;
  // AddValues for a copy that has taken over Source's list settings: the copied points are
  // stored so that the copied multipliers show them as Source shows them, not multiplied twice.
  void AddValuesAsCopy(TChartSeries* Source);

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) const override;
  // Resolves the data sources named in the stream and refills the series once.
  void Loaded() override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // "DataSources" (the names of all sources, when there are several), "Identifier" and "Style".
  void DefineProperties(TFiler& Filer) override;
  // Inserts the colour and label of a point added at Index.
  void InsertPointExtras(int Index, TColor Color, const std::string& Label);
  // Removes the colour, label and mark position of the point at Index (its values are gone).
  void DeletePointExtras(int Index);
  // Tells of Count points the bulk AddXY appended from First on, once all are stored, as
  // NotifyNewValue tells of one: the base fires OnAfterAdd for each (in order), tells the
  // dependents of the block and asks for one repaint. A series type that keeps per-point state in
  // NotifyNewValue keeps it here for the block too.
  virtual void NotifyNewValues(int First, int Count);
  // Adds the source's points First .. First + Count - 1 as AddedValue does one by one, with one
  // repaint request for them all.
  void AddedValues(TChartSeries* Source, int First, int Count);

 private:
  friend class TCustomAxisPanel;
  friend class TVexFunction;
  class TRepaintHold;
  void AttachToChart(TCustomAxisPanel* Chart) {
    FParentChart = Chart;
    FRepaintAskedOf = nullptr;
  }
  // Asks for the repaint a new point needs, unless this series asked the chart already since its
  // last drawing: one request serves every point until then.
  void RepaintForNewPoint();
  void AskRepaintForNewPoint();
  // OnAfterAdd and the dependents, for one new point.
  void TellOfNewValue(TChartSeries* Sender, int ValueIndex);
  void NotifyEachDependent(TDependentNotification Event, int ValueIndex);
  // The steps of AddXY for a point that needs more than an append (a handler, a point out of
  // order or not finite, a colour, a label, extra lists or pinned marks to shift).
  int AddPoint(double X, double Y, const std::string& Label, TColor Color);
  // The block of the bulk AddXY appended in one pass; false, with nothing changed, when some
  // point would not land at the end.
  bool AppendBlock(std::span<const double> X, std::span<const double> Y, std::span<const std::string> Labels,
                   std::span<const TColor> Colors);
  // The colours and labels of a block appended from First on; Finite: every X and Y is finite.
  void StoreBlockExtras(int First, std::span<const double> X, std::span<const double> Y,
                        std::span<const std::string> Labels, std::span<const TColor> Colors, bool Finite);
  // Holds the repaint requests while a block of points is added, and asks once at its end.
  class TAddBlockScope;
  // Tells the dependents of the points First .. First + Count - 1, once.
  void TellDependentsOfRun(int First, int Count);
  // The chart this series last asked to repaint for a new point, and its drawing count then.
  TCustomAxisPanel* FRepaintAskedOf = nullptr;
  unsigned FRepaintAskedAt = 0;
  // Drops this series from Source's dependents.
  void RemoveDataSourceLink(TComponent* Source);
  // Unlinks every data source, then sample values at design time or an empty series.
  void DropDataSources();
  // Whether linking Source would make this series depend on itself.
  bool ClosesLoop(const TComponent* Source) const;
  // The function lets go of the series without being destroyed by it.
  void ForgetFunction(const TVexFunction* Function) {
    if (FFunction == Function) FFunction = nullptr;
  }

  std::vector<std::unique_ptr<TChartValueList>> FValueLists;
  TChartValueList* FXValues = nullptr;
  TChartValueList* FYValues = nullptr;
  // Colours and labels cost memory only once some point has one: until then they are empty and
  // every point reads as clDefaultColor and no label.
  std::vector<TColor> FPointColors;
  std::vector<std::optional<std::string>> FPointLabels;

  bool FActive = true;
  TColor FSeriesColor = clDefaultColor;
  bool FColorEachPoint = false;
  std::string FColorSource;
  std::string FXLabelsSource;
  TCursor FCursor = 0;
  std::unique_ptr<TSeriesMarks> FMarks;
  TCustomAxisPanel* FParentChart = nullptr;
  std::string FPercentFormat = "##0.## %";
  std::string FValueFormat = "#,##0.###";
  bool FShowInLegend = true;
  std::string FTitle;
  THorizAxis FHorizAxis = aBottomAxis;
  TVertAxis FVertAxis = aLeftAxis;
  TChartAxis* FCustomHorizAxis = nullptr;
  TChartAxis* FCustomVertAxis = nullptr;
  TSourceUpdates FSourceUpdates{suDelete, suModify, suAdd, suClear};
  TChartSeriesStyle FStyle;
  std::string FIdentifier;
  TVexFunction* FFunction = nullptr;
  std::vector<TComponent*> FDataSources;
  std::vector<TChartSeries*> FDependentSeries;
  std::unique_ptr<std::vector<std::string>> FPendingSourceNames;
  bool FDestroying = false;
  // While a refill adds its points, their repaint requests are held and made once at the end.
  int FRepaintHolds = 0;
  bool FRepaintHeld = false;
  // A copy made by Assign takes the source's stored values (its multipliers come along).
  bool FCopyRawValues = false;
  // Set while AddValues clears the series for a copy of as many points.
  bool FKeepListStorage = false;
  // The source being copied by AddValues, and whether its X and Y are exchanged on the way.
  const TChartSeries* FRefillSource = nullptr;
  bool FRefillCrossed = false;
};

}  // namespace vex
