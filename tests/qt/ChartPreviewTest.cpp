// The print preview driven as a user drives it: the page's sheet and margin lines, dragging them,
// typing margins and stepping them, the orientation, the detail bar, Reset, and Print with the PDF
// printer, whose page is rasterised and compared with the margins chosen.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "chart/Chart.h"
#include "editors/ChartPreview.h"
#include "panel/VexProcs.h"
#include "platform/ModalTestSupport.h"
#include "platform/printers/Printers.h"
#include "support/FileSizeLimit.h"
#include "tools/Samples.h"

namespace vex {
namespace {

namespace fs = std::filesystem;
using test::Click;
using test::FormSteps;
using test::ItemButton;
using test::WhenModal;
using test::WidgetOf;

std::string ReadAll(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

QToolButton* Arrow(TUpDown* U, Qt::ArrowType Type) {
  for (QToolButton* B : WidgetOf(U)->findChildren<QToolButton*>())
    if (B->arrowType() == Type) return B;
  return nullptr;
}

// Replaces the whole text of an edit with Text in one change, as pasting over a selection does
// (typed key by key, each keystroke is a value of its own and the dialog judges each).
void Type(TEdit* E, const char* Text) {
  auto* Line = static_cast<QLineEdit*>(WidgetOf(E));
  Line->selectAll();
  Line->insert(QString::fromUtf8(Text));
}

std::string TextOf(TEdit* E) {
  return static_cast<QLineEdit*>(WidgetOf(E))->text().toStdString();
}

struct TMarginsSeen {
  int Left, Top, Right, Bottom;
  friend bool operator==(const TMarginsSeen&, const TMarginsSeen&) = default;
};
TMarginsSeen Seen(const TPageMargins& M) {
  return {M.Left, M.Top, M.Right, M.Bottom};
}
std::ostream& operator<<(std::ostream& O, const TMarginsSeen& M) {
  return O << M.Left << "," << M.Top << "," << M.Right << "," << M.Bottom;
}

// The bounding box of the pixels that are not (nearly) white.
TRect InkBox(const QImage& Img) {
  TRect Box{Img.width(), Img.height(), -1, -1};
  for (int Y = 0; Y < Img.height(); ++Y)
    for (int X = 0; X < Img.width(); ++X) {
      QRgb P = Img.pixel(X, Y);
      if (qRed(P) > 235 && qGreen(P) > 235 && qBlue(P) > 235) continue;
      Box = {std::min(Box.Left, X), std::min(Box.Top, Y), std::max(Box.Right, X + 1),
             std::max(Box.Bottom, Y + 1)};
    }
  return Box;
}

// A chart from the gallery (its background fills the chart, so the printed area is all ink), and
// the PDF printer writing into a folder of the test's own.
struct ChartPreviewTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiApplication();
    tool::BuildSampleChart(*tool::FindSample("chart-frame-2d"), Chart);
    // A background with no white in it: on the page, everything inside the margins is ink.
    Chart.Gradient()->SetStartColor(RGB(210, 220, 235));
    Chart.Gradient()->SetEndColor(RGB(170, 190, 225));
    std::string Pattern = (fs::temp_directory_path() / "vexplot-preview-XXXXXX").string();
    ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
    Dir = Pattern;
    Out = Dir / "page.pdf";
    Saved = PrinterSettings();
    PrinterSettings().PdfFileName = Out.string();
    PrinterSettings().AlwaysPdf = false;
    SavedIndex = Printer().PrinterIndex();
    Printer().SetPrinterIndex(static_cast<int>(Printer().Printers().size()) - 1);
  }
  void TearDown() override {
    Printer().SetOrientation(poPortrait);
    Printer().SetPrinterIndex(SavedIndex);
    PrinterSettings() = Saved;
    fs::remove_all(Dir);
  }

  TChart Chart{nullptr};
  fs::path Dir, Out;
  TPrinterSettings Saved;
  int SavedIndex = 0;
};

TEST_F(ChartPreviewTest, TheSheetHasThePrintersProportionsInEitherOrientation) {
  TVexPreviewPage Page(nullptr);
  Page.SetChart(&Chart);
  struct TCase {
    TPrinterOrientation Orientation;
    int Width, Height;
  };
  for (TCase C : {TCase{poLandscape, 500, 300}, TCase{poPortrait, 300, 500}}) {
    SCOPED_TRACE(C.Orientation);
    Printer().SetOrientation(C.Orientation);
    Page.SetBounds(0, 0, C.Width, C.Height);
    TRect P = Page.PaperRect();
    if (C.Orientation == poLandscape) {
      // 5 % of the width on the left, 10 % less than the width wide, centred vertically.
      EXPECT_EQ(P.Left, 25);
      EXPECT_EQ(P.Right, 475);
      EXPECT_NEAR(P.Top, C.Height - P.Bottom, 1);
    } else {
      EXPECT_EQ(P.Top, 25);
      EXPECT_EQ(P.Bottom, 475);
      EXPECT_NEAR(P.Left, C.Width - P.Right, 1);
    }
    EXPECT_NEAR(double(P.Width()) / P.Height(), double(Printer().PageWidth()) / Printer().PageHeight(), 0.01);
  }
}

TEST_F(ChartPreviewTest, ThePicturesShowsTheSheetItsShadowTheMarginLinesAndTheChartInside) {
  TVexPreviewPage Page(nullptr);
  Page.SetChart(&Chart);
  Chart.PageMargins = {10, 20, 15, 25};
  const TColor Back = ColorToRGB(Page.Color());
  struct TCase {
    TPrinterOrientation Orientation;
    bool AsBitmap;
  };
  for (TCase K : {TCase{poLandscape, false}, TCase{poPortrait, false}, TCase{poLandscape, true}}) {
    SCOPED_TRACE(testing::Message() << K.Orientation << (K.AsBitmap ? " drawn directly" : " as a picture"));
    Printer().SetOrientation(K.Orientation);
    Page.SetAsBitmap(K.AsBitmap);
    Page.SetBounds(0, 0, 480, 480);
    Page.Repaint();
    const TBitmap& Pic = *Page.Surface();
    TRect P = Page.PaperRect(), M = Page.MarginRect();
    int MidY = (P.Top + P.Bottom) / 2;
    EXPECT_EQ(Pic.Pixel(P.Left + 2, P.Top + 2), clWhite);
    EXPECT_EQ(Pic.Pixel(P.Left, MidY), clBlack) << "the sheet's outline";
    EXPECT_EQ(Pic.Pixel(P.Left - 2, MidY), Back);
    EXPECT_EQ(Pic.Pixel(P.Right + 2, P.Bottom + 2), clBlack) << "the shadow";
    EXPECT_EQ(Pic.Pixel(P.Right + 2, P.Top + 2), Back) << "the shadow starts below the top";
    // The dotted lines run just outside the printed area.
    int Silver = 0;
    for (int Y = P.Top + 1; Y < P.Bottom - 1; ++Y) Silver += Pic.Pixel(M.Left - 1, Y) == clSilver;
    EXPECT_GT(Silver, (P.Height() - 2) / 3);
    // The chart covers the printed area, and nothing of it spills into the margins.
    int Ink = 0, Spilled = 0;
    for (int Y = P.Top + 1; Y < P.Bottom - 1; ++Y)
      for (int X = P.Left + 1; X < P.Right - 1; ++X) {
        bool Inside = X >= M.Left && X < M.Right && Y >= M.Top && Y < M.Bottom;
        bool OnLine = X == M.Left - 1 || X == M.Right + 1 || Y == M.Top - 1 || Y == M.Bottom + 1;
        TColor C = Pic.Pixel(X, Y);
        if (Inside) Ink += C != clWhite;
        if (!Inside && !OnLine) Spilled += C != clWhite;
      }
    EXPECT_GT(Ink, M.Width() * M.Height() * 9 / 10);
    EXPECT_EQ(Spilled, 0);
  }
}

TEST_F(ChartPreviewTest, APageWithoutAChartShowsTheSheetOnlyAndLetsGoOfAFreedChart) {
  Printer().SetOrientation(poLandscape);
  TVexPreviewPage Page(nullptr);
  Page.SetBounds(0, 0, 400, 300);
  Page.Repaint();
  TRect P = Page.PaperRect();
  EXPECT_EQ(Page.MarginRect(), P);
  EXPECT_EQ(Page.ZoneAt((P.Left + P.Right) / 2, (P.Top + P.Bottom) / 2), pdNone);
  EXPECT_EQ(Page.Surface()->Pixel(P.Left + 5, P.Top + 5), clWhite);
  Page.Print();  // nothing to print: no job, no file
  EXPECT_FALSE(fs::exists(Out));

  auto* Shown = new TChart(nullptr);
  Shown->SetBounds(0, 0, 400, 250);
  Page.SetChart(Shown);
  EXPECT_EQ(Page.ZoneAt((P.Left + P.Right) / 2, (P.Top + P.Bottom) / 2), pdMove);
  delete Shown;
  EXPECT_EQ(Page.Chart(), nullptr);
  Page.Repaint();  // paints the sheet alone instead of a freed chart
}

TEST_F(ChartPreviewTest, AnErrorWhileDrawingThePageLeavesTheChartOutOfPrintMode) {
  TVexPreviewPage Page(nullptr);
  Page.SetBounds(0, 0, 400, 300);
  Page.SetChart(&Chart);
  for (bool AsBitmap : {false, true}) {
    SCOPED_TRACE(AsBitmap);
    Page.SetAsBitmap(AsBitmap);
    Chart.OnAfterDraw = [](TObject*) { throw Exception("drawing failed"); };
    EXPECT_THROW(Page.Repaint(), Exception);
    EXPECT_FALSE(Chart.Printing) << "the chart would never paint on screen again";
    Chart.OnAfterDraw = nullptr;
  }
}

TEST_F(ChartPreviewTest, DraggingTheMarginLinesAndThePrintedAreaChangesTheMargins) {
  Chart.PageMargins = {15, 15, 15, 15};
  TChartPreview D(nullptr);
  D.VexPreviewPage->SetChart(&Chart);
  std::vector<TMarginsSeen> Told;
  auto OwnHandler = D.VexPreviewPage->OnChangeMargins;
  D.VexPreviewPage->OnChangeMargins = [&](TObject* S, const TRect& R) {
    Told.push_back({R.Left, R.Top, R.Right, R.Bottom});
    OwnHandler(S, R);
  };
  FormSteps(D, {[&] {
              TVexPreviewPage* Page = D.VexPreviewPage;
              QWidget* W = Page->HostWidget();
              TRect P = Page->PaperRect(), M = Page->MarginRect();
              int MidY = (M.Top + M.Bottom) / 2, MidX = (M.Left + M.Right) / 2;
              auto Drag = [&](QPoint From, QPoint To) {
                QTest::mouseMove(W, From);
                QTest::mousePress(W, Qt::LeftButton, Qt::NoModifier, From);
                QTest::mouseMove(W, To);
                QTest::mouseRelease(W, Qt::LeftButton, Qt::NoModifier, To);
              };
              auto Percent = [](int Pixels, int Of) { return MulDiv(Pixels, 100, Of); };

              // Hovering tells what a press would grab.
              QTest::mouseMove(W, QPoint(M.Left, MidY));
              EXPECT_EQ(Page->Cursor(), crHSplit);
              QTest::mouseMove(W, QPoint(MidX, MidY));
              EXPECT_EQ(Page->Cursor(), crVexHand);

              // The left line, 40 pixels to the right: the margin grows by those pixels' share of the sheet.
              Drag({M.Left, MidY}, {M.Left + 40, MidY});
              EXPECT_EQ(Chart.PageMargins.Left, Percent(M.Left + 40 - P.Left, P.Width()));
              EXPECT_EQ(Chart.PageMargins.Right, 15);
              EXPECT_EQ(TextOf(D.SELeftMa), std::to_string(Chart.PageMargins.Left));
              EXPECT_TRUE(D.BReset->Enabled());
              ASSERT_FALSE(Told.empty());
              EXPECT_EQ(Told.back(), Seen(Chart.PageMargins));

              // The bottom-right corner up and left by 30 pixels: two margins at once.
              M = Page->MarginRect();
              Drag({M.Right, M.Bottom}, {M.Right - 30, M.Bottom - 30});
              EXPECT_EQ(Chart.PageMargins.Right, Percent(P.Right - (M.Right - 30), P.Width()));
              EXPECT_EQ(Chart.PageMargins.Bottom, Percent(P.Bottom - (M.Bottom - 30), P.Height()));

              // The left line dragged pixel by pixel past the right one stops a pixel short of it;
              // rounded to percent the pair could then make 100, which leaves nothing to print.
              M = Page->MarginRect();
              QTest::mousePress(W, Qt::LeftButton, Qt::NoModifier, QPoint(M.Left, MidY));
              for (int X = M.Left + 1; X <= M.Right + 20; ++X) QTest::mouseMove(W, QPoint(X, MidY));
              QTest::mouseRelease(W, Qt::LeftButton, Qt::NoModifier, QPoint(M.Right + 20, MidY));
              EXPECT_EQ(Chart.PageMargins.Left + Chart.PageMargins.Right, 99);
              EXPECT_EQ(Chart.PageMargins.Right, Percent(P.Right - M.Right, P.Width()));
              EXPECT_LT(Page->MarginRect().Left, Page->MarginRect().Right);

              // The whole area moved so that a corner would leave the sheet: nothing moves.
              D.BReset->Click();
              EXPECT_EQ(Seen(Chart.PageMargins), (TMarginsSeen{15, 15, 15, 15}));
              EXPECT_FALSE(D.BReset->Enabled());
              M = Page->MarginRect();
              TMarginsSeen Before = Seen(Chart.PageMargins);
              Drag({MidX, MidY}, {MidX - (M.Left - P.Left) - 10, MidY});
              EXPECT_EQ(Seen(Chart.PageMargins), Before);
              // And moved within the sheet: the opposite margins trade what it moved.
              Drag({MidX, MidY}, {MidX + 20, MidY + 10});
              EXPECT_EQ(Chart.PageMargins.Left, Percent(M.Left + 20 - P.Left, P.Width()));
              EXPECT_EQ(Chart.PageMargins.Right, Percent(P.Right - M.Right - 20, P.Width()));
              EXPECT_EQ(Chart.PageMargins.Top, Percent(M.Top + 10 - P.Top, P.Height()));
              EXPECT_EQ(Page->DragMode(), pdNone);
              Click(WidgetOf(D.BClose));
            }});
  D.ShowModal();
}

TEST_F(ChartPreviewTest, TypedAndSteppedMarginsStayWithinThePage) {
  Chart.PageMargins = {10, 20, 10, 40};
  TChartPreview D(nullptr);
  D.VexPreviewPage->SetChart(&Chart);
  FormSteps(D, {[&] {
              EXPECT_EQ(TextOf(D.SETopMa), "20");
              EXPECT_EQ(TextOf(D.SEBotMa), "40");
              struct TCase {
                const char* Typed;
                int TopAfter;
                const char* Shown;
              };
              // With the bottom margin at 40, the top takes up to 59.
              const TCase Cases[] = {{"59", 59, "59"}, {"60", 59, "59"}, {"150", 59, "59"},
                                     {"-5", 59, "59"}, {"x", 59, "59"},  {"25", 25, "25"}};
              for (const TCase& C : Cases) {
                SCOPED_TRACE(C.Typed);
                Type(D.SETopMa, C.Typed);
                EXPECT_EQ(Chart.PageMargins.Top, C.TopAfter);
                EXPECT_EQ(TextOf(D.SETopMa), C.Shown);
                EXPECT_EQ(Chart.PageMargins.Bottom, 40);
              }
              EXPECT_TRUE(D.BReset->Enabled());
              Type(D.SETopMa, "20");
              EXPECT_FALSE(D.BReset->Enabled()) << "the margins are those of the opening again";

              // Up steps on the bottom stop where the pair would reach 100.
              Type(D.SETopMa, "58");
              for (int I = 0; I < 4; ++I) Click(Arrow(D.UDBotMa, Qt::UpArrow));
              EXPECT_EQ(Chart.PageMargins.Bottom, 41);
              EXPECT_EQ(TextOf(D.SEBotMa), "41");
              // Down steps stop at 0.
              Type(D.SELeftMa, "1");
              for (int I = 0; I < 3; ++I) Click(Arrow(D.UDLeftMa, Qt::DownArrow));
              EXPECT_EQ(Chart.PageMargins.Left, 0);
              EXPECT_EQ(TextOf(D.SELeftMa), "0");

              Click(WidgetOf(D.BReset));
              EXPECT_EQ(Seen(Chart.PageMargins), (TMarginsSeen{10, 20, 10, 40}));
              EXPECT_EQ(TextOf(D.SELeftMa), "10");
              EXPECT_EQ(TextOf(D.SEBotMa), "40");
              EXPECT_FALSE(D.BReset->Enabled());
              Click(WidgetOf(D.BClose));
            }});
  D.ShowModal();
}

TEST_F(ChartPreviewTest, OpeningTurnsThePageToLandscapeAndTheOrientationButtonsTurnIt) {
  Printer().SetOrientation(poPortrait);
  Chart.PrintScalePercent = 30;  // beyond the detail bar's range
  TChartPreview D(nullptr);
  D.VexPreviewPage->SetChart(&Chart);
  FormSteps(D, {[&] {
              EXPECT_EQ(Printer().Orientation(), poLandscape);
              EXPECT_EQ(D.RGOrient->ItemIndex(), 1);
              EXPECT_EQ(Chart.PrintScalePercent, 30) << "merely opening keeps the chart's print scale";
              EXPECT_EQ(D.Printers->Items()[D.Printers->ItemIndex()], kPdfPrinterName);
              EXPECT_TRUE(ClippedCaptions(&D).empty()) << ClippedCaptions(&D).front();
              TVexPreviewPage* Page = D.VexPreviewPage;
              TRect Wide = Page->PaperRect();
              EXPECT_GT(Wide.Width(), Wide.Height());

              Click(ItemButton(D.RGOrient, 0));
              EXPECT_EQ(Printer().Orientation(), poPortrait);
              TRect Tall = Page->PaperRect();
              EXPECT_LT(Tall.Width(), Tall.Height());
              // The picture follows: paper where the upright sheet is, background where only the wide one
              // was.
              Page->Repaint();
              EXPECT_EQ(Page->Surface()->Pixel(Tall.Left + 2, Tall.Bottom - 3), clWhite);
              EXPECT_EQ(Page->Surface()->Pixel(Wide.Left + 2, Wide.Top + 2), ColorToRGB(Page->Color()));

              // Moving the detail bar sets the print scale.
              D.SBResolution->SetPosition(-50);
              EXPECT_EQ(Chart.PrintScalePercent, -50);
              Click(WidgetOf(D.BClose));
            }});
  D.ShowModal();
}

TEST_F(ChartPreviewTest, PrinterSetupChangesTheOrientationOnlyWhenConfirmed) {
  TChartPreview D(nullptr);
  D.VexPreviewPage->SetChart(&Chart);
  // Picks the upright sheet in the setup dialog, then confirms or cancels.
  auto Setup = [&](bool Confirm) {
    WhenModal<QPageSetupDialog>([Confirm](QPageSetupDialog* S) {
      auto* Upright = S->findChild<QRadioButton*>(QStringLiteral("portrait"));
      ASSERT_NE(Upright, nullptr);
      Upright->click();
      Confirm ? S->accept() : S->reject();
    });
    Click(WidgetOf(D.BSetupPrinter));
  };
  FormSteps(D, {[&] { Setup(false); },
                [&] {
                  EXPECT_EQ(Printer().Orientation(), poLandscape);
                  EXPECT_EQ(D.RGOrient->ItemIndex(), 1);
                  Setup(true);
                },
                [&] {
                  EXPECT_EQ(Printer().Orientation(), poPortrait);
                  EXPECT_EQ(D.RGOrient->ItemIndex(), 0);
                  EXPECT_LT(D.VexPreviewPage->PaperRect().Width(), D.VexPreviewPage->PaperRect().Height());
                  Click(WidgetOf(D.BClose));
                }});
  D.ShowModal();
}

TEST_F(ChartPreviewTest, PrintWritesAPageThatShowsTheChartInsideTheChosenMargins) {
  if (std::system("pdftoppm -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm (poppler-utils) is missing";
  struct TCase {
    int Orientation;  // the radio item: 0 portrait, 1 landscape
    const char *Left, *Top, *Right, *Bottom;
  };
  for (TCase C : {TCase{1, "10", "20", "5", "15"}, TCase{0, "30", "5", "8", "50"}}) {
    SCOPED_TRACE(C.Orientation);
    fs::remove(Out);
    TChartPreview D(nullptr);
    D.VexPreviewPage->SetChart(&Chart);
    FormSteps(D, {[&] {
                Click(ItemButton(D.RGOrient, C.Orientation));
                Type(D.SELeftMa, C.Left);
                Type(D.SETopMa, C.Top);
                Type(D.SERightMa, C.Right);
                Type(D.SEBotMa, C.Bottom);
                Click(WidgetOf(D.BPrint));
                Click(WidgetOf(D.BClose));
              }});
    D.ShowModal();
    ASSERT_EQ(ReadAll(Out).substr(0, 5), "%PDF-");
    fs::path Png = Dir / "page";
    std::string Cmd = "pdftoppm -r 50 -png -singlefile '" + Out.string() + "' '" + Png.string() + "'";
    ASSERT_EQ(std::system(Cmd.c_str()), 0);
    QImage Img(QString::fromStdString(Png.string() + ".png"));
    ASSERT_FALSE(Img.isNull());
    EXPECT_EQ(Img.width() > Img.height(), C.Orientation == 1);
    TRect Ink = InkBox(Img);
    // Each edge of the ink lies where its margin puts it, within a pixel of the raster and one of
    // the chart's own outline.
    double W = Img.width(), H = Img.height();
    EXPECT_NEAR(Ink.Left, W * std::atoi(C.Left) / 100, 2);
    EXPECT_NEAR(Ink.Top, H * std::atoi(C.Top) / 100, 2);
    EXPECT_NEAR(Ink.Right, W - W * std::atoi(C.Right) / 100, 2);
    EXPECT_NEAR(Ink.Bottom, H - H * std::atoi(C.Bottom) / 100, 2);
  }
}

TEST_F(ChartPreviewTest, AFailedPrintSaysWhyAndKeepsTheEarlierFile) {
  std::ofstream(Out) << "earlier page";
  TChartPreview D(nullptr);
  D.VexPreviewPage->SetChart(&Chart);
  std::string Message;
  FormSteps(D, {[&] {
                  WhenModal<QMessageBox>([&](QMessageBox* Box) {
                    Message = Box->text().toStdString();
                    Box->accept();
                  });
                  test::TFileSizeLimit Limit(64);
                  Click(WidgetOf(D.BPrint));
                },
                [&] {
                  EXPECT_EQ(Message, "Cannot write the print file " + Out.string() + ": File too large");
                  EXPECT_FALSE(Printer().Printing());
                  EXPECT_EQ(Screen().Cursor(), crDefault);
                  Click(WidgetOf(D.BClose));
                }});
  D.ShowModal();
  EXPECT_EQ(ReadAll(Out), "earlier page");
  std::vector<std::string> Names;
  for (const auto& E : fs::directory_iterator(Dir)) Names.push_back(E.path().filename().string());
  EXPECT_EQ(Names, std::vector<std::string>{"page.pdf"}) << "no temporary file is left behind";
}

TEST_F(ChartPreviewTest, ChartPreviewRunsTheDialogModallyAndLeavesTheChartDrawable) {
  std::string Caption;
  test::WhenShown([&] {
    QWidget* W = QApplication::activeModalWidget();
    ASSERT_NE(W, nullptr);
    Caption = W->windowTitle().toStdString();
    W->close();
  });
  ChartPreview(nullptr, &Chart);
  EXPECT_EQ(Caption, "VexPlot Print Preview");
  EXPECT_FALSE(Chart.Printing);
}

}  // namespace
}  // namespace vex
