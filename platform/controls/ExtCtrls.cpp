/*
 * Gives panels, bevels, shapes, images, paint boxes and radio groups their look and behaviour on
 * top of Qt widgets. A shape, image or paint box draws through PaintPicture into a bitmap cached
 * by its base class; the widget's paint event only copies that bitmap, masking out one reserved
 * colour where the control is transparent. A radio group instead drives real Qt buttons: caption,
 * items, index and columns are kept in the control, so they can be set before a widget exists, and
 * BindWidget pushes them out once there is one.
 */
#include "platform/controls/ExtCtrls.h"

#include <QApplication>
#include <QBitmap>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>

#include "platform/classes/Properties.h"
#include "platform/controls/EventErrors.h"
#include "platform/controls/WidgetControl_p.h"
#include "platform/graphics/Bitmap.h"

namespace vex {

VEX_IMPLEMENT_CLASS_NOPROPS(TPanel, TCustomPanel)
VEX_IMPLEMENT_CLASS_NOPROPS(TBevel, TWidgetControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TGraphicWidgetControl, TWidgetControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TShape, TGraphicWidgetControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TImage, TGraphicWidgetControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TPaintBox, TGraphicWidgetControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TRadioGroup, TWidgetControl)

namespace {

// The colour that stands for "nothing painted here" in the picture of a shape or image: one that
// no dialog paints.
constexpr TColor TransparentKey = RGB(0x01, 0xFE, 0x03);

}  // namespace

// ---- TPanel -------------------------------------------------------------------------------------

TPanel::TPanel(TComponent* AOwner) : TCustomPanel(AOwner), TFontHolder(this, true) {
  SetBounds(0, 0, 185, 41);
}

void TPanel::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Invalidate();
}

void TPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TPanel::SetParent(TWinControl* AParent) {
  TCustomPanel::SetParent(AParent);
  // The base call comes first so that the new parent is in place when the font is inherited.
  InheritFont();
}

// Draws the caption over what the base class painted, inside the rectangle that AdjustClientRect
// leaves. If that runs from 0 to 185 and the text is 45 wide, centring starts it at X = 70 and
// taRightJustify at 140.
void TPanel::Paint() {
  TCustomPanel::Paint();
  if (FCaption.empty()) return;
  TCanvas& C = *Canvas();
  C.Font()->Assign(Font());
  // A clear brush keeps the text from filling its background, so the panel's surface stays visible
  // behind the letters.
  C.Brush()->SetStyle(bsClear);
  // Accelerator marks are stripped before measuring, so that S is the size of the text really
  // drawn.
  std::string Text = StripAccelChars(FCaption);
  TSize S = C.TextExtent(Text);
  TRect R = ClientRect();
  AdjustClientRect(R);
  int X = FAlignment == taLeftJustify    ? R.Left
          : FAlignment == taRightJustify ? R.Right - S.cx
                                         : (R.Left + R.Right - S.cx) / 2;
  C.TextOut(X, (R.Top + R.Bottom - S.cy) / 2, Text);
}

// ---- TBevel -------------------------------------------------------------------------------------

namespace {

// Shows a bevel as bare lines: pixels that PaintOn leaves untouched keep the key colour and are
// masked out, so what lies behind the widget shows through.
class TBevelWidget : public QWidget {
 public:
  TBevelWidget(QWidget* Parent, const TBevel* Bevel) : QWidget(Parent), FBevel(Bevel) {
    // Lets the mouse reach what lies under the bevel, so a frame laid around other controls does
    // not block them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    TBitmap B(width(), height());
    B.Canvas()->Brush()->SetData({TransparentKey, bsSolid});
    B.Canvas()->FillRect({0, 0, width(), height()});
    FBevel->PaintOn(*B.Canvas());
    QImage Img = BitmapImage(B);
    QPixmap P = QPixmap::fromImage(Img);
    P.setMask(QBitmap::fromImage(Img.createMaskFromColor(ToQColor(TransparentKey).rgb(), Qt::MaskInColor)));
    QPainter(this).drawPixmap(0, 0, P);
  }

 private:
  const TBevel* FBevel;
};

}  // namespace

TBevel::TBevel(TComponent* AOwner) : TWidgetControl(AOwner) {
  SetTabStop(false);
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

void TBevel::PaintOn(TCanvas& C) const {
  // A raised bevel swaps the two colours, so Dark then holds the highlight and the shapes below
  // need not look at FStyle.
  TColor Dark = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor Light = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  int W = Width(), H = Height();
  auto Line = [&](TColor Col, int X1, int Y1, int X2, int Y2) {
    C.Pen()->SetData({Col, 1, psSolid, pmCopy});
    C.MoveTo(X1, Y1);
    C.LineTo(X2, Y2);
  };
  switch (FShape) {
    case bsBox: {
      TRect R{0, 0, W, H};
      Frame3D(C, R, Dark, Light, 1);
      break;
    }
    case bsFrame: {
      // An etched frame: a dark one with a light one inside, offset by a pixel.
      C.Brush()->SetStyle(bsClear);
      C.Pen()->SetData({Dark, 1, psSolid, pmCopy});
      C.Rectangle(0, 0, W - 1, H - 1);
      // For a 50 by 50 bevel the rectangles are (0, 0, 49, 49) and (1, 1, 50, 50), so both fit;
      // the light one comes second and wins where they cross.
      C.Pen()->SetData({Light, 1, psSolid, pmCopy});
      C.Rectangle(1, 1, W, H);
      break;
    }
    case bsTopLine:
      Line(Dark, 0, 0, W, 0);
      Line(Light, 0, 1, W, 1);
      break;
    case bsBottomLine:
      // The pair takes the last two rows: with H = 50, dark at 48 and light at 49. bsRightLine
      // does the same with columns.
      Line(Dark, 0, H - 2, W, H - 2);
      Line(Light, 0, H - 1, W, H - 1);
      break;
    case bsLeftLine:
      Line(Dark, 0, 0, 0, H);
      Line(Light, 1, 0, 1, H);
      break;
    case bsRightLine:
      Line(Dark, W - 2, 0, W - 2, H);
      Line(Light, W - 1, 0, W - 1, H);
      break;
    // With nothing drawn the mask hides the whole widget, and the bevel only takes up room.
    case bsSpacer:
      break;
  }
}

QWidget* TBevel::NewWidget(QWidget* ParentWidget) {
  return new TBevelWidget(ParentWidget, this);
}

// ---- TGraphicWidgetControl ----------------------------------------------------------------------

class TPictureWidget : public QWidget {
 public:
  TPictureWidget(QWidget* Parent, TGraphicWidgetControl* Control) : QWidget(Parent), FControl(Control) {
    setFocusPolicy(Qt::NoFocus);
  }
  void Release() { FControl = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!FControl) return;
    const TBitmap* Pic = nullptr;
    TGraphicWidgetControl* C = FControl;
    // Picture can run an OnPaint handler. An exception from it ends here, Pic stays null and this
    // paint event draws nothing.
    CallFromEventLoop([&] { Pic = &C->Picture(); });
    if (!Pic || Pic->Empty()) return;
    QImage Img = BitmapImage(*Pic);
    QPixmap P = QPixmap::fromImage(Img);
    if (C->Transparent())
      P.setMask(QBitmap::fromImage(Img.createMaskFromColor(ToQColor(TransparentKey).rgb(), Qt::MaskInColor)));
    QPainter(this).drawPixmap(0, 0, P);
  }

 private:
  TGraphicWidgetControl* FControl;
};

TGraphicWidgetControl::TGraphicWidgetControl(TComponent* AOwner)
    : TWidgetControl(AOwner), FPicture(std::make_unique<TBitmap>()) {
  SetTabStop(false);
}

TGraphicWidgetControl::~TGraphicWidgetControl() {
  // A paint event arriving after this point must not reach the dying control; Release makes
  // paintEvent return at once. The cast gives null when no widget exists.
  if (auto* W = dynamic_cast<TPictureWidget*>(ExistingWidget())) W->Release();
}

void TGraphicWidgetControl::Invalidate() {
  // Without this mark the coming paint event would copy the old picture again.
  FDirty = true;
  TWidgetControl::Invalidate();
}

// Repaints the cached bitmap only after Invalidate or a change of client size. While the client
// area is empty, FDirty stays set, so the painting is done once there is room.
const TBitmap& TGraphicWidgetControl::Picture() {
  TRect CR = ClientRect();
  if (FPicture->Width() != CR.Width() || FPicture->Height() != CR.Height()) {
    FPicture->SetSize(CR.Width(), CR.Height());
    FDirty = true;
  }
  if (!FDirty || FPicture->Empty()) return *FPicture;
  // Cleared before painting, so that an Invalidate made from within PaintPicture is kept for the
  // next paint event. A PaintPicture that raises is likewise not run again until the next
  // Invalidate or resize.
  FDirty = false;
  TCanvas& C = *FPicture->Canvas();
  C.Brush()->SetData({Transparent() ? TransparentKey : Color(), bsSolid});
  C.FillRect(CR);
  // The canvas lives as long as the bitmap; resetting pen and brush gives PaintPicture the same
  // start each time, free of the background brush and of settings left by the last painting.
  C.Pen()->SetData(TPenData{});
  C.Brush()->SetData(TBrushData{});
  PaintPicture(C);
  return *FPicture;
}

QWidget* TGraphicWidgetControl::NewWidget(QWidget* ParentWidget) {
  return new TPictureWidget(ParentWidget, this);
}

// ---- TShape -------------------------------------------------------------------------------------

TShape::TShape(TComponent* AOwner)
    : TGraphicWidgetControl(AOwner), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
  SetBounds(0, 0, 65, 65);
  // A change made directly on the pen or brush passes through no setter of the shape; these
  // callbacks are what makes it show.
  FPen->OnChange = [this](TObject*) { Invalidate(); };
  FBrush->OnChange = [this](TObject*) { Invalidate(); };
}

TShape::~TShape() {
  // The callbacks capture this, so they are detached before the members and the base class are
  // torn down.
  FPen->OnChange = nullptr;
  FBrush->OnChange = nullptr;
}

void TShape::SetShape(TShapeType Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TShape::PaintPicture(TCanvas& C) {
  C.Pen()->Assign(FPen.get());
  C.Brush()->Assign(FBrush.get());
  int PW = FPen->Width();
  // A wide pen straddles the outline, so the box is inset by half its width. In a 65 by 65 shape a
  // pen of 3 gives X = 1 and W = 63, a box from 1 to 64.
  int X = PW / 2, Y = X;
  int W = Width() - PW + 1, H = Height() - PW + 1;
  // A width of 0 would make W one more than the control's width; taking one off gives the same box
  // as a pen of 1.
  if (PW == 0) {
    --W;
    --H;
  }
  int S = std::min(W, H);
  // Equal-sided shapes use the shorter side and are centred along the longer one: 100 by 65 with a
  // pen of 1 gives S = 65 and X = 17.
  if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
    X += (W - S) / 2;
    Y += (H - S) / 2;
    W = H = S;
  }
  switch (FShape) {
    case stRectangle:
    case stSquare:
      C.Rectangle(X, Y, X + W, Y + H);
      break;
    case stRoundRect:
    case stRoundSquare:
      C.RoundRect(X, Y, X + W, Y + H, S / 4, S / 4);
      break;
    default:
      C.Ellipse(X, Y, X + W, Y + H);
      break;
  }
}

// ---- TImage -------------------------------------------------------------------------------------

TImage::TImage(TComponent* AOwner) : TGraphicWidgetControl(AOwner) {
  SetBounds(0, 0, 105, 105);
}

TImage::~TImage() = default;

void TImage::SetGraphic(const TGraphic* Value) {
  // The image keeps its own clone, so the caller's graphic need not outlive this call; null clears
  // the image.
  FGraphic = Value ? Value->Clone() : nullptr;
  Invalidate();
}

void TImage::SetCenter(bool Value) {
  FCenter = Value;
  Invalidate();
}

void TImage::SetStretch(bool Value) {
  FStretch = Value;
  Invalidate();
}

void TImage::SetProportional(bool Value) {
  FProportional = Value;
  Invalidate();
}

void TImage::SetTransparentPixels(bool Value) {
  FTransparent = Value;
  Invalidate();
}

// Needs a non-empty FGraphic, which PaintPicture checks first, since the scale divides by its
// size. A 210 by 105 graphic in a 105 by 105 client area, stretched, proportional and centred, has
// K = 0.5, becomes 105 by 52 and lands at (0, 26, 105, 78).
TRect TImage::DestRect() const {
  int W = FGraphic->Width(), H = FGraphic->Height(), CW = ClientWidth(), CH = ClientHeight();
  if (FStretch) {
    if (!FProportional) return {0, 0, CW, CH};
    double K = std::min(static_cast<double>(CW) / W, static_cast<double>(CH) / H);
    // The fraction is cut off, so a long thin graphic could shrink to nothing; the limit of 1
    // keeps both sides drawable.
    W = std::max(1, static_cast<int>(W * K));
    H = std::max(1, static_cast<int>(H * K));
  }
  int X = FCenter ? (CW - W) / 2 : 0, Y = FCenter ? (CH - H) / 2 : 0;
  return {X, Y, X + W, Y + H};
}

void TImage::PaintPicture(TCanvas& C) {
  if (!FGraphic || FGraphic->Empty()) return;
  TRect R = DestRect();
  if (!FTransparent) {
    C.StretchDraw(R, *FGraphic);
    return;
  }
  // Drawn apart first, so that its bottom-left colour can become the transparent key.
  TBitmap B(R.Width(), R.Height());
  B.Canvas()->StretchDraw({0, 0, R.Width(), R.Height()}, *FGraphic);
  // The key is read after scaling, from the copy that is compared with it. Only exact matches turn
  // transparent; blended or nearly equal colours stay visible.
  TColor Key = B.Pixel(0, R.Height() - 1);
  for (int y = 0; y < R.Height(); ++y)
    for (int x = 0; x < R.Width(); ++x)
      if (B.Pixel(x, y) == Key) B.Canvas()->SetPixel(x, y, TransparentKey);
  C.Draw(R.Left, R.Top, B);
}

// ---- TPaintBox ----------------------------------------------------------------------------------

void TPaintBox::PaintPicture(TCanvas& C) {
  // This is the cached bitmap's canvas, not the widget's: what OnPaint draws is kept, and the
  // handler runs again only after Invalidate or a change of size.
  FCanvas = &C;
  if (OnPaint) OnPaint(this);
}

// ---- TRadioGroup --------------------------------------------------------------------------------

TRadioGroup::TRadioGroup(TComponent* AOwner) : TWidgetControl(AOwner) {
  SetTabStop(false);
  SetBounds(0, 0, 185, 105);
  FItems.OnChange = [this](const TStringsChange&) {
    // An index past the new end is dropped without a Click. Otherwise the number stays, even if
    // another item now stands at that position.
    if (FItemIndex >= FItems.Count()) FItemIndex = -1;
    BuildButtons();
  };
}

TRadioGroup::~TRadioGroup() {
  FItems.OnChange = nullptr;
}

void TRadioGroup::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  if (auto* G = static_cast<QGroupBox*>(ExistingWidget())) G->setTitle(ToQString(FCaption));
}

// Used by both code and the user's clicks. The value is clamped rather than refused: with 3 items,
// 7 becomes 2, and an empty list allows only -1. Click follows a real change to an item, not the
// clearing of the selection.
void TRadioGroup::SetItemIndex(int Value) {
  Value = std::clamp(Value, -1, FItems.Count() - 1);
  if (FItemIndex == Value) return;
  FItemIndex = Value;
  ShowIndex();
  if (FItemIndex >= 0) Click();
}

void TRadioGroup::SetColumns(int Value) {
  // The lower limit also protects ButtonRect, which divides by FColumns.
  Value = std::clamp(Value, 1, 16);
  if (FColumns == Value) return;
  FColumns = Value;
  ArrangeButtons();
}

// Fills the columns from top to bottom. At 185 by 105 with 5 items, 2 columns and a text height of
// 16: 3 rows, buttons 87 by 28, TopMargin 17; item 4 is in column 1, row 1, so its rectangle is
// (95, 45, 182, 73). An index without an item gives an empty rectangle.
TRect TRadioGroup::ButtonRect(int Index) const {
  int Count = FItems.Count();
  if (Index < 0 || Index >= Count) return {};
  int PerColumn = (Count + FColumns - 1) / FColumns;
  int ButtonWidth = (Width() - 10) / FColumns;
  int TextHeight = QFontMetrics(ToQFont(Font()->Data())).height();
  int Free = Height() - TextHeight - 5;
  int ButtonHeight = Free / PerColumn;
  // Rows have whole-pixel heights; half of the pixels left over go above the first row.
  int TopMargin = TextHeight + 1 + (Free % PerColumn) / 2;
  int L = (Index / PerColumn) * ButtonWidth + 8;
  int T = (Index % PerColumn) * ButtonHeight + TopMargin;
  return {L, T, L + ButtonWidth, T + ButtonHeight};
}

// Finds the width at which the caption and the widest item fit, turning ButtonRect's formula
// round: an item of 80 in 2 columns needs 170, and (170 - 10) / 2 is 80 again.
int TRadioGroup::CaptionWidth() {
  QFontMetrics M(ToQFont(Font()->Data()));
  QStyle* S = QApplication::style();
  int Indicator =
      S->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) + S->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
  int Need = FCaption.empty() ? 0 : M.horizontalAdvance(ToQString(StripAccelChars(FCaption))) + 16;
  for (int i = 0; i < FItems.Count(); ++i) {
    int Item = Indicator + M.horizontalAdvance(ToQString(StripAccelChars(FItems[i])));
    // Each column is (Width - 10) / Columns wide, and starts 8 pixels in.
    Need = std::max(Need, Item * FColumns + 10);
  }
  return Need;
}

QWidget* TRadioGroup::NewWidget(QWidget* ParentWidget) {
  auto* G = new TClassicGroupBox(ParentWidget);
  G->setFocusPolicy(Qt::NoFocus);
  // Being a child of the box, the group is destroyed with it, and the other methods find it there
  // by its object name.
  auto* Group = new QButtonGroup(G);
  Group->setObjectName(QStringLiteral("vexItems"));
  Group->setExclusive(true);
  return G;
}

// Recreates all buttons from FItems. Before the widget exists it does nothing, as BindWidget calls
// it again later.
void TRadioGroup::BuildButtons() {
  auto* G = static_cast<QGroupBox*>(ExistingWidget());
  if (!G) return;
  TPushScope Push(*this);
  auto* Group = G->findChild<QButtonGroup*>(QStringLiteral("vexItems"));
  // buttons() returns a list of its own, so removing from the group does not disturb the loop.
  for (QAbstractButton* B : Group->buttons()) {
    Group->removeButton(B);
    delete B;
  }
  for (int i = 0; i < FItems.Count(); ++i) {
    auto* B = new QRadioButton(ToQString(FItems[i]), G);
    B->setFont(G->font());
    B->setPalette(G->palette());
    // The id is the item's index; ArrangeButtons, ShowIndex and the click handler rely on that.
    Group->addButton(B, i);
    B->show();
  }
  ArrangeButtons();
  ShowIndex();
}

void TRadioGroup::ArrangeButtons() {
  auto* G = static_cast<QGroupBox*>(ExistingWidget());
  if (!G) return;
  auto* Group = G->findChild<QButtonGroup*>(QStringLiteral("vexItems"));
  for (int i = 0; i < FItems.Count(); ++i)
    if (QAbstractButton* B = Group->button(i)) B->setGeometry(ToQRect(ButtonRect(i)));
}

void TRadioGroup::ShowIndex() {
  auto* G = static_cast<QGroupBox*>(ExistingWidget());
  if (!G) return;
  TPushScope Push(*this);
  auto* Group = G->findChild<QButtonGroup*>(QStringLiteral("vexItems"));
  // An exclusive group cannot uncheck its checked button by itself.
  Group->setExclusive(false);
  // With FItemIndex at -1 no id matches, which leaves every button unchecked.
  for (QAbstractButton* B : Group->buttons()) B->setChecked(Group->id(B) == FItemIndex);
  Group->setExclusive(true);
}

void TRadioGroup::BoundsChanged() {
  TWidgetControl::BoundsChanged();
  ArrangeButtons();
}

void TRadioGroup::FontChanged() {
  TWidgetControl::FontChanged();
  // The existing buttons got their font and palette when they were built, so a change must be
  // handed on to each.
  if (auto* G = static_cast<QGroupBox*>(ExistingWidget()))
    for (QRadioButton* B : G->findChildren<QRadioButton*>()) {
      B->setFont(G->font());
      B->setPalette(G->palette());
    }
  // The text height enters the top margin and row height, so the buttons have to move too.
  ArrangeButtons();
}

// Brings a new widget up to date with the stored state, then listens for clicks. Context bounds
// the connection's life: Qt drops it when that object is destroyed.
void TRadioGroup::BindWidget(QWidget* Widget, QObject* Context) {
  auto* G = static_cast<QGroupBox*>(Widget);
  G->setTitle(ToQString(FCaption));
  BuildButtons();
  auto* Group = G->findChild<QButtonGroup*>(QStringLiteral("vexItems"));
  QObject::connect(Group, &QButtonGroup::idClicked, Context, [this](int Id) {
    // A click on the button already selected changes nothing and is ignored, as is a signal raised
    // while the control itself updates the buttons.
    if (Pushing() || Id == FItemIndex) return;
    CallFromEventLoop([&] { SetItemIndex(Id); });
  });
}

}  // namespace vex
