#include "series/FastLineSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <typeinfo>

#include "canvas/Geometry.h"
#include "engine/AxisPanel.h"
#include "platform/classes/Properties.h"
#include "platform/graphics/Canvas.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vex {

VEX_IMPLEMENT_CLASS(TFastLineSeries, TChartSeries)

void TFastLineSeries::PublishProperties(TPropertyBuilder<TFastLineSeries>& P) {
  using C = TFastLineSeries;
  P.Boolean("AutoRepaint", &C::AutoRepaint, &C::SetAutoRepaint, true);
  P.Enum("HorizAxis", &C::HorizAxis, &C::SetHorizAxis, aBottomAxis);
  P.Object("LinePen", &C::LinePen);
  P.Integer("SeriesColor", &C::SeriesColor, &C::SetSeriesColor, clDefaultColor, &ColorIdents()).NoDefault();
  P.Enum("VertAxis", &C::VertAxis, &C::SetVertAxis, aLeftAxis);
  P.Object("XValues", &C::XValues);
  P.Object("YValues", &C::YValues);
}

namespace {
// Forms and chart files create the series by its class name.
const bool FastLineClassRegistered = (RegisterClass(TFastLineSeries::StaticClass()), true);
}  // namespace

TFastLineSeries::TFastLineSeries(TComponent* AOwner) : TChartSeries(AOwner), FLinePen(CreateChartPen()) {
  // Lines reach the far edge of the chart, and a single-valued function result spans the source's
  // X range as a horizontal segment.
  KeepPointBeyondEdge = true;
  FunctionResultAsPoint = false;
}

TFastLineSeries::~TFastLineSeries() = default;

void TFastLineSeries::SetLinePen(const TChartPen& Value) {
  FLinePen->Assign(&Value);
  SetSeriesColor(FLinePen->Color());
}

void TFastLineSeries::SetSeriesColor(TColor Value) {
  bool Changed = SeriesColor() != Value;
  TChartSeries::SetSeriesColor(Value);
  if (FLinePen->Color() == Value) return;
  if (!Changed) {
    FLinePen->SetColor(Value);  // the pen's change handler repaints
    return;
  }
  // The series colour has asked for its repaint already: one request per change.
  TNotifyEvent Handler = std::move(FLinePen->OnChange);
  FLinePen->SetColor(Value);
  FLinePen->OnChange = std::move(Handler);
}

void TFastLineSeries::Assign(const TPersistent* Source) {
  if (auto* Other = dynamic_cast<const TFastLineSeries*>(Source)) {
    FLinePen->Assign(Other->FLinePen.get());
    FAutoRepaint = Other->FAutoRepaint;
  }
  TChartSeries::Assign(Source);
}

// ---- drawing ------------------------------------------------------------------------------------

void TFastLineSeries::PrepareCanvas() {
  TCustomAxisPanel* Chart = ParentChart();
  TVexCanvas3D* C = Chart->Canvas();
  C->Pen()->SetData(FLinePen->Data());
  Chart->AdjustPenForPrinter(*C->Pen());
  C->Pen()->SetColor(SeriesColor());
  C->Brush()->SetStyle(bsClear);
}

void TFastLineSeries::MoveTo(int X, int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  if (Chart->View3D())
    Chart->Canvas()->MoveTo3D(X, Y, DepthMiddle);
  else
    Chart->Canvas()->MoveTo(X, Y);
}

void TFastLineSeries::LineTo(int X, int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  if (Chart->View3D())
    Chart->Canvas()->LineTo3D(X, Y, DepthMiddle);
  else
    Chart->Canvas()->LineTo(X, Y);
}

namespace {

// Sets a flag for the life of a scope, on every path out of it.
class TFlagScope {
 public:
  explicit TFlagScope(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& FFlag;
};

}  // namespace

void TFastLineSeries::DrawAllValues() {
  if (!ParentChart()) return;
  PrepareCanvas();
  FLineBroken = false;
  TFlagScope OwnPass(FInOwnPass);
  if (!DrawAllValuesDirect()) TChartSeries::DrawAllValues();
}

namespace {

#if defined(__SSE2__)
inline __m128d Load(const double* P) {
  return _mm_loadu_pd(P);
}
#endif

// Whether Values[0 .. Count) never decrease (which a value that is not a number breaks).
bool Ascending(const double* Values, int Count) {
  int I = 1;
#if defined(__SSE2__)
  // Four comparisons a step, in two running results, so that the loop is not held up by its own
  // results.
  __m128d Fails = _mm_setzero_pd(), Fails2 = Fails;
  for (; I + 4 <= Count; I += 4) {
    Fails = _mm_or_pd(Fails, _mm_cmpnle_pd(Load(Values + I - 1), Load(Values + I)));
    Fails2 = _mm_or_pd(Fails2, _mm_cmpnle_pd(Load(Values + I + 1), Load(Values + I + 2)));
  }
  if (_mm_movemask_pd(_mm_or_pd(Fails, Fails2)) != 0) return false;
#endif
  for (; I < Count; ++I)
    if (!(Values[I - 1] <= Values[I])) return false;
  return true;
}

// The smallest and largest of Values[0 .. Count) times Multiplier; false when one of them is not
// finite.
bool FiniteExtremes(const double* Values, int Count, double Multiplier, double& Min, double& Max) {
  int I = 0;
  double Lo = Values[0] * Multiplier, Hi = Lo;
  bool Finite = true;
#if defined(__SSE2__)
  if (Count >= 4) {
    // Four values a step in two sets of running extremes, for the same reason.
    const __m128d Mul = _mm_set1_pd(Multiplier);
    __m128d L = _mm_set1_pd(Lo), H = L, L2 = L, H2 = L, Bad = _mm_setzero_pd();
    for (; I + 4 <= Count; I += 4) {
      const __m128d V = _mm_mul_pd(Load(Values + I), Mul), W = _mm_mul_pd(Load(Values + I + 2), Mul);
      // V - V is 0, or not a number for a value that is not finite.
      const __m128d D = _mm_sub_pd(V, V), E = _mm_sub_pd(W, W);
      Bad = _mm_or_pd(Bad, _mm_cmpunord_pd(D, E));
      L = _mm_min_pd(L, V);
      H = _mm_max_pd(H, V);
      L2 = _mm_min_pd(L2, W);
      H2 = _mm_max_pd(H2, W);
    }
    L = _mm_min_pd(L, L2);
    H = _mm_max_pd(H, H2);
    Finite = _mm_movemask_pd(Bad) == 0;
    Lo = std::min(_mm_cvtsd_f64(L), _mm_cvtsd_f64(_mm_unpackhi_pd(L, L)));
    Hi = std::max(_mm_cvtsd_f64(H), _mm_cvtsd_f64(_mm_unpackhi_pd(H, H)));
  }
#endif
  for (; I < Count; ++I) {
    const double V = Values[I] * Multiplier;
    Finite = Finite && std::isfinite(V);
    Lo = std::min(Lo, V);
    Hi = std::max(Hi, V);
  }
  Min = Lo;
  Max = Hi;
  return Finite;
}

// The visible points after the first, drawn as the point-by-point pass draws them onto a chart
// canvas that is the plain 3D canvas: positions a block at a time, and the points that leave
// their pixel handed to the device together (in 2D that is all a LineTo of the chart canvas does;
// in 3D each point is projected first). On a device that thins pixel columns, a dense column the
// line leaves is given as its first and last points and its extremes only, which the device would
// have kept of it anyway; the pass then reads each value once and converts a few per column.
class TDirectPass {
 public:
  TDirectPass(TFastLineSeries& S, TVexCanvas3D& Canvas, TCanvas& Device, const TAxisPixelMap& XMap,
              const TAxisPixelMap& YMap, int LastX, int LastY, bool Broken)
      : FCanvas(Canvas),
        FDevice(Device),
        FXMap(XMap),
        FYMap(YMap),
        FXs(S.XValues()->RawValues().data()),
        FYs(S.YValues()->RawValues().data()),
        FXMul(S.XValues()->Multiplier()),
        FYMul(S.YValues()->Multiplier()),
        FIs3D(S.ParentChart()->View3D()),
        FZ(S.DepthMiddle),
        FThin(!FIs3D && ThinsColumns(Device)),
        FLastX(LastX),
        FLastY(LastY),
        FBroken(Broken) {}

  void Run(int From, int To) {
    // The column the line ends in is drawn point by point: how the device draws its last row
    // depends on every point of it.
    const int FinalColumn = FXMap(FXs[To] * FXMul);
    for (int Start = From; Start <= To; Start += kBlock) {
      const int End = std::min(To + 1, Start + kBlock);
      if (FThin && DenseAscending(Start, End))
        Columns(Start, End, FinalColumn);
      else
        Points(Start, End);
    }
    Emit();
  }
  int LastX() const { return FLastX; }
  int LastY() const { return FLastY; }
  bool Broken() const { return FBroken; }

 private:
  static constexpr int kBlock = 4096;
  // Points per pixel column above which a column is given by its extremes.
  static constexpr int kDense = 8;

  double X(int I) const { return FXs[I] * FXMul; }
  double Y(int I) const { return FYs[I] * FYMul; }

  // Ascending finite X values with several points to a column on average.
  bool DenseAscending(int Start, int End) const {
    if (End - Start < 2 * kDense || !std::isfinite(X(Start)) || !std::isfinite(X(End - 1))) return false;
    int64_t Columns = std::abs(static_cast<int64_t>(FXMap(X(End - 1))) - FXMap(X(Start))) + 1;
    // With a finite first and last value, ascending values are all finite (and so are their
    // products with the multiplier, which lie between those of the ends).
    return Columns * kDense <= End - Start && Ascending(FXs + Start, End - Start);
  }

  // Points Start .. End-1, whose X values ascend: column by column.
  void Columns(int Start, int End, int FinalColumn) {
    for (int I = Start; I < End;) {
      const int Column = FXMap(X(I));
      const int RunEnd = ColumnEnd(I, End, Column);
      if (RunEnd - I < kDense || Column == FinalColumn)
        Points(I, RunEnd);
      else
        Extremes(I, RunEnd, Column);
      I = RunEnd;
    }
  }

  // The first index after I, below End, whose X is in another column than Column (End when none
  // is). Searched by doubling steps, then a bisection, as the columns of ascending values never
  // go back.
  int ColumnEnd(int I, int End, int Column) {
    // Evenly spaced values put as many points in each column as in the one before: try that first.
    const int Guess = I + FLastRun;
    if (FLastRun > 1 && Guess < End && FXMap(X(Guess - 1)) == Column && FXMap(X(Guess)) != Column)
      return Guess;
    const int Found = SearchColumnEnd(I, End, Column);
    if (Found < End) FLastRun = Found - I;
    return Found;
  }
  int SearchColumnEnd(int I, int End, int Column) const {
    int Low = I + 1, Step = 1;
    while (Low + Step < End && FXMap(X(Low + Step - 1)) == Column) {
      Low += Step;
      Step *= 2;
    }
    int High = std::min(End, Low + Step);
    while (Low < High) {
      int Mid = Low + (High - Low) / 2;
      if (FXMap(X(Mid)) == Column)
        Low = Mid + 1;
      else
        High = Mid;
    }
    return Low;
  }

  // A dense column the line leaves: its first and last points and its extremes.
  void Extremes(int Start, int End, int Column) {
    double Min, Max;
    if (!FiniteExtremes(FYs + Start, End - Start, FYMul, Min, Max)) {
      Points(Start, End);
      return;
    }
    const int Entry = FYMap(Y(Start)), Exit = FYMap(Y(End - 1));
    const int A = FYMap(Min), B = FYMap(Max);
    if (FBroken) {
      Emit();
      FCanvas.MoveTo(Column, Entry);
      FBroken = false;
    }
    Add({Column, Entry});
    Add({Column, std::min(A, B)});
    Add({Column, std::max(A, B)});
    Add({Column, Exit});
    FLastX = Column;
    FLastY = Exit;
  }

  // Points Start .. End-1 one by one, as DrawValue draws each: a point without a position breaks
  // the line, the next one is moved to, and a point on the pixel of the one before is skipped.
  void Points(int Start, int End) {
    int PX[kBlock], PY[kBlock];
    const int N = End - Start;
    // Both blocks are converted whatever the first one holds.
    const bool XFinite = FXMap.MapBlock(FXs + Start, FXMul, N, PX);
    const bool Finite = FYMap.MapBlock(FYs + Start, FYMul, N, PY) && XFinite;
    if (Finite && !FBroken && !FIs3D) {
      // The common case: the last point drawn is always the one before (a point on its pixel is
      // that pixel), so the comparison needs no branch.
      Reserve(N);
      for (int K = 0; K < N; ++K) {
        const int X = PX[K], Y = PY[K];
        FOut[FCount] = {X, Y};
        FCount += X != FLastX || Y != FLastY;
        FLastX = X;
        FLastY = Y;
      }
      return;
    }
    for (int K = 0; K < N; ++K) {
      const int X = PX[K], Y = PY[K];
      if (!Finite && (!std::isfinite(this->X(Start + K)) || !std::isfinite(this->Y(Start + K)))) {
        FBroken = true;
        continue;
      }
      if (FBroken) {
        Emit();
        if (FIs3D)
          FCanvas.MoveTo3D(X, Y, FZ);
        else
          FCanvas.MoveTo(X, Y);
        FBroken = false;
      } else {
        if (X == FLastX && Y == FLastY) continue;
        Add(FIs3D ? FCanvas.TVexCanvas3D::ProjectPoint(X, Y, FZ) : TPoint{X, Y});
      }
      FLastX = X;
      FLastY = Y;
    }
  }

  void Add(TPoint P) {
    Reserve(1);
    FOut[FCount++] = P;
  }
  // Room for N more points, handing the ones held to the device first when needed.
  void Reserve(int N) {
    if (FCount + N > kBlock) Emit();
  }
  void Emit() {
    if (FCount > 0) PolylineTo(FDevice, std::span<const TPoint>(FOut, static_cast<size_t>(FCount)));
    FCount = 0;
  }

  TVexCanvas3D& FCanvas;
  TCanvas& FDevice;
  const TAxisPixelMap FXMap, FYMap;
  const double *FXs, *FYs;
  const double FXMul, FYMul;
  const bool FIs3D;
  const int FZ;
  const bool FThin;
  int FLastX, FLastY;  // pixels
  bool FBroken;
  int FLastRun = 0;  // points in the last column found whole
  TPoint FOut[kBlock];
  int FCount = 0;
};

}  // namespace

bool TFastLineSeries::DrawAllValuesDirect() {
  // This pass stands for DrawValue, the position and value reading of this class and the line
  // operations of the chart canvas itself: a class that overrides any of them (a canvas that
  // observes the drawing, say) is served point by point.
  if (!IsExactClass()) return false;
  TCustomAxisPanel* Chart = ParentChart();
  TVexCanvas3D* Canvas = Chart->Canvas();
  if (typeid(*Canvas) != typeid(TVexCanvas3D)) return false;
  TCanvas* Device = Canvas->ReferenceCanvas();
  const TChartAxis* HAxis = HorizChartAxis();
  const TChartAxis* VAxis = VertChartAxis();
  if (!Device || !HAxis || !VAxis) return false;
  const int First = FirstVisibleIndex, Last = std::min(LastVisibleIndex, Count() - 1);
  if (First < 0 || Last < First) return true;
  DrawValue(First);
  if (Last == First) return true;
  auto Pass = std::make_unique<TDirectPass>(*this, *Canvas, *Device, HAxis->PixelMap(), VAxis->PixelMap(),
                                            FLastX, FLastY, FLineBroken);
  Pass->Run(First + 1, Last);
  FLastX = Pass->LastX();
  FLastY = Pass->LastY();
  FLineBroken = Pass->Broken();
  return true;
}

namespace {

bool HasPosition(const TChartSeries& S, int ValueIndex) {
  return std::isfinite(S.GetxValue(ValueIndex)) && std::isfinite(S.GetyValue(ValueIndex));
}

}  // namespace

bool TFastLineSeries::PointPosition(int ValueIndex, int& X, int& Y) const {
  if (!HasPosition(*this, ValueIndex)) return false;
  X = CalcXPos(ValueIndex);
  Y = CalcYPos(ValueIndex);
  return true;
}

void TFastLineSeries::DrawValue(int ValueIndex) {
  if (!ParentChart()) return;
  int X, Y;
  // A value that is not a number has no place on the axes: the line stops before it and starts
  // again at the next point, instead of running to the axis' edge and back.
  if (!PointPosition(ValueIndex, X, Y)) {
    FLineBroken = true;
    return;
  }
  DrawValueAt(ValueIndex, X, Y);
}

void TFastLineSeries::DrawValueAt(int ValueIndex, int X, int Y) {
  TCustomAxisPanel* Chart = ParentChart();
  bool First = ValueIndex == FirstVisibleIndex;
  if (!FInOwnPass) {
    // Called on its own (series sharing a depth slot are drawn value by value, in turn with the
    // others): the canvas pen and position may be another series'.
    PrepareCanvas();
    if (!First && !FLineBroken) MoveTo(FLastX, FLastY);
  }
  int PX, PY;
  if (First) {
    if (ValueIndex > 0 && PointPosition(ValueIndex - 1, PX, PY)) {
      // Scrolled data: the line enters the chart from the point before the first visible one.
      if (Chart->View3D())
        Chart->Canvas()->LineAtDepth(PX, PY, X, Y, DepthMiddle);
      else
        Chart->Canvas()->Line(PX, PY, X, Y);
    } else {
      MoveTo(X, Y);
    }
  } else if (FLineBroken) {
    MoveTo(X, Y);
  } else {
    // Consecutive points on one pixel make one line, not several.
    if (X == FLastX && Y == FLastY) return;
    LineTo(X, Y);
  }
  FLineBroken = false;
  FLastX = X;
  FLastY = Y;
}

bool TFastLineSeries::IsExactClass() const {
  // Type names are compared as strings across shared libraries: asked once, the answer kept (an
  // object's class never changes after construction).
  if (FExactClass < 0) FExactClass = typeid(*this) == typeid(TFastLineSeries) ? 1 : 0;
  return FExactClass == 1;
}

void TFastLineSeries::NotifyNewValue(TChartSeries* Sender, int ValueIndex) {
  if (FAutoRepaint) {
    TChartSeries::NotifyNewValue(Sender, ValueIndex);
    return;
  }
  // Without a repaint the handlers and dependents still hear of every point.
  if (OnAfterAdd) OnAfterAdd(Sender, ValueIndex);
  NotifyDependents(dnAdd, ValueIndex);
  // Only the new segment is drawn, onto the canvas as the last drawing left it: nothing to draw
  // on for a series that is hidden, outside a chart, or still being read.
  TCustomAxisPanel* Chart = ParentChart();
  if (!Active() || !Chart || IsLoading() || Chart->IsLoading() || !Chart->Canvas()->ReferenceCanvas()) return;
  const int Previous = std::max(0, ValueIndex - 1);
  int PX = 0, PY = 0, X = 0, Y = 0;
  bool HasPrevious, HasNew;
  if (IsExactClass()) {
    // Both points with one conversion set per axis, as this class reads and places its points.
    const TChartAxis* H = HorizChartAxis();
    const TChartAxis* V = VertChartAxis();
    const TAxisPixelMap XMap = H ? H->PixelMap() : TAxisPixelMap::Fixed(0);
    const TAxisPixelMap YMap = V ? V->PixelMap() : TAxisPixelMap::Fixed(0);
    auto Place = [&](int I, int& AtX, int& AtY) {
      const double XV = XValues()->Value(I), YV = YValues()->Value(I);
      AtX = XMap(XV);
      AtY = YMap(YV);
      return std::isfinite(XV) && std::isfinite(YV);
    };
    HasPrevious = Place(Previous, PX, PY);
    HasNew = Place(ValueIndex, X, Y);
  } else {
    HasPrevious = PointPosition(Previous, PX, PY);
    HasNew = true;
  }
  Chart->Canvas()->Pen()->SetData(FLinePen->Data());
  if (HasPrevious)
    MoveTo(PX, PY);
  else
    FLineBroken = true;
  {
    TFlagScope OwnPass(FInOwnPass);
    if (!IsExactClass())
      DrawValue(ValueIndex);
    else if (HasNew)
      DrawValueAt(ValueIndex, X, Y);
    else
      FLineBroken = true;
  }
  // For a chart on screen the last drawing leaves the canvas on the control's own picture. Taking
  // the control's canvas outside a paint asks its window to show that picture again (a copy, not a
  // repaint of the chart), so that the segment appears at once. A chart without a window has
  // nothing to show.
  if (Chart->HandleAllocated()) static_cast<void>(Chart->ControlCanvas());
}

void TFastLineSeries::DrawLegendShape(int, const TRect& R) {
  if (!ParentChart()) return;
  PrepareCanvas();
  ParentChart()->Canvas()->HorizLine2D(R.Left, R.Right, (R.Top + R.Bottom) / 2);
}

int TFastLineSeries::Clicked(int X, int Y) {
  if (FirstVisibleIndex < 0 || LastVisibleIndex < 0) return -1;
  // The visible range is the last drawing's; the data may have shrunk since.
  int Last = std::min(LastVisibleIndex, Count() - 1);
  TPoint Previous;
  bool HasPrevious = false;
  for (int I = FirstVisibleIndex; I <= Last; ++I) {
    if (!HasPosition(*this, I)) {
      HasPrevious = false;
      continue;
    }
    TPoint P{CalcXPos(I), CalcYPos(I)};
    if (P.X == X && P.Y == Y) return I;
    if (HasPrevious && I > FirstVisibleIndex && IsPointNearSegment({X, Y}, Previous.X, Previous.Y, P.X, P.Y))
      return I - 1;
    Previous = P;
    HasPrevious = true;
  }
  return -1;
}

void TFastLineSeries::DrawMark(int ValueIndex, const std::string& Text, TSeriesMarkPosition& Position) {
  Position.ArrowEnd.Y -= Marks()->ArrowLength();
  Position.BoxTopLeft.Y -= Marks()->ArrowLength();
  TChartSeries::DrawMark(ValueIndex, Text, Position);
}

}  // namespace vex
