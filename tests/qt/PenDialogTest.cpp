// The pen dialog driven as a user drives it: the visible box, the width up-down, the styles, the
// colour swatch, and what OK, Cancel, Escape and the close box leave in the pen.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "canvas/ChartPen.h"
#include "editors/PenDialog.h"
#include "platform/ModalTestSupport.h"

namespace vex {
namespace {

using test::Click;
using test::FormSteps;
using test::ItemButton;
using test::WhenModal;
using test::WidgetOf;

// Searches the up-down's child buttons by arrow direction, since the two have no other handle
// here; gives nullptr when no button shows that arrow.
QToolButton* Arrow(TUpDown* U, Qt::ArrowType Type) {
  for (QToolButton* B : WidgetOf(U)->findChildren<QToolButton*>())
    if (B->arrowType() == Type) return B;
  return nullptr;
}

// The swatch is released on: the colour dialog answers with Chosen (or is cancelled when invalid).
void ReleaseOnSwatch(TShape* Swatch, QColor Chosen) {
  // The answer is arranged before the click, because the colour dialog is modal and must be closed
  // from inside its own event loop. Chosen is captured by value, so the handler does not depend on
  // this call's argument.
  WhenModal<QColorDialog>([Chosen](QColorDialog* D) {
    if (!Chosen.isValid()) {
      D->reject();
      return;
    }
    D->setCurrentColor(Chosen);
    D->accept();
  });
  Click(WidgetOf(Swatch));
}

// A snapshot by value of the four properties the dialog edits. The defaulted comparison lets one
// EXPECT_EQ check them together, so a step that disturbs a neighbouring property shows up too.
struct TPenState {
  bool Visible;
  int Width;
  TPenStyle Style;
  TColor Color;
  friend bool operator==(const TPenState&, const TPenState&) = default;
};

TPenState StateOf(const TChartPen& P) {
  return {P.Visible(), P.Width(), P.Style(), P.Color()};
}

// A dotted gray chart pen, as a chart's grid has.
struct PenDialog : ::testing::Test {
  void SetUp() override {
    EnsureGuiApplication();
    Pen.SetColor(clGray);
    Pen.SetStyle(psDot);
    // Hooked up after the colour and style are set, so Changes starts empty. Each entry is a copy
    // of the pen at that moment, not a reference to it.
    Pen.OnChange = [this](TObject*) { Changes.push_back(StateOf(Pen)); };
  }
  TChartPen Pen;
  std::vector<TPenState> Changes;
};

TEST_F(PenDialog, OkKeepsEveryChangeAndEveryOtherWayOutRestoresThePen) {
  const TPenState Original{true, 1, psDot, clGray};
  // What the first step makes of Original: one click clears the visible box, two up clicks take
  // the width from 1 to 3, item 1 is psDash, and the swatch answers red.
  const TPenState Edited{false, 3, psDash, clRed};
  struct TCase {
    const char* Way;
    std::function<void(TPenDialog&)> Close;
    TModalResult Result;
  };
  const TCase Cases[] = {
      {"OK", [](TPenDialog& D) { Click(WidgetOf(D.Button1)); }, mrOk},
      {"Enter", [](TPenDialog& D) { QTest::keyClick(WidgetOf(D.CBVisible), Qt::Key_Return); }, mrOk},
      {"Cancel", [](TPenDialog& D) { Click(WidgetOf(D.Button3)); }, mrCancel},
      {"Escape", [](TPenDialog& D) { QTest::keyClick(WidgetOf(D.CBVisible), Qt::Key_Escape); }, mrCancel},
      {"the close box", [](TPenDialog& D) { WidgetOf(&D)->close(); }, mrCancel},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Way);
    Pen.SetVisible(true);
    Pen.SetWidth(1);
    Pen.SetStyle(psDot);
    Pen.SetColor(clGray);
    // Resetting the pen for this round fires OnChange as well; those entries must go, or the check
    // that Changes is not empty would pass without the dialog doing anything.
    Changes.clear();
    TPenDialog D(nullptr);
    D.ThePen = &Pen;
    // The steps are queued first because ShowModal returns only once one of them has closed the
    // dialog. The pick is checked in the second step, after the colour dialog has answered.
    FormSteps(D, {
                     [&] {
                       Click(WidgetOf(D.CBVisible));
                       // The style has to be chosen before the width grows: from two pixels on the
                       // style group is disabled and the click would do nothing.
                       Click(ItemButton(D.RGStyle, 1));
                       Click(Arrow(D.UDWidth, Qt::UpArrow));
                       Click(Arrow(D.UDWidth, Qt::UpArrow));
                       EXPECT_FALSE(D.RGStyle->Enabled()) << "styles are for pens one pixel wide";
                       EXPECT_FALSE(WidgetOf(D.RGStyle)->isEnabled());
                       ReleaseOnSwatch(D.SHColor, QColor(255, 0, 0));
                     },
                     [&] {
                       EXPECT_EQ(StateOf(Pen), Edited) << "every change reaches the pen at once";
                       EXPECT_EQ(D.SHColor->Brush()->Color(), clRed);
                       C.Close(D);
                     },
                 });
    EXPECT_EQ(D.ShowModal(), C.Result);
    EXPECT_EQ(StateOf(Pen), C.Result == mrOk ? Edited : Original);
    // Fatal on purpose: calling back() on an empty vector is undefined.
    ASSERT_FALSE(Changes.empty());
    // The owner heard of every step, and of the pen as it stands at the end.
    EXPECT_EQ(Changes.back(), StateOf(Pen));
  }
}

TEST_F(PenDialog, TheWidthStaysAtOneOrMoreAndOnlyAOnePixelPenTakesStyles) {
  TPenDialog D(nullptr);
  D.ThePen = &Pen;
  FormSteps(D, {[&] {
              auto* Edit = static_cast<QLineEdit*>(WidgetOf(D.SEWidth));
              EXPECT_EQ(Edit->text().toStdString(), "1");
              Click(Arrow(D.UDWidth, Qt::DownArrow));
              EXPECT_EQ(Pen.Width(), 1) << "the down arrow stops at 1";
              EXPECT_EQ(Edit->text().toStdString(), "1");
              // Selecting the text first makes the typed digit replace it; otherwise the 0 would
              // join the 1 already there and give another number.
              Edit->selectAll();
              QTest::keyClicks(Edit, "0");
              EXPECT_EQ(Pen.Width(), 1) << "a typed 0 is no width";
              Edit->selectAll();
              QTest::keyClicks(Edit, "4");
              EXPECT_EQ(Pen.Width(), 4);
              EXPECT_FALSE(D.RGStyle->Enabled());
              // Three steps down from the typed 4: 3, 2, 1. Back at one pixel the styles must be
              // enabled again, not just stay disabled after the first wide value.
              QTest::keyClick(Edit, Qt::Key_Down);
              QTest::keyClick(Edit, Qt::Key_Down);
              QTest::keyClick(Edit, Qt::Key_Down);
              EXPECT_EQ(Pen.Width(), 1);
              EXPECT_TRUE(D.RGStyle->Enabled());
              Click(WidgetOf(D.Button1));
            }});
  EXPECT_EQ(D.ShowModal(), mrOk);
  EXPECT_EQ(Pen.Width(), 1);
}

TEST_F(PenDialog, EachStyleOpensOnItsItemAndTheStylesBeyondTheListTakeTheLast) {
  struct TCase {
    TPenStyle Style;
    int Item;
    TPenStyle WhileOpen;
  };
  // Item is the position in the dialog's list. The last two styles have no item of their own, so
  // they share item 4, and the pen itself becomes psDashDotDot while the dialog is open.
  const TCase Cases[] = {{psSolid, 0, psSolid},
                         {psDash, 1, psDash},
                         {psDot, 2, psDot},
                         {psDashDot, 3, psDashDot},
                         {psDashDotDot, 4, psDashDotDot},
                         {psClear, 4, psDashDotDot},
                         {psInsideFrame, 4, psDashDotDot}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Style);
    Pen.SetStyle(C.Style);
    TPenDialog D(nullptr);
    D.ThePen = &Pen;
    FormSteps(D, {[&] {
                EXPECT_EQ(D.RGStyle->ItemIndex(), C.Item);
                EXPECT_TRUE(ItemButton(D.RGStyle, C.Item)->isChecked());
                // For the last two rows merely opening the dialog has already altered the pen, so
                // Cancel has something to undo although the user touched nothing.
                EXPECT_EQ(Pen.Style(), C.WhileOpen);
                Click(WidgetOf(D.Button3));
              }});
    D.ShowModal();
    EXPECT_EQ(Pen.Style(), C.Style) << "Cancel gives the pen back its own style";
  }
}

TEST_F(PenDialog, APlatformPenHasNoVisibleBoxAndAPenOfWidthTwoNoStyles) {
  // A TPen and not a TChartPen: the dialog accepts both through ThePen, but has no visible setting
  // to offer for this one.
  TPen Plain;
  Plain.SetWidth(2);
  Plain.SetColor(clBlue);
  TPenDialog D(nullptr);
  D.ThePen = &Plain;
  FormSteps(D, {[&] {
              EXPECT_FALSE(D.CBVisible->Visible());
              EXPECT_FALSE(WidgetOf(D.CBVisible)->isVisible());
              EXPECT_FALSE(D.RGStyle->Enabled());
              EXPECT_EQ(static_cast<QLineEdit*>(WidgetOf(D.SEWidth))->text().toStdString(), "2");
              EXPECT_EQ(D.SHColor->Brush()->Color(), clBlue);
              EXPECT_TRUE(D.BColor->Enabled());
              // The streamed part is evaluated only when the expectation fails, and then the list
              // is not empty, so front() is valid.
              EXPECT_TRUE(ClippedCaptions(&D).empty()) << ClippedCaptions(&D).front();
              Click(WidgetOf(D.Button1));
            }});
  EXPECT_EQ(D.ShowModal(), mrOk);
  EXPECT_EQ(Plain.Width(), 2);
}

TEST_F(PenDialog, TheColourButtonAndTheSwatchPickAColourAndCancellingThePickChangesNothing) {
  TPenDialog D(nullptr);
  D.ThePen = &Pen;
  FormSteps(D, {
                   [&] { ReleaseOnSwatch(D.SHColor, QColor()); },
                   [&] {
                     EXPECT_EQ(Pen.Color(), clGray) << "a cancelled colour dialog";
                     // A press that slides off the swatch picks nothing.
                     QWidget* S = WidgetOf(D.SHColor);
                     QTest::mousePress(S, Qt::LeftButton, {}, QPoint(5, 5));
                     QTest::mouseRelease(S, Qt::LeftButton, {}, QPoint(40, 40));
                     // The pen dialog is itself the active modal widget here, so the test is
                     // whether that widget is a colour dialog, not whether there is one at all.
                     EXPECT_FALSE(qobject_cast<QColorDialog*>(QApplication::activeModalWidget()));
                     WhenModal<QColorDialog>([](QColorDialog* C) {
                       C->setCurrentColor(QColor(0, 128, 0));
                       C->accept();
                     });
                     Click(WidgetOf(D.BColor));
                   },
                   [&] {
                     EXPECT_EQ(Pen.Color(), clGreen);
                     EXPECT_EQ(D.SHColor->Brush()->Color(), clGreen);
                     EXPECT_EQ(D.SHColor->Picture().Pixel(14, 11), clGreen) << "the swatch shows it";
                     Click(WidgetOf(D.Button1));
                   },
               });
  EXPECT_EQ(D.ShowModal(), mrOk);
  EXPECT_EQ(Pen.Color(), clGreen);
}

TEST_F(PenDialog, EditChartPenRunsTheDialogOnThePen) {
  // Escape must bring psClear back, or the second run would not open on a clear pen. The handler
  // is set up before the call because EditChartPen blocks until its dialog closes.
  WhenModal<QDialog>([](QDialog* W) { QTest::keyClick(W, Qt::Key_Escape); });
  Pen.SetStyle(psClear);
  EditChartPen(nullptr, &Pen);
  EXPECT_EQ(Pen.Style(), psClear);
  WhenModal<QDialog>([](QDialog* W) { QTest::keyClick(W, Qt::Key_Return); });
  EditChartPen(nullptr, &Pen);
  EXPECT_EQ(Pen.Style(), psDashDotDot) << "a clear pen takes the last style as the dialog opens";
}

}  // namespace
}  // namespace vex
