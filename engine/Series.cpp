#include "engine/Series.h"

#include <algorithm>
#include <cmath>

#include "engine/AxisPanel.h"
#include "engine/ChartErrors.h"
#include "engine/Functions.h"
#include "panel/VexProcs.h"
#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"
#include "platform/controls/Cursors.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/Random.h"

namespace vex {

VEX_DEFINE_ENUM(TSourceUpdate, "suDelete", "suModify", "suAdd", "suClear")
VEX_DEFINE_ENUM(TLegendTextStyle, "ltsPlain", "ltsLeftValue", "ltsRightValue", "ltsLeftPercent",
                "ltsRightPercent", "ltsXValue")

VEX_IMPLEMENT_CLASS(TChartSeries, TComponent)

void TChartSeries::PublishProperties(TPropertyBuilder<TChartSeries>& P) {
  P.Boolean("Active", &TChartSeries::Active, &TChartSeries::SetActive, true);
  P.Boolean("ColorEachPoint", &TChartSeries::ColorEachPoint, &TChartSeries::SetColorEachPoint, false);
  P.String("ColorSource", &TChartSeries::ColorSource, &TChartSeries::SetColorSource);
  P.Integer("Cursor", &TChartSeries::Cursor, &TChartSeries::SetCursor, 0, &CursorIdents());
  P.Component<TComponent>("DataSource", &TChartSeries::DataSource, &TChartSeries::SetDataSource);
  P.Object("Marks", &TChartSeries::Marks);
  P.String("PercentFormat", &TChartSeries::PercentFormat, &TChartSeries::SetPercentFormat, "##0.## %");
  P.Boolean("ShowInLegend", &TChartSeries::ShowInLegend, &TChartSeries::SetShowInLegend, true);
  P.String("Title", &TChartSeries::Title, &TChartSeries::SetTitle);
  P.String("ValueFormat", &TChartSeries::ValueFormat, &TChartSeries::SetValueFormat, "#,##0.###");
  P.String("XLabelsSource", &TChartSeries::XLabelsSource, &TChartSeries::SetXLabelsSource);
}

TChartSeries::TChartSeries(TComponent* AOwner) : TComponent(AOwner) {
  FXValues = AddValueList("X");
  FXValues->SetOrder(loAscending);
  FYValues = AddValueList("Y");
  FMarks = std::make_unique<TSeriesMarks>(this);
}

TChartSeries::~TChartSeries() {
  FDestroying = true;
  if (TVexFunction* F = FFunction) {
    FFunction = nullptr;
    F->FParentSeries = nullptr;
    delete F;
  }
  DetachDependents();
  // The data goes without OnClearValues: a handler may refer to objects that are already gone.
  ClearLists();
  if (FParentChart) FParentChart->RemoveSeries(this);
}

namespace {

std::vector<std::pair<std::string, std::shared_ptr<TBitmap>>>& GalleryPictures() {
  static std::vector<std::pair<std::string, std::shared_ptr<TBitmap>>> Pictures;
  return Pictures;
}

}  // namespace

void RegisterSeriesGalleryPicture(std::string_view ClassName, std::shared_ptr<TBitmap> Picture) {
  for (auto& [Name, Bmp] : GalleryPictures())
    if (SameText(Name, ClassName)) {
      Bmp = std::move(Picture);
      return;
    }
  GalleryPictures().emplace_back(std::string(ClassName), std::move(Picture));
}

const TBitmap* SeriesGalleryPicture(std::string_view ClassName) {
  for (auto& [Name, Bmp] : GalleryPictures())
    if (SameText(Name, ClassName)) return Bmp.get();
  return nullptr;
}

TChartValueList* TChartSeries::AddValueList(const std::string& Name) {
  FValueLists.push_back(std::make_unique<TChartValueList>(this, Name));
  return FValueLists.back().get();
}

// ---- point colours and labels -----------------------------------------------------------------

TColor TChartSeries::PointColor(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(FPointColors.size())) return clDefaultColor;
  return FPointColors[static_cast<size_t>(Index)];
}

std::string TChartSeries::PointLabel(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(FPointLabels.size())) return {};
  const auto& L = FPointLabels[static_cast<size_t>(Index)];
  return L ? *L : std::string();
}

void TChartSeries::InsertPointExtras(int Index, TColor Color, const std::string& Label) {
  // Count() already includes the new point.
  size_t Before = static_cast<size_t>(Count()) - 1;
  if (Color == clPlatformDefault) Color = clDefaultColor;
  if (!FPointColors.empty() || Color != clDefaultColor) {
    if (FPointColors.size() < Before) FPointColors.resize(Before, clDefaultColor);
    FPointColors.insert(FPointColors.begin() + std::min<std::ptrdiff_t>(Index, std::ssize(FPointColors)),
                        Color);
  }
  if (!FPointLabels.empty() || !Label.empty()) {
    if (FPointLabels.size() < Before) FPointLabels.resize(Before);
    FPointLabels.insert(FPointLabels.begin() + std::min<std::ptrdiff_t>(Index, std::ssize(FPointLabels)),
                        Label.empty() ? std::nullopt : std::optional<std::string>(Label));
  }
  // A pinned mark position stays with its point.
  FMarks->Positions().InsertEmpty(Index);
}

void TChartSeries::DeletePointExtras(int Index) {
  if (Index < 0) return;
  if (Index < static_cast<int>(FPointColors.size())) FPointColors.erase(FPointColors.begin() + Index);
  if (Index < static_cast<int>(FPointLabels.size())) FPointLabels.erase(FPointLabels.begin() + Index);
  FMarks->Positions().Delete(Index);
}

// ---- adding, deleting, clearing -----------------------------------------------------------------

int TChartSeries::AddXY(double X, double Y, const std::string& Label, TColor Color) {
  FXValues->TempValue = X;
  FYValues->TempValue = Y;
  // The usual point, finite and in order with nothing of its own to store, is appended at once;
  // every other one takes all the steps.
  if (OnBeforeAdd || !Label.empty() || (Color != clDefaultColor && Color != clPlatformDefault) ||
      !FPointColors.empty() || !FPointLabels.empty() || FValueLists.size() != 2 || !std::isfinite(X) ||
      !std::isfinite(Y) || !FXValues->AppendsAtEnd(X)) [[unlikely]]
    return AddPoint(X, Y, Label, Color);
  const int Index = Count();
  // A pinned mark position past the data would have to move on.
  if (FMarks->Positions().Count() > Index) [[unlikely]]
    return AddPoint(X, Y, Label, Color);
  FXValues->Append(X);
  FYValues->Append(Y);
  NotifyNewValue(this, Index);
  return Index;
}

int TChartSeries::AddPoint(double X, double Y, const std::string& Label, TColor Color) {
  if (OnBeforeAdd && !OnBeforeAdd(this)) return -1;
  int Index = FXValues->AddOrdered(FXValues->TempValue);
  FYValues->InsertAt(Index, FYValues->TempValue);
  // Extra lists are filled inside the add, so that nobody told of the new point reads a
  // missing or a neighbouring value.
  if (FValueLists.size() > 2) AddValue(Index);
  // A point whose value is not a number has no place on the axes: it stays as a null point.
  if (!std::isfinite(X) || !std::isfinite(Y)) Color = clNone;
  if (FPointColors.empty() && FPointLabels.empty() && Label.empty() &&
      (Color == clDefaultColor || Color == clPlatformDefault))
    FMarks->Positions().InsertEmpty(Index);  // nothing to store for a plain point
  else
    InsertPointExtras(Index, Color, Label);
  NotifyNewValue(this, Index);
  return Index;
}

void TChartSeries::AddValue(int ValueIndex) {
  for (size_t K = 2, N = FValueLists.size(); K < N; ++K) {
    TChartValueList& L = *FValueLists[K];
    L.InsertAt(ValueIndex, L.TempValue);
  }
}

int TChartSeries::Add(double Value, const std::string& Label, TColor Color) {
  int N = Count();
  return IsYMandatory() ? AddXY(N, Value, Label, Color) : AddXY(Value, N, Label, Color);
}

int TChartSeries::AddNull(const std::string& Label) {
  return Add(0, Label, clNone);
}

int TChartSeries::AddNullXY(double X, double Y, const std::string& Label) {
  return AddXY(X, Y, Label, clNone);
}

void TChartSeries::NotifyNewValue(TChartSeries* Sender, int ValueIndex) {
  if (OnAfterAdd || !FDependentSeries.empty()) [[unlikely]]
    TellOfNewValue(Sender, ValueIndex);
  if (FActive) RepaintForNewPoint();
}

void TChartSeries::RepaintForNewPoint() {
  TCustomAxisPanel* Chart = FParentChart;
  if (Chart == FRepaintAskedOf && Chart && Chart->DrawingCount() == FRepaintAskedAt && FRepaintHolds == 0)
    return;
  AskRepaintForNewPoint();
}

void TChartSeries::Delete(int ValueIndex) {
  for (auto& L : FValueLists) L->DeleteAt(ValueIndex);
  DeletePointExtras(ValueIndex);
  // Hit tests run on the last drawing's visible range: keep it inside the data.
  int N = Count();
  if (FirstVisibleIndex >= N)
    FirstVisibleIndex = LastVisibleIndex = -1;
  else
    LastVisibleIndex = std::min(LastVisibleIndex, N - 1);
  NotifyDependents(dnDelete, ValueIndex);
  Repaint();
}

void TChartSeries::ClearLists() {
  // A refill that puts as many points back keeps the room: given back and taken again, a large
  // series' storage costs a page fault per page on every refill.
  for (auto& L : FValueLists) FKeepListStorage ? L->ClearKeepingStorage() : L->DisposeValues();
  std::vector<TColor>().swap(FPointColors);
  std::vector<std::optional<std::string>>().swap(FPointLabels);
  FMarks->ClearPositions();
  // Hit tests use the last drawing's visible range: it must not point past the data.
  FirstVisibleIndex = LastVisibleIndex = -1;
}

void TChartSeries::Clear() {
  ClearLists();
  if (OnClearValues) OnClearValues(this);
  NotifyDependents(dnClear, 0);
  if (FParentChart && !FParentChart->IsDestroying()) Repaint();
}

// ---- reading ------------------------------------------------------------------------------------

TColor TChartSeries::GetValueColor(int ValueIndex) const {
  // Points added through the operations have one colour entry each, even before any is stored.
  int Length = FPointColors.empty() ? Count() : static_cast<int>(FPointColors.size());
  if (ValueIndex < 0 || ValueIndex >= Length) return FSeriesColor;
  TColor C = PointColor(ValueIndex);
  if (C != clDefaultColor) return C;
  if (FColorEachPoint)
    return FParentChart ? FParentChart->SeriesPaletteColor(ValueIndex) : PaletteColor(ValueIndex);
  return FSeriesColor;
}

std::string TChartSeries::GetXLabel(int ValueIndex) const {
  return PointLabel(ValueIndex);
}

TChartValueList* TChartSeries::GetYValueList(const std::string& ListName) const {
  for (size_t K = 2; K < FValueLists.size(); ++K)
    if (SameText(FValueLists[K]->Name(), ListName)) return FValueLists[K].get();
  return FYValues;
}

double TChartSeries::PointOrigin(int ValueIndex, bool IncludeAll) const {
  if (!FParentChart) return 0;
  double Sum = 0;
  for (int I = 0; I < FParentChart->SeriesCount(); ++I) {
    TChartSeries* S = FParentChart->GetSeries(I);
    if (!IncludeAll && S == this) break;
    if (S->Active() && IsSameSeriesClass(S) && S->Count() > ValueIndex) Sum += S->GetOriginValue(ValueIndex);
  }
  return Sum;
}

bool TChartSeries::IsSameSeriesClass(const TChartSeries* Other) const {
  return Other &&
         (ClassType().InheritsFrom(Other->ClassType()) || Other->ClassType().InheritsFrom(ClassType()));
}

// ---- changing points ----------------------------------------------------------------------------

void TChartSeries::SetXValue(int Index, double Value) {
  FXValues->SetValue(Index, Value);
  Repaint();
}

void TChartSeries::SetYValue(int Index, double Value) {
  FYValues->SetValue(Index, Value);
  Repaint();
}

void TChartSeries::SetValueColor(int Index, TColor Color) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  if (Color == clPlatformDefault) Color = clDefaultColor;
  if (FPointColors.empty()) {
    if (Color == clDefaultColor) return;
    FPointColors.assign(static_cast<size_t>(Count()), clDefaultColor);
  }
  FPointColors[static_cast<size_t>(Index)] = Color;
  Repaint();
}

// ---- property setters ---------------------------------------------------------------------------

void TChartSeries::SetActive(bool Value) {
  if (SetField(FActive, Value)) Repaint();
}

void TChartSeries::SetColorEachPoint(bool Value) {
  if (SetField(FColorEachPoint, Value)) Repaint();
  // Null points keep their marker: only the colours the points were given are forgotten.
  if (!Value)
    for (TColor& C : FPointColors)
      if (C != clNone) C = clDefaultColor;
}

void TChartSeries::SetSeriesColor(TColor Value) {
  if (SetField(FSeriesColor, Value)) Repaint();
}

void TChartSeries::SetParentChart(TCustomAxisPanel* Value) {
  if (FParentChart == Value) return;
  if (FParentChart) FParentChart->RemoveSeries(this);
  FParentChart = Value;
  if (FParentChart) FParentChart->AddSeries(this);
}

void TChartSeries::SetPercentFormat(const std::string& Value) {
  if (SetField(FPercentFormat, Value)) Repaint();
}
void TChartSeries::SetValueFormat(const std::string& Value) {
  if (SetField(FValueFormat, Value)) Repaint();
}
void TChartSeries::SetShowInLegend(bool Value) {
  if (SetField(FShowInLegend, Value)) Repaint();
}
void TChartSeries::SetTitle(const std::string& Value) {
  if (SetField(FTitle, Value)) Repaint();
}
void TChartSeries::SetHorizAxis(THorizAxis Value) {
  if (SetField(FHorizAxis, Value)) Repaint();
}
void TChartSeries::SetVertAxis(TVertAxis Value) {
  if (SetField(FVertAxis, Value)) Repaint();
}

void TChartSeries::SetColorSource(const std::string& Value) {
  if (SetField(FColorSource, Value)) RecalcFromSource();
}

void TChartSeries::SetXLabelsSource(const std::string& Value) {
  if (SetField(FXLabelsSource, Value)) RecalcFromSource();
}

void TChartSeries::Repaint() {
  if (FRepaintHolds > 0) {
    FRepaintHeld = true;
    return;
  }
  if (FParentChart) FParentChart->Invalidate();
}

void TChartSeries::CanvasChanged(TObject*) {
  Repaint();
}

std::unique_ptr<TChartPen> TChartSeries::CreateChartPen() {
  auto P = std::make_unique<TChartPen>();
  P->OnChange = [this](TObject* Sender) { CanvasChanged(Sender); };
  return P;
}

// ---- sample values ------------------------------------------------------------------------------

TSampleBounds TChartSeries::CalcSampleBounds(int NumValues) {
  TSampleBounds B;
  Randomize();
  double MinY = 0, MaxY = 1000, MinX, MaxX;
  if (FParentChart && FParentChart->MaxNumPoints() > 0) {
    TChartAxis* V = FParentChart->SeriesVertAxis(this);
    TChartAxis* H = FParentChart->SeriesHorizAxis(this);
    MinY = FParentChart->GetAxisMinY(V);
    MaxY = FParentChart->GetAxisMaxY(V);
    if (MinY == MaxY) MaxY = MinY == 0 ? 1000 : 2 * MinY;
    MinX = FParentChart->GetAxisMinX(H);
    MaxX = FParentChart->GetAxisMaxX(H);
    if (MinX == MaxX) MaxX = MinX == 0 ? NumValues : 2 * MinX;
  } else if (FXValues->DateTime()) {
    MinX = std::floor(Date());
    MaxX = MinX + NumValues - 1;
  } else {
    MinX = 0;
    MaxX = NumValues - 1;
  }
  B.MinX = MinX;
  B.StepX = NumValues > 1 ? (MaxX - MinX) / (NumValues - 1) : MaxX - MinX;
  B.MinY = MinY;
  B.RangeY = std::clamp(MaxY - MinY, -2147483647.0, 2147483647.0);
  B.N = static_cast<int>(Round(B.RangeY));
  B.Y = MinY + (B.N > 0 ? Random(B.N) : 0);
  return B;
}

void TChartSeries::FillSampleValues(int NumValues) {
  if (NumValues <= 0) throw Exception("FillSampleValues NumValues must be > 0");
  Clear();
  TSampleBounds B = CalcSampleBounds(NumValues);
  int S = B.N / 4, H = S / 2;
  double X = B.MinX, Y = B.Y;
  for (int I = 0; I < NumValues; ++I) {
    Y = std::fabs(Y + (S > 0 ? Random(S) : 0) - H);
    AddXY(X, Y, "", clDefaultColor);
    X += B.StepX;
  }
  RefreshDependents();
}

void TChartSeries::PrepareForGallery(bool Enabled) {
  FillSampleValues(4);
  FMarks->SetVisible(false);
  FColorEachPoint = false;
  if (!Enabled) SetSeriesColor(clSilver);
}

void TChartSeries::GetBitmapEditor(TBitmap& Bitmap) const {
  // Gallery pictures are registered by class name; the parent class's serves for a descendant
  // that has none of its own.
  for (const TClassInfo* C = &ClassType(); C; C = C->Parent())
    if (const TBitmap* Picture = SeriesGalleryPicture(C->Name())) {
      Bitmap.Assign(Picture);
      return;
    }
}

// ---- drawing, legend and clicks -----------------------------------------------------------------

void TChartSeries::DoAfterDrawValues() {
  if (AfterDrawValues) AfterDrawValues(this);
}

void TChartSeries::DoBeforeDrawValues() {
  if (BeforeDrawValues) BeforeDrawValues(this);
}

void TChartSeries::DrawAllValues() {
  // The range may be older than the data (a point deleted since): never reach past the last point.
  int First = std::max(0, FirstVisibleIndex), Last = std::min(LastVisibleIndex, Count() - 1);
  if (FirstVisibleIndex < 0 || Last < First) return;
  if (DrawValuesForward())
    for (int I = First; I <= Last; ++I) DrawValue(I);
  else
    for (int I = Last; I >= First; --I) DrawValue(I);
}

void TChartSeries::DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition& Position) {
  FMarks->DrawMarkItem(ValueIndex, GetValueColor(ValueIndex), Position, Text);
}

bool TChartSeries::MoreSameZOrder() const {
  if (!FParentChart) return false;
  for (int I = 0; I < FParentChart->SeriesCount(); ++I) {
    TChartSeries* S = FParentChart->GetSeries(I);
    if (S != this && S->Active() && !S->HasDepthValues && S->ZOrder == ZOrder) return true;
  }
  return false;
}

bool TChartSeries::AssociatedToAxis(const TCustomChartAxis* Axis) const {
  if (!Axis || !FParentChart) return false;
  if (Axis->Horizontal()) return FHorizAxis == aBothHorizAxis || Axis == FParentChart->SeriesHorizAxis(this);
  return FVertAxis == aBothVertAxis || Axis == FParentChart->SeriesVertAxis(this);
}

std::string TChartSeries::LegendString(int Item, TLegendTextStyle TextStyle) const {
  int I = LegendToValueIndex(Item);
  if (TextStyle == ltsXValue) return XValueLabelText(GetxValue(I));
  std::string T = GetXLabel(I);
  if (TextStyle == ltsPlain) return T;
  // Signed: a negative point shows a negative share in the legend (marks show its size).
  double V = GetMarkValue(I), A = MandatoryValueList()->AbsTotal();
  double P = A == 0 ? 100 : V * 100 / A;
  std::string VT = FormatFloat(FValueFormat, V), PT = FormatFloat(FPercentFormat, P);
  switch (TextStyle) {
    case ltsLeftValue:
      return VT + " " + T;
    case ltsRightValue:
      return T + " " + VT;
    case ltsLeftPercent:
      return PT + " " + T;
    case ltsRightPercent:
      return T + " " + PT;
    case ltsPlain:
    case ltsXValue:
      break;
  }
  return T;
}

std::string TChartSeries::XValueLabelText(double Value) const {
  // X values read in legends and marks as the horizontal axis labels them.
  if (TChartAxis* A = HorizChartAxis()) return A->LabelText(Value);
  return FormatFloat(FValueFormat, Value);
}

std::string TChartSeries::PercentText(int ValueIndex, bool WithTotal) const {
  double A = MandatoryValueList()->AbsTotal();
  double P = A == 0 ? 100 : std::fabs(GetMarkValue(ValueIndex)) * 100 / A;
  std::string Text = FormatFloat(FPercentFormat, P);
  if (WithTotal) Text = FmtStr("%s of %s", {Text, FormatFloat(FValueFormat, A)});
  return Text;
}

std::string TChartSeries::MarkText(int ValueIndex) {
  auto ValueText = [&] { return FormatFloat(FValueFormat, GetMarkValue(ValueIndex)); };
  auto LabelText = [&] {
    std::string L = GetXLabel(ValueIndex);
    return L.empty() ? ValueText() : L;
  };
  std::string Text;
  switch (FMarks->Style()) {
    case smsValue:
      Text = ValueText();
      break;
    case smsPercent:
      Text = PercentText(ValueIndex, false);
      break;
    case smsLabel:
      Text = LabelText();
      break;
    case smsLabelPercent:
      Text = LabelText() + " " + PercentText(ValueIndex, false);
      break;
    case smsLabelValue:
      Text = LabelText() + " " + ValueText();
      break;
    case smsLegend:
      if (FParentChart) Text = FParentChart->MarkLegendText(this, ValueIndex);
      break;
    case smsPercentTotal:
      Text = PercentText(ValueIndex, true);
      break;
    case smsLabelPercentTotal:
      Text = LabelText() + " " + PercentText(ValueIndex, true);
      break;
    case smsXValue:
      Text = XValueLabelText(GetxValue(ValueIndex));
      break;
  }
  if (OnGetMarkText) OnGetMarkText(this, ValueIndex, Text);
  return Text;
}

int TChartSeries::MaxMarkTextWidth() {
  if (!FParentChart || !FParentChart->Canvas()->ReferenceCanvas()) return 0;
  int Widest = 0;
  // A multi-line mark is as wide as its widest line.
  for (int I = 0; I < Count(); ++I)
    for (const std::string& Line : SplitMarkText(MarkText(I)))
      Widest = std::max(Widest, FParentChart->MarkTextWidth(Line));
  return Widest;
}

void TChartSeries::DrawAllMarks() {
  if (!FParentChart || !FParentChart->Canvas()->ReferenceCanvas()) return;
  TVexCanvas3D& C = *FParentChart->Canvas();
  int First = std::max(0, FirstVisibleIndex), Last = std::min(LastVisibleIndex, Count() - 1);
  if (FirstVisibleIndex < 0) return;
  TSeriesMarkPosition Position;
  for (int I = First; I <= Last; ++I) {
    if (GetValueColor(I) == clNone) continue;
    std::string Text = MarkText(I);
    if (Text.empty()) continue;
    FParentChart->AssignCanvasFont(*FMarks->Font());
    if (FParentChart->View3D()) {
      int Zoom = FParentChart->View3DOptions()->Zoom();
      C.Font()->SetSize(std::max(1, RoundInt(FMarks->Font()->Size() * Zoom / 100.0)));
    }
    int W = FParentChart->MarkTextWidth("W"), TextWidth = 0, Lines = 0;
    for (const std::string& Line : SplitMarkText(Text)) {
      TextWidth = std::max(TextWidth, FParentChart->MarkTextWidth(Line));
      ++Lines;
    }
    int Width = TextWidth + W, Height = Lines * FParentChart->MarkFontHeight();
    C.AssignVisiblePen(*FMarks->Frame());
    if (FMarks->Frame()->Visible()) {
      Width += 2 * FMarks->Frame()->Width();
      Height += 2 * FMarks->Frame()->Width();
    }
    TPoint P{CalcXPos(I), CalcYPos(I)};
    Position.ArrowStart = Position.ArrowEnd = P;
    Position.BoxTopLeft = {P.X - Width / 2, P.Y - Height + 1};
    Position.Width = Width;
    Position.Height = Height;
    DrawMark(I, Text, Position);
  }
}

int TChartSeries::CalcXPos(int ValueIndex) const {
  return XValueToPos(GetxValue(ValueIndex));
}

int TChartSeries::CalcYPos(int ValueIndex) const {
  return YValueToPos(GetyValue(ValueIndex));
}

TChartAxis* TChartSeries::HorizChartAxis() const {
  return FParentChart ? FParentChart->SeriesHorizAxis(this) : nullptr;
}

TChartAxis* TChartSeries::VertChartAxis() const {
  return FParentChart ? FParentChart->SeriesVertAxis(this) : nullptr;
}

int TChartSeries::XValueToPos(double Value) const {
  TChartAxis* A = HorizChartAxis();
  return A ? A->CalcPosValue(Value) : 0;
}

int TChartSeries::YValueToPos(double Value) const {
  TChartAxis* A = VertChartAxis();
  return A ? A->CalcPosValue(Value) : 0;
}

double TChartSeries::XPosToValue(int Pos) const {
  TChartAxis* A = HorizChartAxis();
  return A ? A->CalcPosPoint(Pos) : 0;
}

int TChartSeries::XValueToSize(double Value) const {
  TChartAxis* A = HorizChartAxis();
  return A ? A->CalcSizeValue(Value) : 0;
}

int TChartSeries::YValueToSize(double Value) const {
  TChartAxis* A = VertChartAxis();
  return A ? A->CalcSizeValue(Value) : 0;
}

namespace {

// The first index from From on whose value is >= V (the list ascends); Count when there is none.
int FirstAtOrAbove(const TChartValueList& L, int From, double V) {
  int Low = From, High = L.Count();
  while (Low < High) {
    int Mid = Low + (High - Low) / 2;
    if (L.Value(Mid) >= V)
      High = Mid;
    else
      Low = Mid + 1;
  }
  return Low;
}

}  // namespace

void TChartSeries::CalcVisibleRange() {
  FirstVisibleIndex = LastVisibleIndex = -1;
  int N = Count();
  if (N == 0) return;
  const TChartValueList& L = *PositionValueList();
  TChartAxis* Axis = IsYMandatory() ? HorizChartAxis() : VertChartAxis();
  if (!ClipToAxisRange || L.Order() == loNone || !Axis) {
    FirstVisibleIndex = 0;
    LastVisibleIndex = N - 1;
    return;
  }
  const TRect& R = FParentChart->PlotRect;
  int NearEdge, FarEdge;
  if (IsYMandatory()) {
    NearEdge = Axis->Inverted() ? R.Right : R.Left;
    FarEdge = Axis->Inverted() ? R.Left : R.Right;
  } else {
    NearEdge = Axis->Inverted() ? R.Top : R.Bottom;
    FarEdge = Axis->Inverted() ? R.Bottom : R.Top;
  }
  double V0 = Axis->CalcPosPoint(NearEdge);
  int First = FirstAtOrAbove(L, 0, V0);
  if (First >= N) return;
  FirstVisibleIndex = First;
  double V1 = Axis->CalcPosPoint(FarEdge);
  // A NaN last value (a null point) takes the search, which never counts NaN as past the edge.
  if (L.Last() <= V1) {
    LastVisibleIndex = N - 1;
    return;
  }
  int Last = std::min(FirstAtOrAbove(L, First, V1), N - 1);
  // The point on the far edge is kept; the first one past it only for lines drawn to it.
  if (!KeepPointBeyondEdge && L.Value(Last) > V1) --Last;
  LastVisibleIndex = Last;
}

bool TChartSeries::IsFirstOfZOrder() const {
  if (!FActive) return false;
  if (!FParentChart) return true;
  for (TChartSeries* S : FParentChart->SeriesList()) {
    if (S == this) return true;
    if (S->Active() && S->ZOrder == ZOrder) return false;
  }
  return true;
}

void TChartSeries::CalcZOrder() {
  if (FParentChart && FParentChart->View3D()) {
    ++FParentChart->TopZOrder;
    ZOrder = FParentChart->TopZOrder;
  } else {
    ZOrder = 0;
  }
}

bool TChartSeries::DoSeriesClick(TChartSeries* Sender, int ValueIndex, TMouseButton Button, TShiftState Shift,
                                 int X, int Y) {
  if (FParentChart) FParentChart->SkipMouseAction = false;
  // A double click without a double-click handler is a click.
  const TSeriesClick* Handler = nullptr;
  if (Shift.Contains(ssDouble) && OnDblClick)
    Handler = &OnDblClick;
  else if (OnClick)
    Handler = &OnClick;
  if (!Handler) return false;
  // Set before the call: the handler may show a dialog, and the chart must not act on the mouse.
  // The chart and the handler are copied: the handler may free the series.
  TCustomAxisPanel* Chart = FParentChart;
  if (Chart) Chart->SkipMouseAction = true;
  TSeriesClick Call = *Handler;
  Call(Sender, ValueIndex, Button, Shift, X, Y);
  // A handler that clears the flag lets the press go on (to a zoom, for example).
  return Chart ? Chart->SkipMouseAction : true;
}

void TChartSeries::DrawLegend(int ValueIndex, const TRect& R) {
  if (ValueIndex == -1 && FColorEachPoint) return;
  TColor C = ValueIndex == -1 ? FSeriesColor : LegendItemColor(ValueIndex);
  if (C == clNone || !FParentChart) return;
  TColor Background = FParentChart->LegendColor;
  TBrushStyle FillStyle = bsSolid;
  PrepareLegendCanvas(ValueIndex, Background, FillStyle);
  if (Background == clDefaultColor) Background = FParentChart->LegendColor;
  if (Background == clDefaultColor) Background = FParentChart->Color();
  FParentChart->SetFillBrush(C, FillStyle, Background);
  DrawLegendShape(ValueIndex, R);
}

void TChartSeries::DrawLegendShape(int, const TRect& R) {
  if (!FParentChart) return;
  TVexCanvas3D* C = FParentChart->Canvas();
  C->Rectangle(R);
  if (C->Brush()->Color() == FParentChart->LegendColor) {
    // The symbol would vanish into the legend: outline it instead.
    if (FParentChart->LegendColor == clBlack) C->Pen()->SetColor(clWhite);
    C->Brush()->SetStyle(bsClear);
    C->Rectangle(R);
    C->Pen()->SetColor(clBlack);
  }
}

void TChartSeries::SwapValueIndex(int A, int B) {
  int N = Count();
  if (A < 0 || A >= N) ListIndexError(A);
  if (B < 0 || B >= N) ListIndexError(B);
  if (A == B) return;
  // Every column and the point's colour and label move together; the order of X is not kept.
  for (auto& L : FValueLists) L->SwapValues(A, B);
  if (!FPointColors.empty())
    std::swap(FPointColors[static_cast<size_t>(A)], FPointColors[static_cast<size_t>(B)]);
  if (!FPointLabels.empty())
    std::swap(FPointLabels[static_cast<size_t>(A)], FPointLabels[static_cast<size_t>(B)]);
  Repaint();
}

}  // namespace vex
