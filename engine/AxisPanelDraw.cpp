// The draw pipeline of the axis panel: every picture of a chart runs these steps in this order.
#include <algorithm>

#include "canvas/CanvasGuards.h"
#include "engine/AxisPanel.h"

namespace vex {

bool AxesUnderSeries = true;

void TCustomAxisPanel::DrawContents(const TRect& Bounds) {
  // The canvas is left at rest after every picture, also after one that a step ends early (a host's
  // handler that throws): the next picture starts from the same pen, brush and font either way.
  TScopeExit AtRest([this] { Canvas()->ResetCanvasState(); });
  TDrawingScope Drawing(*this);
  DrawBackground(Bounds);
  for (TChartSeries* S : FSeriesList)
    if (S->Active()) S->DoBeforeDrawChart();
  DrawTitleFootLegend();
  CalcSeriesZOrder();
  LayoutAxesRect();
  PlaceSeriesSlots();
  ReserveSeriesMargins();
  Canvas()->PlaceProjection(DepthWidth, PictureBounds, PlotRect);
  DrawChartWalls();
  if (FAxisVisible && AxesUnderSeries) DrawAxes();
  if (OnBeforeDrawSeries) OnBeforeDrawSeries(this);
  for (TChartSeries* S : FSeriesList)
    if (S->Active()) DrawSeries(S);
  if (FAxisVisible && !AxesUnderSeries) DrawAxes();
  if (Zoom().IsActive) DrawZoomFrame();
  AtRest.Run();
  if (OnAfterDraw) OnAfterDraw(this);
}

void TCustomAxisPanel::CalcSeriesZOrder() {
  TopZOrder = 0;
  bool Stacked = View3D() && UseZOrder;
  if (Stacked) {
    TopZOrder = -1;
    for (TChartSeries* S : FSeriesList)
      if (S->Active()) S->CalcZOrder();
  }
  // The first series of the list lies deepest, the last one at the front.
  for (TChartSeries* S : FSeriesList)
    if (S->Active()) S->ZOrder = Stacked ? TopZOrder - S->ZOrder : 0;
}

void TCustomAxisPanel::LayoutAxes(int BackWallSize) {
  for (TCustomChartAxis* A : FAllAxes) A->UpdateRange();
  if (View3D()) {
    double Factor = View3DOptions()->Orthogonal() ? 0.001 : 0.002;
    SeriesDepth = RoundInt(PlotWidth * FChart3DPercent * Factor);
    int Slots = UseZOrder ? std::max(1, TopZOrder + 1) : 1;
    DepthWidth = DepthHeight = Slots * SeriesDepth;
  } else {
    SeriesDepth = DepthWidth = DepthHeight = 0;
  }
  if (View3D() && View3DOptions()->Orthogonal()) {
    // The projected back plane must stay inside the picture.
    int Wall = FView3DWalls ? BackWallSize : 0;
    PlotRect.Right -= Wall + DepthWidth;
    PlotRect.Top += Wall + DepthHeight;
    NormalizePlotRect();
  }
  // An axis measures its widest value label at the step its length allows, so each axis needs a
  // length before it reserves its room, and the room taken decides the lengths. A first pass
  // reserves with the lengths of the whole plot area and a second one with the lengths the first
  // gave: the layout then depends on nothing left over from an earlier picture (the length of a
  // chart that was never drawn is 0, which once made its first picture's labels wider).
  const TRect Whole = PlotRect;
  auto Reserve = [&] {
    TRect Current = Whole;
    for (TCustomChartAxis* A : FAllAxes) {
      if (!AxisShown(A)) continue;
      TRect Reduced = Current;
      A->ReserveSpace(Reduced);
      TRect Both{std::max(Current.Left, Reduced.Left), std::max(Current.Top, Reduced.Top),
                 std::min(Current.Right, Reduced.Right), std::min(Current.Bottom, Reduced.Bottom)};
      // An axis that would leave no room at all gets none of it.
      if (!Both.IsEmpty()) Current = Both;
    }
    PlotRect = Current;
    NormalizePlotRect();
    for (TCustomChartAxis* A : FAllAxes) A->CalcPixelRange();
  };
  for (TCustomChartAxis* A : FAllAxes) A->CalcPixelRange();
  Reserve();
  Reserve();
  // Headroom is counted in label steps, which need the axes' lengths; the labels of a widened
  // range may be wider, so their room is reserved once more.
  bool Widened = false;
  for (TCustomChartAxis* A : FAllAxes) Widened = A->ApplyHeadroom() || Widened;
  if (Widened) Reserve();
}

void TCustomAxisPanel::PlaceSeriesSlots() {
  for (TChartSeries* S : FSeriesList) {
    if (!S->Active()) continue;
    S->DepthStart = SeriesDepth * S->ZOrder;
    S->DepthEnd = S->DepthStart + SeriesDepth;
    S->DepthMiddle = (S->DepthStart + S->DepthEnd) / 2;
    S->Marks()->DepthPosition = S->DepthMiddle;
  }
}

bool TCustomAxisPanel::ClippingAllowed() const {
  bool Metafile = Canvas()->DrawingToMetafile;
  if (!Printing && !Metafile) return true;
  if (Printing) return ClipOnPrinter;
  return ClipOnMetafile;
}

void TCustomAxisPanel::DrawAxes() {
  if (OnBeforeDrawAxes) OnBeforeDrawAxes(this);
  for (TCustomChartAxis* A : FAllAxes)
    if (AxisShown(A)) A->DrawAxis();
}

void TCustomAxisPanel::DrawSeriesMarks(TChartSeries* S) {
  if (!S->Marks()->Visible()) return;
  TClipGuard Clip(*Canvas(), PlotRect, 0, DepthWidth, S->Marks()->Clip() && ClippingAllowed());
  S->DrawAllMarks();
}

void TCustomAxisPanel::DrawSeries(TChartSeries* S) {
  bool Clip = FClipPoints && ClippingAllowed();
  if (!View3D() || !S->MoreSameZOrder()) {
    S->CalcVisibleRange();
    if (S->FirstVisibleIndex < 0) return;
    S->DoBeforeDrawValues();
    {
      TClipGuard Clipped(*Canvas(), PlotRect, 0, DepthWidth, Clip);
      S->DrawAllValues();
    }
    DrawSeriesMarks(S);
    S->DoAfterDrawValues();
    return;
  }
  // Series sharing one depth slot are drawn value by value, so that nearer values cover farther
  // ones; the later members of the group are drawn here with the first.
  if (!S->IsFirstOfZOrder()) return;
  auto From = std::find(FSeriesList.begin(), FSeriesList.end(), S);
  std::vector<TChartSeries*> Group;
  for (auto It = From; It != FSeriesList.end(); ++It)
    if ((*It)->Active() && (*It)->ZOrder == S->ZOrder) Group.push_back(*It);
  int First = -1, Last = -1;
  std::vector<TChartSeries*> Visible;
  for (TChartSeries* M : Group) {
    M->CalcVisibleRange();
    if (M->FirstVisibleIndex < 0) continue;
    // The group's range covers every member's: each member's earlier points are kept.
    First = First < 0 ? M->FirstVisibleIndex : std::min(First, M->FirstVisibleIndex);
    Last = std::max(Last, M->LastVisibleIndex);
    M->DoBeforeDrawValues();
    Visible.push_back(M);
  }
  if (Visible.empty()) return;
  auto DrawAt = [&](int V) {
    auto Member = [&](TChartSeries* M) {
      if (V < M->Count() && V >= M->FirstVisibleIndex && V <= M->LastVisibleIndex) M->DrawValue(V);
    };
    if (S->DrawSeriesForward(V))
      std::for_each(Visible.begin(), Visible.end(), Member);
    else
      std::for_each(Visible.rbegin(), Visible.rend(), Member);
  };
  {
    TClipGuard Clipped(*Canvas(), PlotRect, 0, DepthWidth, Clip);
    if (First >= 0 && Last >= First) {
      if (S->DrawValuesForward())
        for (int V = First; V <= Last; ++V) DrawAt(V);
      else
        for (int V = Last; V >= First; --V) DrawAt(V);
    }
  }
  for (TChartSeries* M : Visible) {
    DrawSeriesMarks(M);
    M->DoAfterDrawValues();
  }
}

}  // namespace vex
