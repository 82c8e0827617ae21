// The brush dialog driven as a user drives it: the style each item sets and each brush opens on,
// the colour button and swatch, and what OK, Cancel and the close box leave in the brush.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QTest>

#include "canvas/ChartPen.h"
#include "editors/BrushDialog.h"
#include "platform/ModalTestSupport.h"

namespace vex {
namespace {

using test::Click;
using test::FormSteps;
using test::ItemButton;
using test::WhenModal;
using test::WidgetOf;

// Fixture with a blue brush and a count of its change notifications. The handler is attached after
// the colour is set, so that first change is not counted.
struct BrushDialog : ::testing::Test {
  void SetUp() override {
    EnsureGuiApplication();
    Brush.SetColor(clBlue);
    Brush.OnChange = [this](TObject*) { ++Changes; };
  }
  TChartBrush Brush;
  int Changes = 0;
};

// The rows of the brush style mapping: the style a brush opens with, the item shown and its
// caption, the style the brush has while the dialog is open, and whether a colour can be chosen.
TEST_F(BrushDialog, EachBrushStyleOpensOnItsItem) {
  struct TRow {
    TBrushStyle Style;
    int Item;
    const char* Caption;
    // Differs from Style only for bsClear, which has no item of its own: it opens on item 0 and
    // reads bsSolid from then on.
    TBrushStyle WhileOpen;
    bool Colour;
  };
  const TRow Rows[] = {
      {bsSolid, 0, "None", bsSolid, false},
      {bsClear, 0, "None", bsSolid, false},
      {bsHorizontal, 1, "Horizontal", bsHorizontal, true},
      {bsVertical, 2, "Vertical", bsVertical, true},
      {bsFDiagonal, 3, "Diagonal", bsFDiagonal, true},
      {bsBDiagonal, 4, "B.Diagonal", bsBDiagonal, true},
      {bsCross, 5, "Cross", bsCross, true},
      {bsDiagCross, 6, "Diag.Cross", bsDiagCross, true},
  };
  // One brush serves all rows, but each row gets its own dialog, so the item shown comes from the
  // brush's style and not from the row before.
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Style);
    Brush.SetStyle(R.Style);
    TBrushDialog D(nullptr);
    D.TheBrush = &Brush;
    // The steps are handed over before ShowModal, which returns only once the dialog has closed;
    // the last step therefore has to close it.
    FormSteps(D, {[&] {
                EXPECT_EQ(D.RGStyle->ItemIndex(), R.Item);
                EXPECT_TRUE(ItemButton(D.RGStyle, R.Item)->isChecked());
                EXPECT_EQ(ItemButton(D.RGStyle, R.Item)->text().toStdString(), R.Caption);
                EXPECT_EQ(Brush.Style(), R.WhileOpen);
                EXPECT_EQ(D.BColor->Enabled(), R.Colour);
                EXPECT_EQ(WidgetOf(D.BColor)->isEnabled(), R.Colour);
                // Qt reports a widget as visible only while its window is shown, so this has to be
                // checked inside the step.
                EXPECT_EQ(WidgetOf(D.SHColor)->isVisible(), R.Colour);
                Click(WidgetOf(D.Button2));
              }});
    EXPECT_EQ(D.ShowModal(), mrOk);
    EXPECT_EQ(Brush.Style(), R.WhileOpen) << "OK keeps what the dialog shows: a clear brush stays solid";
  }
}

TEST_F(BrushDialog, EachItemSetsItsStyleAndShowsTheColourForHatches) {
  // Indexed by item, so Expected[5] is bsCross.
  const TBrushStyle Expected[] = {bsSolid,     bsHorizontal, bsVertical, bsFDiagonal,
                                  bsBDiagonal, bsCross,      bsDiagCross};
  TBrushDialog D(nullptr);
  D.TheBrush = &Brush;
  FormSteps(D, {[&] {
              // Counting down ends on item 0, so the swatch must hide after having been shown, and
              // the brush is left solid for the check after OK.
              for (int Item = 6; Item >= 0; --Item) {
                SCOPED_TRACE(Item);
                Click(ItemButton(D.RGStyle, Item));
                EXPECT_EQ(Brush.Style(), Expected[Item]);
                EXPECT_EQ(D.SHColor->Visible(), Item != 0);
                if (Item != 0) {
                  EXPECT_EQ(D.SHColor->Picture().Pixel(14, 11), clBlue);
                }
              }
              // The message after << is evaluated only on failure, so front() is not called on an
              // empty list.
              EXPECT_TRUE(ClippedCaptions(&D).empty()) << ClippedCaptions(&D).front();
              Click(WidgetOf(D.Button2));
            }});
  D.ShowModal();
  EXPECT_EQ(Brush.Style(), bsSolid);
}

TEST_F(BrushDialog, CancelAndTheCloseBoxPutTheBrushBackAsItWas) {
  struct TCase {
    const char* Way;
    std::function<void(TBrushDialog&)> Close;
  };
  const TCase Cases[] = {
      {"Cancel", [](TBrushDialog& D) { Click(WidgetOf(D.Button3)); }},
      {"Escape", [](TBrushDialog& D) { QTest::keyClick(WidgetOf(D.RGStyle), Qt::Key_Escape); }},
      {"the close box", [](TBrushDialog& D) { WidgetOf(&D)->close(); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Way);
    // Starting from clear tells a true restore from a partial one: the brush turns solid on
    // opening, then becomes a red cross, and must end as blue and clear.
    Brush.SetData({clBlue, bsClear});
    TBrushDialog D(nullptr);
    D.TheBrush = &Brush;
    FormSteps(D, {
                     [&] {
                       EXPECT_EQ(Brush.Style(), bsSolid) << "a clear brush turns solid as the dialog opens";
                       Click(ItemButton(D.RGStyle, 5));
                       // Registered before the click, because the colour dialog is modal and the
                       // click would otherwise wait on it with nothing to answer it.
                       WhenModal<QColorDialog>([](QColorDialog* Q) {
                         Q->setCurrentColor(QColor(255, 0, 0));
                         Q->accept();
                       });
                       Click(WidgetOf(D.SHColor));
                     },
                     [&] {
                       // A separate step, so the colour dialog has been accepted before the brush
                       // is read: red and cross are already in it while the dialog is open.
                       EXPECT_EQ(Brush.Data(), (TBrushData{clRed, bsCross}));
                       C.Close(D);
                     },
                 });
    EXPECT_EQ(D.ShowModal(), mrCancel);
    EXPECT_EQ(Brush.Data(), (TBrushData{clBlue, bsClear}));
  }
}

TEST_F(BrushDialog, EditChartBrushRunsTheDialogOnTheBrush) {
  Brush.SetStyle(bsVertical);
  // The test has no dialog object here, so it waits for whichever QDialog becomes modal and
  // cancels it with Escape.
  WhenModal<QDialog>([](QDialog* W) { QTest::keyClick(W, Qt::Key_Escape); });
  EditChartBrush(nullptr, &Brush);
  EXPECT_EQ(Brush.Style(), bsVertical);
  EXPECT_GT(Changes, 0);
}

}  // namespace
}  // namespace vex
