// The custom panel hosted in a real widget on the offscreen platform: paint requests, resizes, mouse
// input, cursors and the widget's lifetime, driven with Qt events as the window system sends them.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>
#include <memory>
#include <stdexcept>
#include <thread>

#include "ControlsProbe.h"
#include "ControlsTestSupport.h"
#include "platform/controls/Controls.h"
#include "platform/controls/EventErrors.h"
#include "platform/graphics/Bitmap.h"

namespace vex {
namespace {

using test::PumpFor;
using test::PumpUntil;
using test::TProbePanel;

// None of the named colours the tests paint with equals this one, so a pixel of this value can
// only be the panel's own background.
constexpr TColor kPanelColor = RGB(10, 200, 30);

// Resolves the colour through ColorToRGB first and then splits it into channels, so the result can
// be compared with QImage::pixel. qRgb sets alpha to 255, so a comparison also demands an opaque
// pixel.
QRgb Rgb(TColor C) {
  auto V = static_cast<uint32_t>(ColorToRGB(C));
  return qRgb(GetRValue(V), GetGValue(V), GetBValue(V));
}

// Counts the paint events a widget receives.
class TPaintCounter : public QObject {
 public:
  int Count = 0;
  // Returning false lets the event go on to the widget, so counting does not suppress the painting
  // that is being counted.
  bool eventFilter(QObject*, QEvent* E) override {
    if (E->type() == QEvent::Paint) ++Count;
    return false;
  }
};

// Host is already visible when a test starts, but Panel has no widget yet. A test calls Attach to
// place it inside Host, or Show to give it a window of its own.
class ControlsHosted : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    Host = std::make_unique<QWidget>();
    Host->resize(300, 200);
    Host->show();
    Panel = std::make_unique<TProbePanel>(nullptr);
    Panel->SetBounds(10, 20, 60, 40);
    Panel->SetColor(kPanelColor);
    Panel->SetBevelOuter(bvNone);
    Panel->BasePaint = true;
    Panel->OnPaint = [](TCanvas& C) {
      C.Brush()->SetColor(clBlue);
      // The right and bottom edges are exclusive, so pixels 2 to 5 turn blue each way: (3, 3) is
      // blue, while (30, 20) keeps the background colour.
      C.FillRect({2, 2, 6, 6});
    };
  }
  // The panel goes first, while the widget that may contain its own still exists. Tests may
  // already have reset either pointer, since resetting an empty one does nothing.
  void TearDown() override {
    Panel.reset();
    Host.reset();
  }
  // Hosts the panel inside Host and waits for its first paint.
  QWidget* Attach() {
    Panel->AttachToWidget(Host.get());
    QWidget* W = Panel->HostWidget();
    // ASSERT_TRUE needs a function returning void, so a timeout here records a failure and the
    // test still goes on with W.
    EXPECT_TRUE(PumpUntil([&] { return Panel->Paints > 0; }));
    return W;
  }
  // Button is the button that changed and Buttons the state after the event, so a press includes
  // its button in Buttons and a release leaves it out. sendEvent delivers synchronously: the
  // handlers have run when this returns, which is why the event can live on the stack.
  static void SendMouse(QWidget* W, QEvent::Type Type, Qt::MouseButton Button, Qt::MouseButtons Buttons,
                        Qt::KeyboardModifiers Mods, QPoint At) {
    QMouseEvent E(Type, QPointF(At), W->mapToGlobal(QPointF(At)), Button, Buttons, Mods);
    QCoreApplication::sendEvent(W, &E);
  }

  std::unique_ptr<QWidget> Host;
  std::unique_ptr<TProbePanel> Panel;
};

TEST_F(ControlsHosted, ShowOpensATopLevelWindowThatShowsThePaintedPicture) {
  EXPECT_FALSE(Panel->HandleAllocated());  // headless until shown
  Panel->Show();
  ASSERT_TRUE(Panel->HandleAllocated());
  QWidget* W = Panel->HostWidget();
  EXPECT_TRUE(W->isWindow());
  EXPECT_TRUE(Panel->Showing());
  EXPECT_EQ(W->size(), QSize(60, 40));
  ASSERT_TRUE(PumpUntil([&] { return Panel->Paints > 0; }));
  // Taken before the grab, which makes the widget render itself, so that the later comparison
  // shows whether grabbing painted the control again.
  int Painted = Panel->Paints;
  QImage Shot = W->grab().toImage();
  EXPECT_EQ(Shot.pixel(3, 3), Rgb(clBlue));
  EXPECT_EQ(Shot.pixel(30, 20), Rgb(kPanelColor));
  // An unchanged control is shown again from its picture, without painting.
  EXPECT_EQ(Panel->Paints, Painted);
  // W is used again after this, so hiding must keep the widget, and the second Show must reveal
  // the same one.
  Panel->Hide();
  EXPECT_FALSE(W->isVisible());
  Panel->Show();
  EXPECT_TRUE(W->isVisible());
}

TEST_F(ControlsHosted, InvalidateRepaintsFromTheEventLoopAndUpdateAtOnce) {
  QWidget* W = Attach();
  int Before = Panel->Paints;
  Panel->SetColor(clRed);
  // No events have been processed since SetColor, so the count can only have stayed the same if
  // the repaint was merely requested.
  EXPECT_EQ(Panel->Paints, Before);
  ASSERT_TRUE(PumpUntil([&] { return Panel->Paints > Before; }));
  EXPECT_EQ(W->grab().toImage().pixel(30, 20), Rgb(clRed));

  Before = Panel->Paints;
  Panel->SetColor(clYellow);
  Panel->Update();
  // Exactly one more: Update paints before it returns, without any turn of the event loop.
  EXPECT_EQ(Panel->Paints, Before + 1);
  EXPECT_EQ(W->grab().toImage().pixel(30, 20), Rgb(clYellow));
}

TEST_F(ControlsHosted, WidgetResizesReachSetBoundsAndBoundsReachTheWidget) {
  QWidget* W = Attach();
  EXPECT_EQ(W->geometry(), QRect(10, 20, 60, 40));
  // Cleared so that the count covers only the calls caused by the widget's resize, not those from
  // attaching.
  Panel->BoundsCalls = 0;
  W->resize(120, 70);
  EXPECT_EQ(Panel->BoundsCalls, 1);
  // TRect holds edges, not a size: left 10 plus width 120 gives 130, and top 20 plus height 70
  // gives 90.
  EXPECT_EQ(Panel->BoundsRect(), TRect(10, 20, 130, 90));
  W->move(5, 6);
  EXPECT_EQ(Panel->BoundsRect(), TRect(5, 6, 125, 76));

  Panel->BoundsCalls = 0;
  Panel->SetBounds(1, 2, 90, 50);
  EXPECT_EQ(W->geometry(), QRect(1, 2, 90, 50));
  EXPECT_EQ(Panel->BoundsCalls, 1);  // the widget's resize does not come back as a second call
  // The widget has its new geometry at once, but the surface follows only with the next paint, so
  // the pixel must not be read before then. (85, 45) lies outside the first 60 x 40 picture.
  ASSERT_TRUE(PumpUntil([&] { return Panel->Surface()->Width() == 90; }));
  EXPECT_EQ(W->grab().toImage().pixel(85, 45), Rgb(kPanelColor));
}

TEST_F(ControlsHosted, MouseEventsArriveWithButtonShiftStateAndPosition) {
  QWidget* W = Attach();
  using Log = std::vector<std::string>;
  struct Case {
    const char* Name;
    std::function<void()> Input;
    Log Expected;
  };
  const Case Cases[] = {
      {"left click with shift",
       [&] {
         SendMouse(W, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier, {10, 20});
         SendMouse(W, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier, {11, 21});
         // Shift is no longer held at the release, and the expected set is empty: the state comes
         // from each event, not from what the press recorded.
         SendMouse(W, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, {11, 21});
       },
       {"Down mbLeft [ssShift,ssLeft] 10,20", "Move [ssShift,ssLeft] 11,21", "Up mbLeft [] 11,21", "Click"}},
      {"right with ctrl, middle with alt",
       [&] {
         // The right and middle buttons log their presses and releases but no Click, which only
         // the left button produces.
         SendMouse(W, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Qt::ControlModifier,
                   {1, 2});
         SendMouse(W, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, Qt::ControlModifier, {1, 2});
         SendMouse(W, QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, Qt::AltModifier, {3, 4});
         SendMouse(W, QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, Qt::NoModifier, {3, 4});
       },
       {"Down mbRight [ssCtrl,ssRight] 1,2", "Up mbRight [ssCtrl] 1,2", "Down mbMiddle [ssAlt,ssMiddle] 3,4",
        "Up mbMiddle [] 3,4"}},
      {"double click",
       [&] {
         SendMouse(W, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, {5, 5});
         SendMouse(W, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, {5, 5});
         // Qt sends the double click in place of the second press. The control therefore logs
         // DblClick and then a Down carrying ssDouble, and the release that follows adds no second
         // Click.
         SendMouse(W, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, {5, 5});
         SendMouse(W, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, {5, 5});
       },
       {"Down mbLeft [ssLeft] 5,5", "Up mbLeft [] 5,5", "Click", "DblClick",
        "Down mbLeft [ssLeft,ssDouble] 5,5", "Up mbLeft [] 5,5"}},
      {"moving without a button, then leaving",
       [&] {
         SendMouse(W, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, Qt::NoModifier, {7, 8});
         QEvent Leave(QEvent::Leave);
         QCoreApplication::sendEvent(W, &Leave);
       },
       {"Move [] 7,8", "Leave"}},
      {"buttons the control does not know",
       [&] {
         SendMouse(W, QEvent::MouseButtonPress, Qt::BackButton, Qt::BackButton, Qt::NoModifier, {5, 5});
         SendMouse(W, QEvent::MouseButtonRelease, Qt::BackButton, Qt::NoButton, Qt::NoModifier, {5, 5});
       },
       {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // All cases share one panel, so the log is emptied before each, and each case ends with its
    // buttons released to leave no state for the next.
    Panel->Log.clear();
    C.Input();
    EXPECT_EQ(Panel->MouseLog(), C.Expected);
  }
}

TEST_F(ControlsHosted, ADisabledControlGetsNoMouseInput) {
  QWidget* W = Attach();
  Panel->SetEnabled(false);
  EXPECT_FALSE(W->isEnabled());
  Panel->Log.clear();
  // Sent straight to the widget, so no window system filters the input first; the widget or the
  // control has to drop it.
  SendMouse(W, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, {5, 5});
  SendMouse(W, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, {5, 5});
  EXPECT_TRUE(Panel->MouseLog().empty());
}

TEST_F(ControlsHosted, TheWidgetShowsTheControlCursorIncludingCustomOnesRegisteredLater) {
  constexpr TCursor kLater = 2021;
  // Set before there is a widget, so attaching has to apply it.
  Panel->SetCursor(crHandPoint);
  QWidget* W = Attach();
  EXPECT_EQ(W->cursor().shape(), Qt::PointingHandCursor);
  Panel->SetCursor(crDefault);
  EXPECT_FALSE(W->testAttribute(Qt::WA_SetCursor));  // no cursor of its own: the parent's shows

  // Nothing is registered under this number yet, so the arrow stands in. The control keeps the
  // number, and the widget must follow each later registration and removal without another call to
  // Panel->SetCursor.
  Panel->SetCursor(kLater);
  EXPECT_EQ(W->cursor().shape(), Qt::ArrowCursor);
  TBitmap Image(8, 8);
  Screen().SetCursor(kLater, Image, {3, 4});
  EXPECT_EQ(W->cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(W->cursor().hotSpot(), QPoint(3, 4));
  Screen().RemoveCursor(kLater);
  EXPECT_EQ(W->cursor().shape(), Qt::ArrowCursor);

  // Registered with a painter from another thread: the widget takes it once the GUI thread runs
  // its events, and the image is drawn then, for the widget that shows it.
  std::thread([] {
    Screen().RegisterCursor(kLater, [](TBitmap& Picture) {
      Picture.SetSize(8, 8);
      return TPoint{2, 5};
    });
  }).join();
  // The thread has been joined, so the cursor is registered by now, but the widget changes only
  // when the GUI thread processes its events on the next line.
  EXPECT_EQ(W->cursor().shape(), Qt::ArrowCursor);
  QCoreApplication::processEvents();
  EXPECT_EQ(W->cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(W->cursor().hotSpot(), QPoint(2, 5));
  Screen().RemoveCursor(kLater);
  EXPECT_EQ(W->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ControlsHosted, DrawingOnTheCanvasOutsidePaintShowsWithoutRepainting) {
  QWidget* W = Attach();
  // Counts Qt's paint events, whereas Panel->Paints counts the control's own painting. The first
  // must rise while the second stays put.
  TPaintCounter Counter;
  W->installEventFilter(&Counter);
  // As the chart draws its zoom frame while the mouse moves.
  Panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int X, int Y) {
    TCanvas* C = Panel->Canvas();
    C->Brush()->SetColor(clBlack);
    // A press at (30, 20) fills pixels 30 to 32 across and 20 to 22 down, so (31, 21), read below,
    // is the middle of the block.
    C->FillRect({X, Y, X + 3, Y + 3});
  };
  int Painted = Panel->Paints;
  SendMouse(W, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, {30, 20});
  ASSERT_TRUE(PumpUntil([&] { return Counter.Count > 0; }));
  EXPECT_EQ(Panel->Paints, Painted);
  EXPECT_EQ(W->grab().toImage().pixel(31, 21), Rgb(clBlack));
  // The next real paint draws the control afresh.
  Panel->Repaint();
  EXPECT_EQ(W->grab().toImage().pixel(31, 21), Rgb(kPanelColor));
  W->removeEventFilter(&Counter);
}

TEST_F(ControlsHosted, PaintErrorsGoToTheEventErrorHandler) {
  QWidget* W = Attach();
  std::vector<std::string> Errors;
  // The handler refers to the local Errors, so the previous one is put back before the test ends.
  TEventExceptionHandler Old =
      SetEventExceptionHandler([&](const std::exception& E) { Errors.push_back(E.what()); });
  bool Fail = true;
  Panel->OnPaint = [&](TCanvas&) {
    if (Fail) throw std::runtime_error("paint failed");
  };
  Panel->Invalidate();
  EXPECT_TRUE(PumpUntil([&] { return !Errors.empty(); }));
  SetEventExceptionHandler(Old);
  EXPECT_EQ(Errors.front(), "paint failed");
  Fail = false;
  int Before = Panel->Paints;
  // Nothing invalidates the panel before this, so the count rises only if the failed paint did not
  // leave its picture marked as finished.
  W->repaint();
  EXPECT_GT(Panel->Paints, Before);  // the failed picture is tried again
}

TEST_F(ControlsHosted, AControlMayBeFreedFromItsOwnClickHandler) {
  QWidget* W = Attach();
  bool Clicked = false;
  Panel->OnClick = [&](TObject*) {
    Clicked = true;
    // Runs inside the widget's own mouse release event, so the widget cannot be deleted on the
    // spot. Clicked is set beforehand, and nothing in the handler follows the reset.
    Panel.reset();
  };
  SendMouse(W, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, {5, 5});
  SendMouse(W, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, {5, 5});
  EXPECT_TRUE(Clicked);
  // The widget goes once its handler has returned (under exec, at the return to the event loop).
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // findChildren searches recursively, so an empty result means no widget of the panel remains
  // anywhere under Host.
  EXPECT_TRUE(Host->findChildren<QWidget*>().isEmpty());
}

TEST_F(ControlsHosted, ChildControlsGetChildWidgetsAndLoseThemWithTheirParent) {
  TProbePanel Child(nullptr);
  Child.SetBounds(5, 5, 10, 10);
  Child.SetColor(clRed);
  Child.SetBevelOuter(bvNone);
  Child.SetParent(Panel.get());
  EXPECT_FALSE(Child.HandleAllocated());
  QWidget* W = Attach();  // hosting the parent hosts its children
  ASSERT_TRUE(Child.HandleAllocated());
  EXPECT_EQ(Child.HostWidget()->parentWidget(), W);
  ASSERT_TRUE(PumpUntil([&] { return Child.Paints > 0; }));
  // (8, 8) falls inside the child, which covers 5 to 14 each way, and outside the parent's blue
  // square.
  EXPECT_EQ(W->grab().toImage().pixel(8, 8), Rgb(clRed));

  TProbePanel Late(nullptr);
  Late.SetBounds(30, 5, 10, 10);
  Late.SetParent(Panel.get());
  // The parent is already hosted, so SetParent alone gives the new child its widget.
  EXPECT_TRUE(Late.HandleAllocated());

  Child.SetParent(nullptr);
  EXPECT_FALSE(Child.HandleAllocated());  // back to headless painting
  Panel->DestroyWidget();
  EXPECT_FALSE(Late.HandleAllocated());
  // Only the widgets are gone; the control still lives and paints to its surface, at its own width
  // of 10.
  Late.Repaint();
  EXPECT_EQ(Late.Surface()->Width(), 10);
}

TEST_F(ControlsHosted, FreeingTheHostProgramsWidgetReturnsTheControlToHeadlessPainting) {
  Attach();
  // Qt deletes child widgets with their parent, so the panel's widget goes too, while the panel
  // itself belongs to the fixture and survives.
  Host.reset();
  EXPECT_FALSE(Panel->HandleAllocated());
  Panel->SetColor(clRed);
  Panel->Update();
  EXPECT_EQ(Panel->Surface()->Pixel(30, 20), clRed);

  TCustomPanel Parent(nullptr);
  Panel->SetParent(&Parent);
  EXPECT_THROW(Panel->AttachToWidget(nullptr), EInvalidOperation);
}

TEST_F(ControlsHosted, ClosingTheWindowHidesTheControl) {
  Panel->Show();
  QWidget* W = Panel->HostWidget();
  ASSERT_TRUE(W->isVisible());
  // close delivers its event before returning, so both flags can be checked without running the
  // event loop. The widget is hidden, not destroyed, and the next Show brings the same one back.
  W->close();
  EXPECT_FALSE(Panel->Visible());
  EXPECT_FALSE(W->isVisible());
  Panel->Show();
  EXPECT_TRUE(W->isVisible());
}

}  // namespace
}  // namespace vex
