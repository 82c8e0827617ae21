// The common dialogs, message boxes and the input box, answered as a user answers them.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "ModalTestSupport.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/graphics/Graphics.h"

namespace vex {
namespace {

using test::WhenModal;

// Answers modal dialogs from inside their own run. A handler is registered with WhenModal before
// the call that opens the dialog, because Execute, MessageDlg and InputQuery return once the
// dialog has been answered; it receives the Qt dialog, reads or changes it, then accepts or
// dismisses it. The test goes on to check the returned answer and what is left in the calling
// object. The colour, font, save and input cases run twice, confirmed and then dismissed, to show
// that a dismissed run keeps the earlier choice. The filter conversion is checked without opening
// a dialog.
TEST(Dialogs, ColorDialogStartsAtItsColourAndTakesOnlyAConfirmedOne) {
  TColorDialog D(nullptr);
  D.SetColor(RGB(70, 112, 190));
  QColor Shown;
  WhenModal<QColorDialog>([&](QColorDialog* Q) {
    Shown = Q->currentColor();
    Q->setCurrentColor(QColor(10, 20, 30));
    Q->accept();
  });
  ASSERT_TRUE(D.Execute());
  EXPECT_EQ(Shown, QColor(70, 112, 190));
  EXPECT_EQ(D.Color(), RGB(10, 20, 30));
  // Red is picked before Escape, so a dialog that wrote back its current colour without
  // confirmation would fail the last check.
  WhenModal<QColorDialog>([](QColorDialog* Q) {
    Q->setCurrentColor(Qt::red);
    QTest::keyClick(Q, Qt::Key_Escape);
  });
  EXPECT_FALSE(D.Execute());
  EXPECT_EQ(D.Color(), RGB(10, 20, 30));
}

TEST(Dialogs, FontDialogChoosesFaceSizeStyleAndColour) {
  TFontDialog D(nullptr);
  D.Font()->SetName("Arial");
  D.Font()->SetSize(10);
  QString StartFace;
  // Unchanged: the face that stands in for Arial here keeps the font's own name.
  WhenModal<QDialog>([&](QDialog* Q) {
    // The QFontDialog sits inside a plain QDialog, so the handler waits for the outer type and
    // looks up the inner one.
    StartFace = Q->findChild<QFontDialog*>()->currentFont().family();
    Q->accept();
  });
  ASSERT_TRUE(D.Execute());
  EXPECT_EQ(StartFace.toStdString(), "Liberation Sans");
  EXPECT_EQ(D.Font()->Name(), "Arial");
  EXPECT_EQ(D.Font()->Size(), 10);
  WhenModal<QDialog>([](QDialog* Q) {
    QFont F("DejaVu Serif");
    F.setPointSize(12);
    F.setBold(true);
    Q->findChild<QFontDialog*>()->setCurrentFont(F);
    // The colour box is the one button without a text.
    for (QPushButton* B : Q->findChildren<QPushButton*>())
      if (B->text().isEmpty()) {
        // The colour dialog opens from within the font dialog's handler, so its own handler must
        // be waiting before the click.
        WhenModal<QColorDialog>([](QColorDialog* C) {
          C->setCurrentColor(QColor(0, 0, 128));
          C->accept();
        });
        B->click();
      }
    Q->accept();
  });
  ASSERT_TRUE(D.Execute());
  EXPECT_EQ(D.Font()->Name(), "DejaVu Serif");
  // 12 points at 96 pixels per inch are 12 * 96 / 72 = 16 pixels; the minus sign marks a character
  // height.
  EXPECT_EQ(D.Font()->Height(), -16);
  EXPECT_TRUE(D.Font()->Style().Contains(fsBold));
  EXPECT_EQ(D.Font()->Color(), clNavy);
  TFontData Before = D.Font()->Data();
  WhenModal<QDialog>([](QDialog* Q) { Q->reject(); });
  EXPECT_FALSE(D.Execute());
  EXPECT_EQ(D.Font()->Data(), Before);
}

TEST(Dialogs, FileFiltersBecomeQtsNameFilters) {
  struct TCase {
    const char* Filter;
    std::vector<std::string> Names;
  };
  const TCase Cases[] = {
      {"Bitmap Files|*.BMP|Metafile Files|*.WMF|Enhanced Metafile Files|*.EMF",
       {"Bitmap Files (*.BMP)", "Metafile Files (*.WMF)", "Enhanced Metafile Files (*.EMF)"}},
      {"VexPlot files (*.vex)|*.vex", {"VexPlot files (*.vex)"}},
      {"Pictures|*.bmp;*.png", {"Pictures (*.bmp *.png)"}},
      {"", {}},
      {"A lone description", {}},
  };
  // Descriptions and patterns alternate between the bars. Semicolons become spaces, a description
  // that already ends in its pattern does not get it twice, and a description without a pattern
  // yields no filter.
  for (const TCase& C : Cases) EXPECT_EQ(TOpenDialog::NameFilters(C.Filter), C.Names) << C.Filter;
}

TEST(Dialogs, SaveDialogOffersItsFilterAndAddsTheDefaultExtension) {
  std::filesystem::path Dir = std::filesystem::path(VEX_TEST_OUTPUT_DIR) / "dialogs";
  std::filesystem::create_directories(Dir);
  TSaveDialog D(nullptr);
  D.SetFilter("Bitmap Files|*.BMP|VexPlot files (*.vex)|*.vex");
  // Filter indexes count from 1, so 2 selects the VexPlot entry.
  D.SetFilterIndex(2);
  D.SetDefaultExt("vex");
  D.SetInitialDir(Dir.string());
  QStringList Filters;
  QString Chosen;
  WhenModal<QFileDialog>([&](QFileDialog* Q) {
    Filters = Q->nameFilters();
    Chosen = Q->selectedNameFilter();
    // The user types the name without its extension and presses Enter.
    auto* Name = Q->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(Name, nullptr);
    Name->clear();
    // The typed "sales" has no extension, so the default "vex" makes it sales.vex in the initial
    // directory.
    QTest::keyClicks(Name, "sales");
    QTest::keyClick(Name, Qt::Key_Return);
  });
  ASSERT_TRUE(D.Execute());
  EXPECT_EQ(Filters, (QStringList{"Bitmap Files (*.BMP)", "VexPlot files (*.vex)"}));
  EXPECT_EQ(Chosen.toStdString(), "VexPlot files (*.vex)");
  EXPECT_EQ(D.FileName(), (Dir / "sales.vex").string());
  EXPECT_EQ(D.FilterIndex(), 2);
  WhenModal<QFileDialog>([](QFileDialog* Q) { Q->reject(); });
  EXPECT_FALSE(D.Execute());
  EXPECT_EQ(D.FileName(), (Dir / "sales.vex").string());
}

TEST(Dialogs, MessageBoxesAndTheInputBoxAnswerAsTheUserDid) {
  WhenModal<QMessageBox>([](QMessageBox* B) { B->button(QMessageBox::Yes)->click(); });
  EXPECT_EQ(MessageDlg("Delete Series1?", mtConfirmation, {mbYes, mbNo}), mrYes);
  // Escape answers No when the box has just Yes and No, and Cancel once a Cancel button is there.
  WhenModal<QMessageBox>([](QMessageBox* B) { QTest::keyClick(B, Qt::Key_Escape); });
  EXPECT_EQ(MessageDlg("Delete Series1?", mtConfirmation, {mbYes, mbNo}), mrNo);
  WhenModal<QMessageBox>([](QMessageBox* B) { QTest::keyClick(B, Qt::Key_Escape); });
  EXPECT_EQ(MessageDlg("Apply Changes?", mtConfirmation, {mbYes, mbNo, mbCancel}), mrCancel);

  std::string Title = "Sales";
  QString Prompt;
  WhenModal<QInputDialog>([&](QInputDialog* D) {
    Prompt = D->labelText();
    D->setTextValue(QStringLiteral("Revenue"));
    D->accept();
  });
  EXPECT_TRUE(InputQuery("Change Series Title", "New Series Title:", Title));
  EXPECT_EQ(Prompt.toStdString(), "New Series Title:");
  EXPECT_EQ(Title, "Revenue");
  // Title is written on acceptance alone, so the rejected "Lost" must leave "Revenue" in place.
  WhenModal<QInputDialog>([](QInputDialog* D) {
    D->setTextValue(QStringLiteral("Lost"));
    D->reject();
  });
  EXPECT_FALSE(InputQuery("Change Series Title", "New Series Title:", Title));
  EXPECT_EQ(Title, "Revenue");
}

}  // namespace
}  // namespace vex
