// The chart: construction, published properties, and the chart's steps of the draw pipeline —
// background with gradient and picture, title and foot, legend, walls, layout and series margins.
#include "chart/Chart.h"

#include <algorithm>

#include "canvas/CanvasGuards.h"
#include "panel/ChartFont.h"
#include "platform/classes/Component.h"
#include "platform/classes/Properties.h"

namespace vex {

// The names stand in the order of the enumerators in Chart.h; a new enumerator needs its name at
// the same position.
VEX_DEFINE_ENUM(TPanningMode, "pmNone", "pmHorizontal", "pmVertical", "pmBoth")
VEX_DEFINE_ENUM(TVexBackImageMode, "pbmStretch", "pbmTile", "pbmCenter")

VEX_IMPLEMENT_CLASS_NOPROPS(TCustomChart, TCustomAxisPanel)
VEX_IMPLEMENT_CLASS(TChart, TCustomChart)

void TChart::PublishProperties(TPropertyBuilder<TChart>& P) {
  using C = TChart;
  // The defaults given here repeat the member initialisers in Chart.h and have to change with
  // them.
  P.Enum("AllowPanning", &C::AllowPanning, &C::SetAllowPanning, pmBoth);
  P.Boolean("AllowZoom", &C::AllowZoom, &C::SetAllowZoom, true);
  P.Boolean("AnimatedZoom", &C::AnimatedZoom, &C::SetAnimatedZoom, false);
  P.Integer("AnimatedZoomSteps", &C::AnimatedZoomSteps, &C::SetAnimatedZoomSteps, 8);
  // BackColor has no field of its own: it reads and sets the colour of the back wall, which is
  // also published whole as BackWall. Frame is likewise the back wall's pen.
  P.Integer("BackColor", &C::BackColor, &C::SetBackColor, clDefaultColor, &ColorIdents());
  P.Object("BackImage", &C::BackImage);
  P.Boolean("BackImageInside", &C::BackImageInside, &C::SetBackImageInside, false);
  P.Enum("BackImageMode", &C::BackImageMode, &C::SetBackImageMode, pbmStretch);
  P.Object("BackWall", &C::BackWall);
  P.Object("BottomWall", &C::BottomWall);
  P.Object("Foot", &C::Foot);
  P.Object("Frame", &C::Frame);
  P.Object("Gradient", &C::Gradient);
  P.Object("LeftWall", &C::LeftWall);
  P.Object("Legend", &C::Legend);
  P.Object("Title", &C::Title);
}

namespace {
// TChart is created by name when forms and chart files are read.
const bool ChartClassRegistered = (RegisterClass(TChart::StaticClass()), true);
}  // namespace

// ---- life cycle ---------------------------------------------------------------------------------

TCustomChart::TCustomChart(TComponent* AOwner) : TCustomAxisPanel(AOwner) {
  // Off until every part exists, since the setters called below can ask for a repaint while later
  // parts are still null.
  AutoRepaint = false;
  FTitle = std::make_unique<TChartTitle>(this);
  FFoot = std::make_unique<TChartTitle>(this);
  // Needs the title and the foot, so it follows their creation. It puts back the AutoRepaint it
  // found, which is still false here.
  ApplyDesignLook();
  FGradient = std::make_unique<TChartGradient>(this);
  FBackWall = std::make_unique<TChartWall>(this, clDefaultColor);
  // The back wall starts unfilled; SetBackColor is what turns its brush solid.
  FBackWall->Brush()->SetStyle(bsClear);
  FLeftWall = std::make_unique<TChartWall>(this, ColorValue(0x0080FFFF));
  FLegend = std::make_unique<TChartLegend>(this);
  FBottomWall = std::make_unique<TChartWall>(this, clWhite);
  FBackImage = std::make_unique<TPicture>();
  FBackImage->OnChange = [this](TObject*) { Invalidate(); };
  SkipMouseAction = false;
  FAxisScalesSaved = false;
  AutoRepaint = true;
}

TChart::TChart(TComponent* AOwner) : TCustomChart(AOwner) {
  // Virtual calls made in the base constructor still resolve to TCustomChart, so the look is
  // applied again now that the object is a TChart and the title can show that name.
  ApplyDesignLook();
}

void TCustomChart::ApplyDesignLook() {
  TComponent* O = Owner();
  if (!O || !O->IsDesigning()) return;
  // The foot's look is then its default, and so not stored.
  bool Repaint = AutoRepaint;
  // Several settings change in a row, so repainting is held back and the caller's state restored
  // afterwards, whether it was on or off.
  AutoRepaint = false;
  FTitle->SetText({ClassName()});
  FFoot->Font()->SetColor(clRed);
  FFoot->Font()->SetSize(ChartFontSize());
  FFoot->Font()->SetStyle(TFontStyles{fsItalic});
  FFoot->DefaultFontColor = clRed;
  FFoot->DefaultFontStyle = TFontStyles{fsItalic};
  AutoRepaint = Repaint;
}

TCustomChart::~TCustomChart() {
  // Keeps the parts from asking for repaints while they are released. They go in a fixed order
  // here, before the destructor of the axis panel base runs.
  AutoRepaint = false;
  FTitle.reset();
  FFoot.reset();
  FBackWall.reset();
  FLeftWall.reset();
  FBottomWall.reset();
  FLegend.reset();
  FGradient.reset();
  FBackImage.reset();
}

// ---- properties ---------------------------------------------------------------------------------

void TCustomChart::SetBackColor(TColor Value) {
  // Passing clDefaultColor still gives an unfilled wall, because PrepareWall treats that colour
  // with a solid brush as never chosen.
  FBackWall->SetColor(Value);
  FBackWall->Brush()->SetStyle(bsSolid);
}

void TCustomChart::SetBackImageMode(TVexBackImageMode Value) {
  if (SetField(FBackImageMode, Value)) Invalidate();
}

// ---- operations ---------------------------------------------------------------------------------

void TCustomChart::SwapSeries(int Index1, int Index2) {
  TChartSeries* A = GetSeries(Index1);
  TChartSeries* B = GetSeries(Index2);
  // Two equal indexes give the same series, and there is nothing to exchange or repaint.
  if (A == B) return;
  ExchangeSeries(Index1, Index2);
  // Component order is exchanged only within one shared owner; series without an owner, or with
  // different ones, change places in the chart's list alone.
  if (A->Owner() && A->Owner() == B->Owner()) {
    // Moving the earlier one first leaves the components between them where they were.
    TChartSeries* First = A->ComponentIndex() < B->ComponentIndex() ? A : B;
    TChartSeries* Second = First == A ? B : A;
    // Both indexes are read before either move, as the first move shifts the second series. With
    // indexes 2 and 5, First goes to 5, which slides Second down to 4; moving Second to 2 then
    // pushes the components between them back to 3 and 4.
    int I1 = First->ComponentIndex(), I2 = Second->ComponentIndex();
    First->SetComponentIndex(I2);
    Second->SetComponentIndex(I1);
  }
  Invalidate();
}

void TCustomChart::Assign(const TPersistent* Source) {
  // A null source, or one that is not a chart, skips the chart's own parts but is still passed to
  // the base class below.
  if (auto* C = dynamic_cast<const TCustomChart*>(Source)) {
    FBackWall->Assign(C->FBackWall.get());
    FBottomWall->Assign(C->FBottomWall.get());
    FGradient->Assign(C->FGradient.get());
    FLeftWall->Assign(C->FLeftWall.get());
    FLegend->Assign(C->FLegend.get());
    FAllowPanning = C->FAllowPanning;
    FAllowZoom = C->FAllowZoom;
    SetAnimatedZoom(C->FAnimatedZoom);
    SetAnimatedZoomSteps(C->FAnimatedZoomSteps);
    FFoot->Assign(C->FFoot.get());
    FTitle->Assign(C->FTitle.get());
  }
  TCustomAxisPanel::Assign(Source);
}

void TCustomChart::PageForward() {
  // Pages count from 1, and a MaxPointsPerPage of 0 means no paging. With three pages, repeated
  // calls stop at page 3, as PageBack stops at page 1.
  if (MaxPointsPerPage() > 0 && Page() < PageCount()) SetPage(Page() + 1);
}

void TCustomChart::PageBack() {
  if (MaxPointsPerPage() > 0 && Page() > 1) SetPage(Page() - 1);
}

std::string TCustomChart::AxisDisplayName(const TCustomChartAxis* Axis) const {
  if (!Axis) return {};
  if (!Axis->Title()->Caption().empty()) return Axis->Title()->Caption();
  // Tested before the sides, or the depth axis would be named after one of them. Any further axis
  // without a caption gets the name of the side it stands on.
  if (Axis == DepthAxis()) return "Depth Axis";
  if (Axis->IsHorizontal()) return Axis->IsOtherSide() ? "Top Axis" : "Bottom Axis";
  return Axis->IsOtherSide() ? "Right Axis" : "Left Axis";
}

TBrushStyle TCustomChart::PointPattern(int Index) {
  static constexpr TBrushStyle Patterns[] = {bsHorizontal, bsVertical, bsFDiagonal,
                                             bsBDiagonal,  bsCross,    bsDiagCross};
  // The patterns repeat after six points, so index 8 gives entry 2, bsFDiagonal. The divisor has
  // to match the length of the table.
  return Patterns[std::abs(Index) % 6];
}

bool TCustomChart::IsUnusedSeriesColor(TColor AColor, bool CheckBackground) const {
  // Inactive series count too, so a hidden series keeps its colour reserved.
  for (TChartSeries* S : SeriesList())
    if (S->SeriesColor() == AColor) return false;
  if (CheckBackground && (AColor == Color() || AColor == BackColor())) return false;
  return true;
}

std::string TCustomChart::MarkLegendText(const TChartSeries* Series, int ValueIndex) const {
  if (!Series) return {};
  return FLegend->LegendValueText(Series, ValueIndex);
}

int TCustomChart::AxisWallSize(const TCustomChartAxis* Axis) const {
  if (!WallsShown()) return 0;
  // Only the left and bottom axes have a wall along them; the others get 0, as do all axes in 2D
  // or with the walls turned off.
  if (Axis == LeftAxis()) return FLeftWall->Size();
  if (Axis == BottomAxis()) return FBottomWall->Size();
  return 0;
}

void TCustomChart::ListValueSourceChoices(const TChartValueList* ValueList,
                                          const std::function<void(const std::string&)>& Proc) const {
  if (!ValueList || !ValueList->Owner() || !Proc) return;
  // Only another series can offer value lists. A missing data source, or one of another kind,
  // fails the cast and offers nothing.
  auto* Source = dynamic_cast<TChartSeries*>(ValueList->Owner()->DataSource());
  if (!Source) return;
  for (const auto& L : Source->ValueLists()) Proc(L->Name());
}

// ---- background ---------------------------------------------------------------------------------

namespace {
// Which colour each direction hands the canvas first. The canvas puts its first colour at the edge
// the direction names first, so the four edge directions pass the start colour first and keep the
// direction's meaning (gdBottomTop: StartColor at the bottom). The centre and corner directions
// blend from the end colour outward from their origin.
bool StartColorFirst(TGradientDirection D) {
  switch (D) {
    case gdTopBottom:
    case gdBottomTop:
    case gdLeftRight:
    case gdRightLeft:
      return true;
    case gdFromCenter:
    case gdFromTopLeft:
    case gdFromBottomLeft:
      return false;
  }
  return true;
}
}  // namespace

void TCustomChart::FillBackground(const TRect& R) {
  TVexCanvas3D& C = *Canvas();
  if (FGradient->Visible()) {
    TColor S = FGradient->StartColor(), E = FGradient->EndColor();
    if (StartColorFirst(FGradient->Direction()))
      C.FillGradient(R, S, FGradient->Direction(), E);
    else
      C.FillGradient(R, E, FGradient->Direction(), S);
    return;
  }
  // This test comes after the gradient, so a visible gradient is printed even without
  // PrintChartBackground; only the plain colour is left out.
  if (Printing && !PrintChartBackground) return;
  C.Brush()->SetData({Color(), bsSolid});
  C.FillRect(R);
}

void TCustomChart::DrawBackground(const TRect& R) {
  FillBackground(R);
  // Drawn over the fill and under the bevels. A picture meant for the inside waits for
  // DrawChartWalls, which places it on the back wall.
  if (!FBackImage->Empty() && !FBackImageInside) DrawBackImage(R, 0);
  if (Printing && !PrintChartBackground) return;
  TVexCanvas3D& C = *Canvas();
  // Keeps the pen's colour but resets width, style and mode, so that what was drawn before does
  // not alter the bevels.
  C.Pen()->SetData({C.Pen()->Color(), 1, psSolid, pmCopy});
  C.Brush()->SetStyle(bsClear);
  DrawBevels(R);
}

void TCustomChart::DrawBackImage(const TRect& R, int Z) {
  if (FBackImage->Empty()) return;
  // Once the view is rotated, the back wall is in general no longer an upright rectangle, which is
  // all the drawing below can fill.
  if (Z != 0 && View3D() && !View3DOptions()->Orthogonal()) return;
  TVexCanvas3D& C = *Canvas();
  const TGraphic& G = *FBackImage->Graphic();
  TRect Q = R;
  auto Project = [&] {
    if (Z <= 0) return;
    // Two opposite corners are enough because the views that get this far keep the rectangle
    // upright. At depth 0 the rectangle is used as given.
    TPoint A = C.ProjectPoint(Q.Left, Q.Top, Z), B = C.ProjectPoint(Q.Right, Q.Bottom, Z);
    Q = {A.X, A.Y, B.X, B.Y};
  };
  if (FBackImageMode == pbmStretch) {
    Project();
    // Inside the back wall the picture leaves the wall's top line visible.
    if (!View3D()) ++Q.Top;
    C.StretchDraw(Q, G);
    return;
  }
  TClipGuard Clip(C, R, 0, DepthWidth, Z > 0 && ((Printing && ClipOnPrinter) || ClipOnMetafile));
  Project();
  if (FBackImageMode == pbmTile) {
    int W = G.Width(), H = G.Height();
    // Tiles start at the top left of Q and the last ones may reach past its edge: a width of 250
    // with tiles of 100 takes three columns, at 0, 100 and 200. An empty graphic is skipped, as
    // steps of zero would never end the loops.
    if (W > 0 && H > 0)
      for (int J = 0; J * H < Q.Height(); ++J)
        for (int I = 0; I * W < Q.Width(); ++I) C.DrawGraphic(Q.Left + I * W, Q.Top + J * H, G);
  } else {
    FillBackground(Q);
    // A picture smaller than Q leaves an equal border on opposite sides, showing the background
    // just filled: 100 pixels in 300 start at 100. A larger one gets a negative offset and
    // overhangs equally.
    C.DrawGraphic(Q.Left + (Q.Width() - G.Width()) / 2, Q.Top + (Q.Height() - G.Height()) / 2, G);
  }
}

// ---- title, foot and legend ---------------------------------------------------------------------

void TCustomChart::DrawTitle(TChartTitle& T, bool IsTitle) {
  TVexCanvas3D& C = *Canvas();
  TRect& R = PlotRect;
  AssignCanvasFont(*T.Font());
  const int FH = C.FontHeight();
  const int N = static_cast<int>(T.Text().size());

  C.Brush()->SetData(T.Brush()->Data());
  if (T.Brush()->Color() == clDefaultColor) C.Brush()->SetStyle(bsClear);
  // A frame in the default colour counts as no frame: it is not drawn and takes no room.
  const bool Framed = T.Frame()->Visible() && T.Frame()->Color() != clDefaultColor;
  const int W = Framed ? T.Frame()->Width() : 0;

  // The text area spans the plot width less the frame. Its height follows from the line count,
  // measured down from the top for the title and up from the bottom for the foot.
  TRect Text{R.Left + W, 0, R.Right - W, 0};
  if (IsTitle) {
    Text.Top = R.Top + W;
    Text.Bottom = Text.Top + N * FH;
  } else {
    Text.Bottom = R.Bottom - W;
    Text.Top = Text.Bottom - N * FH;
  }
  TRect Box = Text;
  if (Framed) {
    C.AssignVisiblePen(*T.Frame());
    int P = C.Pen()->Width();
    // The box lies one pen width outside the text area, so the outline does not run through the
    // letters.
    Box = {Box.Left - P, Box.Top - P, Box.Right + P, Box.Bottom + P};
    if (T.AdjustFrame()) {
      int Widest = 0;
      for (const std::string& L : T.Text()) Widest = std::max(Widest, C.TextWidth(L));
      int Width = 2 * W + Widest;
      switch (T.Alignment()) {
        case taLeftJustify:
          Box.Right = Box.Left + Width;
          break;
        case taRightJustify:
          Box.Left = Box.Right - Width;
          break;
        case taCenter: {
          // H is half the final width. With a frame of 2 and a widest line of 100, Width is 104
          // and H is 4 + 52 = 56, so a centred box is 112 wide, while the left and right cases use
          // 104.
          int M = (Box.Left + Box.Right) / 2, H = 2 * W + Width / 2;
          Box.Left = M - H;
          Box.Right = M + H;
          break;
        }
      }
    }
    C.Rectangle(Box);
  }
  // Keeps the rectangle as drawn, frame included. Without a frame it is the text area, as wide as
  // the plot and not just the words.
  T.TitleRect = Box;

  // Text has to leave the box or background behind it visible, so neither the text background nor
  // the brush may fill.
  C.SetBackMode(TRANSPARENT);
  C.Brush()->SetStyle(bsClear);
  for (int I = 0; I < N; ++I) {
    const std::string& L = T.Text()[static_cast<size_t>(I)];
    int LW = C.TextWidth(L);
    int X = T.Alignment() == taLeftJustify    ? Text.Left
            : T.Alignment() == taRightJustify ? Text.Right - LW
                                              : (Text.Left + Text.Right) / 2 - LW / 2;
    int Y = IsTitle ? Text.Top + I * FH : Text.Bottom - (N - I) * FH;
    C.TextOut(X, Y, L);
  }

  // Two lines of 15 pixels with a frame of 2 take 30 + 4 + 5 = 39, the 5 being a gap to the plot.
  // An unframed block without lines takes nothing and leaves the plot where it was.
  int Taken = N * FH + (Framed ? 2 * W : 0) + (N > 0 ? 5 : 0);
  if (IsTitle)
    R.Top = Text.Top + Taken;
  else
    R.Bottom = Text.Bottom - Taken;
  NormalizePlotRect();
}

void TCustomChart::DrawTitleFootLegend() {
  // Titles and legend lie flat on the chart, so the 3D projection is suspended until this function
  // returns.
  TSuspend3DGuard Flat(*Canvas());
  auto Titles = [&] {
    if (FTitle->Visible()) DrawTitle(*FTitle, true);
    if (FFoot->Visible()) DrawTitle(*FFoot, false);
  };
  // The order decides who meets the full PlotRect, since DrawTitle cuts its room from it. A
  // vertical legend is drawn before the titles have shortened the plot; any other legend comes
  // after them and finds only what they left. With no active series the legend is left out.
  if (!FLegend->Visible() || ActiveSeriesCount() == 0) {
    Titles();
  } else if (FLegend->IsVertical()) {
    FLegend->Draw();
    Titles();
  } else {
    Titles();
    FLegend->Draw();
  }
}

// ---- layout -------------------------------------------------------------------------------------

void TCustomChart::LayoutAxesRect() {
  // The back wall runs along no axis, so AxisWallSize does not report it and its thickness is
  // passed here.
  LayoutAxes(FBackWall->Size());
}

void TCustomChart::ReserveSeriesMargins() {
  for (TChartAxis* A : {TopAxis(), LeftAxis(), RightAxis(), BottomAxis()}) {
    TRect M;  // Left, Top, Right, Bottom margins in pixels
    for (TChartSeries* S : SeriesList()) {
      // Only active series that use this axis ask for room. Their wishes are combined by maximum,
      // not added: 4 and 10 pixels at the top reserve 10.
      if (!S->Active() || !S->AssociatedToAxis(A)) continue;
      int P = 0, Q = 0;
      if (A->IsHorizontal()) {
        S->CalcHorizMargins(P, Q);
        M.Left = std::max(M.Left, P);
        M.Right = std::max(M.Right, Q);
      } else {
        S->CalcVerticalMargins(P, Q);
        M.Top = std::max(M.Top, P);
        M.Bottom = std::max(M.Bottom, Q);
      }
    }
    // Without margins the range stays exactly as it is, untouched by pixel round trips.
    if (M.Left || M.Top || M.Right || M.Bottom) A->ApplySeriesMargins(M);
  }
}

// ---- walls --------------------------------------------------------------------------------------

bool TCustomChart::PrepareWall(const TChartWall& Wall) {
  TVexCanvas3D& C = *Canvas();
  // Pen and brush stay set on the canvas for the drawing that follows, so each wall has to be
  // prepared right before it is drawn.
  C.AssignVisiblePen(*Wall.Pen());
  const TBrush& B = *Wall.Brush();
  if (Wall.Color() == clDefaultColor && B.Style() == bsSolid) {
    // A wall whose colour was never chosen is not filled.
    C.Brush()->SetStyle(bsClear);
    return false;
  }
  SetFillBrush(Wall.Color(), B.Style(), B.Color());
  // A clear wall has no filled sides, so there is nothing to shade.
  return B.Style() != bsClear;
}

void TCustomChart::DrawChartWalls() {
  TVexCanvas3D& C = *Canvas();
  const TRect R = PlotRect;
  const int D = DepthWidth;
  bool Dark = PrepareWall(*FBackWall);
  if (!View3D()) {
    C.Rectangle(R.Left, R.Top, R.Right + 1, R.Bottom);
  } else if (WallsShown() && FBackWall->Size() > 0) {
    // The back wall reaches left and down by the thickness of the other two walls, which closes
    // the corners. With the plot from 50 to 400, a left wall of 3, a back wall of 5 and D of 40,
    // it spans 47 to 400 across and 40 to 45 in depth.
    C.Cube(R.Left - AxisWallSize(LeftAxis()), R.Right, R.Top, R.Bottom + AxisWallSize(BottomAxis()), D,
           D + FBackWall->Size(), Dark);
  } else {
    C.RectAtDepth({R.Left + 1, R.Top - 1, R.Right, R.Bottom}, D);
  }
  // After the back wall, so that the picture lies on it, and before the left and bottom walls,
  // which are drawn over it.
  if (!FBackImage->Empty() && FBackImageInside) DrawBackImage(R, D);
  if (!WallsShown()) return;

  Dark = PrepareWall(*FLeftWall);
  // The left wall runs down past the plot by the bottom wall's thickness and so fills the corner;
  // the bottom wall then starts at the plot's left edge.
  int Bottom = R.Bottom + AxisWallSize(BottomAxis());
  if (FLeftWall->Size() < 1)
    C.SideFace(R.Left, R.Top, Bottom, 0, D + 1);
  else
    C.Cube(R.Left - FLeftWall->Size(), R.Left, R.Top, Bottom, 0, D + 1, Dark);

  Dark = PrepareWall(*FBottomWall);
  // A wall without thickness is a single flat face, as with the left wall above; a cube needs a
  // size of at least 1.
  if (FBottomWall->Size() < 1)
    C.HorizFace(R.Left, R.Bottom, R.Right, 0, D);
  else
    C.Cube(R.Left, R.Right, R.Bottom, R.Bottom + FBottomWall->Size(), 0, D, Dark);
}

}  // namespace vex
