// The picture controls (images, bevels, captioned panels), the glyph buttons and tab sets, and the
// window pictures that screenshots are made of, as their widgets show them.
#include <gtest/gtest.h>

#include <QIcon>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "ControlsTestSupport.h"
#include "ModalTestSupport.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/WindowPictures.h"
#include "platform/graphics/Bitmap.h"

namespace vex {
namespace {

using test::Click;
using test::WidgetOf;

// Gives each case a fresh form of 300 by 200 client pixels, not yet shown, and a helper that puts
// controls on it. Two kinds of check are built on this. Some controls stand alone without a form
// and are judged by the pixels they paint into a bitmap. Others are added to the form, which is
// then shown, and are judged through the Qt widgets behind them, found with WidgetOf and worked
// with simulated mouse clicks. Handlers count clicks and changes, so a test can tell a user's
// action from a value set in code.
class ExtCtrls : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget is made, so this comes ahead of the
    // form.
    EnsureGuiApplication();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetClientWidth(300);
    Form->SetClientHeight(200);
  }
  template <class C>
  C* Add(int L, int T, int W, int H) {
    // The form is passed as the constructor's argument and again as the parent; tests keep the
    // returned pointer just while Form lives and do not delete it.
    auto* X = new C(Form.get());
    X->SetParent(Form.get());
    X->SetBounds(L, T, W, H);
    return X;
  }
  std::unique_ptr<TForm> Form;
};

TEST_F(ExtCtrls, ImagePlacesItsPictureAsAskedAndShowsThroughItsKeyColour) {
  // A 4 x 2 picture: red, with a blue bottom-left pixel.
  TBitmap Pic(4, 2);
  Pic.Canvas()->Brush()->SetColor(clRed);
  Pic.Canvas()->FillRect({0, 0, 4, 2});
  Pic.Canvas()->SetPixel(0, 1, clBlue);
  struct TCase {
    const char* What;
    bool Centre, Stretch, Transparent;
    // RedAt must show the picture and EmptyAt must not; a negative X in EmptyAt skips the second
    // check, as a stretched picture leaves no free place.
    TPoint RedAt, EmptyAt;
  };
  // Centred in 20 x 20, the 4 x 2 picture starts at ((20 - 4) / 2, (20 - 2) / 2) = (8, 9), so (9,
  // 9) is red. Stretched, it reaches the last column, 19.
  const TCase Cases[] = {
      {"at its own size", false, false, false, {3, 0}, {5, 5}},
      {"centred", true, false, false, {9, 9}, {1, 0}},
      {"stretched", false, true, false, {19, 0}, {-1, -1}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TImage Image(nullptr);
    Image.SetBounds(0, 0, 20, 20);
    Image.SetGraphic(&Pic);
    Image.SetCenter(C.Centre);
    Image.SetStretch(C.Stretch);
    const TBitmap& P = Image.Picture();
    EXPECT_EQ(P.Pixel(C.RedAt.X, C.RedAt.Y), clRed);
    if (C.EmptyAt.X >= 0) {
      EXPECT_NE(P.Pixel(C.EmptyAt.X, C.EmptyAt.Y), clRed);
    }
  }
  auto* Image = Add<TImage>(10, 10, 4, 2);
  Image->SetGraphic(&Pic);
  Image->SetTransparentPixels(true);
  // Lime does not occur in the picture, so finding it inside the image proves that the form shows
  // through.
  Form->SetColor(clLime);
  Form->Show();
  QImage Shown = WidgetOf(Form.get())->grab().toImage();
  // The image starts at (10, 10), so form pixel (12, 10) is picture pixel (2, 0), and (10, 11) is
  // the blue one at (0, 1).
  EXPECT_EQ(QColor(Shown.pixel(12, 10)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(Shown.pixel(10, 11)), QColor(0, 255, 0)) << "the blue key shows the form behind";
}

TEST_F(ExtCtrls, BevelDrawsEtchedLinesAndLetsTheMouseThrough) {
  struct TCase {
    TBevelShape Shape;
    TPoint Dark, Light;
  };
  // An etched line is a dark line with a light one right beside it; the box is dark on its left
  // edge and light on its right, at x = 19.
  const TCase Cases[] = {{bsTopLine, {5, 0}, {5, 1}}, {bsLeftLine, {0, 5}, {1, 5}}, {bsBox, {0, 5}, {19, 5}}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Shape);
    TBevel B(nullptr);
    B.SetBounds(0, 0, 20, 12);
    B.SetShape(C.Shape);
    TBitmap P(20, 12);
    B.PaintOn(*P.Canvas());
    EXPECT_EQ(P.Pixel(C.Dark.X, C.Dark.Y), ColorToRGB(clBtnShadow));
    EXPECT_EQ(P.Pixel(C.Light.X, C.Light.Y), ColorToRGB(clBtnHighlight));
  }
  auto* Button = Add<TButton>(10, 10, 60, 25);
  int Clicks = 0;
  Button->OnClick = [&](TObject*) { ++Clicks; };
  Add<TBevel>(0, 0, 100, 60);  // over the button
  Form->Show();
  // The point (40, 20) lies within both the button and the bevel above it. If childAt found the
  // bevel there, the click would miss the button and the count would stay 0.
  QTest::mouseClick(WidgetOf(Form.get())->childAt(40, 20), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(Clicks, 1);
}

TEST_F(ExtCtrls, PanelShowsItsCaptionInTheMiddle) {
  TPanel P(nullptr);
  P.SetBounds(0, 0, 120, 30);
  P.SetCaption("&Caption");
  P.Update();
  TBitmap* S = P.Surface();
  bool TextInMiddle = false, TextAtEdge = false;
  // A red part below 100 counts as text. Columns 21 to 99 are the middle and the rest is the edge,
  // so a caption drawn from the left border would be caught.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x)
      if (GetRValue(static_cast<uint32_t>(S->Pixel(x, y))) < 100)
        (x > 20 && x < 100 ? TextInMiddle : TextAtEdge) = true;
  EXPECT_TRUE(TextInMiddle);
  EXPECT_FALSE(TextAtEdge);
}

TEST_F(ExtCtrls, GlyphButtonsShowTheirImagesAndSpeedButtonsStayDownInTheirGroup) {
  TBitmap Glyph(16, 8);  // two 8 x 8 images: green, then gray; the bottom-left pixel is the key
  Glyph.Canvas()->Brush()->SetColor(clGreen);
  Glyph.Canvas()->FillRect({0, 0, 8, 8});
  Glyph.Canvas()->Brush()->SetColor(clGray);
  Glyph.Canvas()->FillRect({8, 0, 16, 8});
  Glyph.Canvas()->SetPixel(0, 7, clFuchsia);
  auto* Bit = Add<TBitBtn>(10, 10, 75, 25);
  Bit->SetCaption("&Edit...");
  Bit->SetGlyph(Glyph);
  // The glyph is split into two images side by side: the first serves the normal state, the second
  // the disabled one.
  Bit->SetNumGlyphs(2);
  std::vector<TSpeedButton*> Speed;
  int Clicks = 0;
  for (int i = 0; i < 3; ++i) {
    auto* S = Add<TSpeedButton>(10 + 25 * i, 50, 23, 22);
    S->SetGroupIndex(1);
    S->OnClick = [&](TObject*) { ++Clicks; };
    Speed.push_back(S);
  }
  Speed[0]->SetDown(true);
  EXPECT_EQ(Clicks, 0) << "Down set from code clicks nothing";
  Form->Show();
  auto* B = static_cast<QPushButton*>(WidgetOf(Bit));
  QImage Normal = B->icon().pixmap(8, 8, QIcon::Normal).toImage();
  QImage Disabled = B->icon().pixmap(8, 8, QIcon::Disabled).toImage();
  EXPECT_EQ(QColor(Normal.pixel(4, 4)), QColor(0, 128, 0));
  EXPECT_EQ(QColor(Disabled.pixel(4, 4)), QColor(128, 128, 128));
  EXPECT_EQ(qAlpha(Normal.pixel(0, 7)), 0) << "the key colour is transparent";
  EXPECT_LE(Bit->CaptionWidth(), Bit->Width());
  // Pressing the third button must release the first, since both have group index 1.
  Click(WidgetOf(Speed[2]));
  EXPECT_EQ(Clicks, 1);
  EXPECT_FALSE(Speed[0]->Down());
  EXPECT_TRUE(Speed[2]->Down());
  EXPECT_TRUE(static_cast<QToolButton*>(WidgetOf(Speed[2]))->isChecked());
  EXPECT_FALSE(static_cast<QToolButton*>(WidgetOf(Speed[0]))->isChecked());
  Click(WidgetOf(Speed[2]));
  EXPECT_TRUE(Speed[2]->Down()) << "one of the group stays down unless AllowAllUp";
}

TEST_F(ExtCtrls, TabSetRunsItsTabsAlongTheBottom) {
  auto* T = Add<TTabSet>(0, 100, 300, 100);
  for (const char* S : {"Standard", "Functions", "Other"}) T->Tabs().Add(S);
  int Changes = 0;
  T->OnChange = [&](TObject*) { ++Changes; };
  // Moving the index from code must not fire OnChange; the mouse click further down must, once.
  T->SetTabIndex(2);
  EXPECT_EQ(Changes, 0);
  Form->Show();
  auto* Bar = WidgetOf(T)->findChild<QTabBar*>();
  EXPECT_EQ(Bar->shape(), QTabBar::RoundedSouth);
  // The bar's position is relative to the tab set, which is 100 high, so its last row is 99.
  EXPECT_EQ(Bar->geometry().bottom(), 99);
  EXPECT_EQ(T->DisplayRect(), (TRect{0, 0, 300, 100 - T->TabHeight()}));
  QTest::mouseClick(Bar, Qt::LeftButton, {}, Bar->tabRect(0).center());
  EXPECT_EQ(T->TabIndex(), 0);
  EXPECT_EQ(Changes, 1);
}

TEST_F(ExtCtrls, AWindowPictureIsTheWholeWindowWithItsCaption) {
  Form->SetCaption("Border Color Editor");
  Form->SetBorderStyle(bsDialog);
  Form->SetClientWidth(213);
  Form->SetClientHeight(176);
  auto* B = Add<TButton>(122, 112, 75, 25);
  B->SetCaption("OK");
  Form->Show();
  std::unique_ptr<TBitmap> P = WindowPicture(*Form);
  EXPECT_EQ(P->Width(), Form->Width());
  EXPECT_EQ(P->Height(), Form->Height());
  auto Bar = static_cast<uint32_t>(P->Pixel(6, 8));
  EXPECT_GT(GetBValue(Bar), 100) << "the caption bar starts dark blue";
  EXPECT_LT(GetRValue(Bar), 60);
  // The client area starts behind a frame of 3 and a caption of 19, at (3, 22); 5 pixels further
  // in both directions is bare form.
  EXPECT_EQ(P->Pixel(3 + 5, 3 + 19 + 5), ColorToRGB(clBtnFace)) << "the client area";
  std::unique_ptr<TBitmap> Client = ClientPicture(*Form);
  EXPECT_EQ(Client->Width(), 213);
  // The same spot near the button's middle is read from both pictures: (159, 124) in the client
  // picture is (162, 146) in the window's.
  EXPECT_EQ(Client->Pixel(122 + 37, 112 + 12), P->Pixel(3 + 122 + 37, 22 + 112 + 12));
}

}  // namespace
}  // namespace vex
