// The chart panel: layout of the plot rectangle, repaints, the buffer, printing and exports.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "panel/ChartFont.h"
#include "panel/VexPanel.h"
#include "platform/classes/Properties.h"
#include "platform/clipbrd/Clipbrd.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/printers/Printers.h"

namespace vex {
namespace {

// A panel whose contents are a filled background and the plot rectangle's outline.
class TTestPanel : public TCustomVexPanel {
 public:
  using TCustomVexPanel::TCustomVexPanel;
  // Goes up before the Fail check, so a draw that throws is counted too; the total of 2 in
  // PrintingErrorsRestoreTheFlags includes the failed print.
  int Draws = 0;
  int Invalidates = 0;
  bool Fail = false;
  // Bounds is filled first and the outline drawn over it. With the fixture's layout, pixel (5, 5)
  // lies outside the plot rectangle and shows the yellow fill, while x = 12 is the blue left edge;
  // the pixel checks below depend on both.
  void DrawContents(const TRect& Bounds) override {
    ++Draws;
    if (Fail) throw Exception("drawing failed");
    TVexCanvas3D* C = Canvas();
    C->Brush()->SetData({clYellow, bsSolid});
    C->FillRect(Bounds);
    C->Pen()->SetData({clBlue, 1, psSolid, pmCopy});
    C->Brush()->SetStyle(bsClear);
    C->Rectangle(PlotRect);
  }
  // Counts the request and still forwards it, so the panel behaves as it would without the
  // counter.
  void Invalidate() override {
    ++Invalidates;
    TCustomVexPanel::Invalidate();
  }
};

// The expected coordinates in these tests follow from this 400 x 250 panel without an outer bevel.
// Changing the size or the bevel here means working them out again.
class ChartPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    Panel = std::make_unique<TTestPanel>(nullptr);
    Panel->SetBounds(0, 0, 400, 250);
    Panel->SetBevelOuter(bvNone);
    // Reset last, so that repaints requested by the setup calls above do not count in a test.
    Panel->Invalidates = 0;
  }
  std::filesystem::path Temp(const std::string& Name) {
    auto Dir = std::filesystem::temp_directory_path() / "vexplot-panel-tests";
    std::filesystem::create_directories(Dir);
    return Dir / Name;
  }
  // Returns at most N bytes. A shorter file gives a shorter string and a file that cannot be
  // opened gives an empty one, because gcount reports what was really read.
  static std::string Head(const std::filesystem::path& P, size_t N) {
    std::ifstream In(P, std::ios::binary);
    std::string S(N, '\0');
    In.read(S.data(), static_cast<std::streamsize>(N));
    S.resize(static_cast<size_t>(In.gcount()));
    return S;
  }
  std::unique_ptr<TTestPanel> Panel;
};

TEST_F(ChartPanel, MarginsLayOutThePlotRectangle) {
  TBitmap B(400, 250);
  Panel->Draw(B.Canvas(), {0, 0, 400, 250});
  // Margins are percentages of the panel size: 3% of 400 is 12 at the left and right, 4% of 250 is
  // 10 at the top and bottom. The centre is the middle of the edges, (12 + 388) / 2 = 200.
  EXPECT_EQ(Panel->PlotRect, (TRect{12, 10, 388, 240}));
  EXPECT_EQ(Panel->PlotWidth, 376);
  EXPECT_EQ(Panel->PlotCentreX, 200);
  EXPECT_EQ(Panel->PlotCentreY, 125);
  EXPECT_EQ(Panel->PictureBounds, (TRect{0, 0, 400, 250}));
  // Drawn through the buffer and copied to the target.
  EXPECT_EQ(B.Pixel(5, 5), clYellow);
  EXPECT_EQ(B.Pixel(12, 100), clBlue);

  Panel->SetBorderWidth(5);
  Panel->Draw(B.Canvas(), {0, 0, 400, 250});
  // The border moves every edge inwards by its 5 pixels: 12 becomes 17 and 388 becomes 383.
  EXPECT_EQ(Panel->PlotRect, (TRect{17, 15, 383, 235}));
}

TEST_F(ChartPanel, CrossedOrEmptyPlotRectanglesAreRepaired) {
  // Two margins of 60% put the left edge at 240 and the right edge at 160. The crossed rectangle
  // is reduced to a width of 1, not left negative.
  Panel->SetMarginLeft(60);
  Panel->SetMarginRight(60);
  TBitmap B(400, 250);
  Panel->Draw(B.Canvas(), {0, 0, 400, 250});
  EXPECT_EQ(Panel->PlotWidth, 1);
  // At 50% each, both edges fall on 200, so the rectangle is empty but not crossed and takes the
  // other repair.
  Panel->SetMarginLeft(50);
  Panel->SetMarginRight(50);
  Panel->Draw(B.Canvas(), {0, 0, 400, 250});
  EXPECT_EQ(Panel->PlotWidth, 400);  // widened to the control's width
}

TEST_F(ChartPanel, SettersRepaintOnlyOnChange) {
  // 3 and true are the values a new panel already has, so neither call may ask for a repaint.
  Panel->SetMarginLeft(3);
  Panel->SetView3D(true);
  EXPECT_EQ(Panel->Invalidates, 0);
  Panel->SetMarginLeft(4);
  EXPECT_EQ(Panel->Invalidates, 1);
  Panel->SetView3D(false);
  EXPECT_EQ(Panel->Invalidates, 2);
  // The nested options object has to pass its changes on to the panel that owns it.
  Panel->View3DOptions()->SetZoom(120);
  EXPECT_EQ(Panel->Invalidates, 3);
  // The first argument is an index; 4 is out of range and raises an error without changing a
  // margin.
  EXPECT_THROW(Panel->SetMargin(4, 1), EListError);
}

TEST_F(ChartPanel, PaintUsesTheBufferAndNeverDrawsWhilePrinting) {
  Panel->Repaint();
  EXPECT_EQ(Panel->Draws, 1);
  EXPECT_EQ(Panel->Surface()->Pixel(5, 5), clYellow);
  Panel->Surface()->Canvas()->SetPixel(5, 5, clRed);  // the screen got damaged
  Panel->PaintTo(*TBitmap(1, 1).Canvas(), 0, 0);
  EXPECT_EQ(Panel->Draws, 1);  // served from the buffer
  EXPECT_EQ(Panel->Surface()->Pixel(5, 5), clYellow);

  // While Printing is set, a repaint must not reach DrawContents, so the count stays at 1.
  Panel->Printing = true;
  Panel->Repaint();
  EXPECT_EQ(Panel->Draws, 1);
  Panel->Printing = false;
}

TEST_F(ChartPanel, ResizingDiscardsTheBuffer) {
  Panel->Repaint();
  ASSERT_NE(Panel->Canvas()->Bitmap(), nullptr);
  EXPECT_EQ(Panel->Canvas()->Bitmap()->Width(), 400);
  Panel->SetBounds(0, 0, 300, 200);
  // The old bitmap goes as soon as the size changes; the next repaint creates one of the new width
  // and draws again.
  EXPECT_EQ(Panel->Canvas()->Bitmap(), nullptr);
  Panel->Repaint();
  EXPECT_EQ(Panel->Draws, 2);
  EXPECT_EQ(Panel->Canvas()->Bitmap()->Width(), 300);
}

TEST_F(ChartPanel, FillBrushAvoidsInvisibleHatches) {
  TRecordingCanvas Rec;
  Panel->Canvas()->AttachCanvas(&Rec);
  struct Case {
    TColor Color, Back;
    TBrushStyle Style;
    TColor Expected;
    int Mode;
  };
  // A hatch in its own background colour would not show, so it turns black, or white if it was
  // black already. A solid brush keeps its colour and sets the background mode to TRANSPARENT.
  const Case Cases[] = {
      {clBlack, clBlack, bsCross, clWhite, OPAQUE},
      {clRed, clRed, bsCross, clBlack, OPAQUE},
      {clRed, clBlue, bsCross, clRed, OPAQUE},
      {clRed, clRed, bsSolid, clRed, TRANSPARENT},
  };
  for (const Case& K : Cases) {
    Panel->SetFillBrush(K.Color, K.Style, K.Back);
    EXPECT_EQ(Rec.Brush()->Color(), K.Expected);
    EXPECT_EQ(Rec.BackMode(), K.Mode);
  }
  // A system colour has to reach the canvas as its resolved RGB value.
  Panel->SetFillBrush(clRed, bsCross, clBtnFace);
  EXPECT_EQ(Rec.BackColor(), ColorToRGB(clBtnFace));
}

TEST_F(ChartPanel, ZoomFrameDrawnTwiceErasesItself) {
  TBitmap B(400, 250);
  Panel->Draw(B.Canvas(), {0, 0, 400, 250});
  TBitmap Before;
  Before.Assign(&B);
  // The frame must land on the bitmap that is compared, so the panel's canvas is attached to B
  // directly.
  Panel->Canvas()->AttachCanvas(B.Canvas());
  Panel->Zoom().Start(20, 30);
  Panel->Zoom().EndX = 200;
  Panel->Zoom().EndY = 150;
  Panel->DrawZoomFrame();
  EXPECT_NE(B.Pixel(20, 30), Before.Pixel(20, 30));
  Panel->DrawZoomFrame();
  // Sampling every third pixel keeps the loop short and still covers row 30, the frame's top edge.
  for (int Y = 0; Y < 250; Y += 3)
    for (int X = 0; X < 400; X += 3) ASSERT_EQ(B.Pixel(X, Y), Before.Pixel(X, Y));
}

TEST_F(ChartPanel, ZoomRecordNormalizes) {
  TZoomPanningRecord Z;
  Z.Start(50, 60);
  EXPECT_TRUE(Z.IsActive);
  Z.EndX = 10;
  Z.EndY = 70;
  Z.Normalize();
  // Each axis is sorted on its own: X runs from 50 to 10 and is swapped, Y runs from 60 to 70 and
  // stays.
  EXPECT_EQ((TRect{Z.StartX, Z.StartY, Z.EndX, Z.EndY}), (TRect{10, 60, 50, 70}));
}

TEST_F(ChartPanel, PrintingLaysOutTheScreenChartOnThePage) {
  TRecordingCanvas Page(5000, 7000, 600);
  Panel->PrintChartOnCanvas(&Page, {500, 700, 4500, 6200});
  EXPECT_FALSE(Panel->Printing);
  EXPECT_TRUE(Panel->UseBuffer());
  auto Fills = Page.RecordsOf(rkFillRect);
  ASSERT_FALSE(Fills.empty());
  EXPECT_EQ(Page.Mapping().Mode, mmText);  // restored afterwards
  // The first fill is the whole picture: logical units of the screen chart, mapped onto the page.
  Page.SetMapping(Fills[0]->Mapping);
  // LPtoDP uses the mapping set at the time of the call, hence the recorded one is put back before
  // the corners are converted.
  TPoint A = Page.LPtoDP(Fills[0]->Rect.TopLeft()), B = Page.LPtoDP(Fills[0]->Rect.BottomRight());
  EXPECT_NEAR(A.X, 500, 10);
  EXPECT_NEAR(A.Y, 700, 10);
  EXPECT_NEAR(B.X, 4500, 10);
  EXPECT_NEAR(B.Y, 6200, 10);
}

TEST_F(ChartPanel, PrintingErrorsRestoreTheFlags) {
  TRecordingCanvas Page(5000, 7000, 600);
  Panel->Fail = true;
  EXPECT_THROW(Panel->PrintChartOnCanvas(&Page, {0, 0, 1000, 1000}), Exception);
  // A Printing flag left set would suppress all later repaints, so it must be cleared even when
  // drawing throws.
  EXPECT_FALSE(Panel->Printing);
  EXPECT_TRUE(Panel->UseBuffer());
  EXPECT_FALSE(Panel->Canvas()->DrawingToMetafile);
  // Degenerate requests print nothing rather than dividing by zero.
  Panel->Fail = false;
  Panel->PrintChartOnCanvas(&Page, {10, 10, 10, 500});
  Panel->PrintScalePercent = 100;
  Panel->PrintChartOnCanvas(&Page, {0, 0, 1000, 1000});
  EXPECT_EQ(Panel->Draws, 2);
}

TEST_F(ChartPanel, PrintsToAPdfPageWithinItsMargins) {
  auto Pdf = Temp("print.pdf");
  // A file left by an earlier run would otherwise satisfy the header check.
  std::filesystem::remove(Pdf);
  PrinterSettings().PdfFileName = Pdf.string();
  PrinterSettings().AlwaysPdf = true;
  TRect Page = Panel->PrinterPageRect();
  TPrinter& P = Printer();
  // The page margins are 15% of the page on each side, for example 150 on a page 1000 units wide.
  EXPECT_EQ(Page.Left, RoundInt(P.PageWidth() * 0.15));
  EXPECT_EQ(Page.Bottom, P.PageHeight() - RoundInt(P.PageHeight() * 0.15));
  Panel->SetName("SalesChart");
  Panel->PrintChart();
  EXPECT_FALSE(P.Printing());
  EXPECT_EQ(Head(Pdf, 5), "%PDF-");
  EXPECT_EQ(P.Title(), "SalesChart");
}

TEST_F(ChartPanel, ExportsBitmapsMetafilesAndVectorDocuments) {
  auto Bmp = Temp("chart.bmp"), Emf = Temp("chart.emf"), Wmf = Temp("chart.wmf"), Svg = Temp("chart.svg"),
       Pdf = Temp("chart.pdf");
  Panel->SaveChartToBitmapFile(Bmp.string());
  TBitmap Back;
  Back.LoadFromFile(Bmp.string());
  EXPECT_EQ(Back.Width(), 400);
  EXPECT_EQ(Back.Pixel(5, 5), clYellow);

  Panel->SaveChartToEnhancedMetafile(Emf.string());
  // The signature stands at offset 40, so 44 bytes are just enough to read it.
  EXPECT_EQ(Head(Emf, 44).substr(40, 4), std::string(" EMF"));
  Panel->SaveChartToMetafile(Wmf.string());
  EXPECT_EQ(Head(Wmf, 4), std::string("\xD7\xCD\xC6\x9A", 4));
  Panel->SaveChartToSVG(Svg.string());
  EXPECT_NE(Head(Svg, 400).find("<svg"), std::string::npos);
  Panel->SaveChartToPDF(Pdf.string());
  EXPECT_EQ(Head(Pdf, 5), "%PDF-");
  EXPECT_TRUE(Panel->UseBuffer());
  EXPECT_FALSE(Panel->Canvas()->DrawingToMetafile);
}

TEST_F(ChartPanel, MetafilesAreNeverEmpty) {
  auto M = Panel->CreateChartMetafile(true, {0, 0, 1, 1});
  EXPECT_EQ(M->Width(), 1);
  EXPECT_EQ(M->Height(), 1);
  // Metafile sizes are the rectangle's extent less one, 101 giving 100, with a minimum of 1 as
  // above.
  auto N = Panel->CreateChartMetafile(false, {0, 0, 101, 51});
  EXPECT_EQ(N->Width(), 100);
  EXPECT_FALSE(N->Enhanced());
}

TEST_F(ChartPanel, ScaledBitmapsKeepTheLayout) {
  auto B = Panel->CreateChartBitmap(2.0);
  EXPECT_EQ(B->Width(), 800);
  EXPECT_EQ(B->Height(), 500);
  // The plot rectangle's outline at x = 12 on screen lies at x = 24 .. 25 here.
  EXPECT_EQ(B->Pixel(24, 200), clBlue);
  // x = 20 is x = 10 on screen, left of the outline. PlotRect itself stays in screen units after
  // scaling.
  EXPECT_EQ(B->Pixel(20, 200), clYellow);
  EXPECT_EQ(Panel->PlotRect, (TRect{12, 10, 388, 240}));
  EXPECT_THROW(Panel->CreateChartBitmap(0.0), Exception);
}

TEST_F(ChartPanel, ClipboardCopies) {
  Panel->CopyChartToClipboardBitmap();
  ASSERT_TRUE(Clipboard().HasFormat(CF_BITMAP));
  TBitmap B;
  Clipboard().GetBitmap(B);
  EXPECT_EQ(B.Width(), 400);
  EXPECT_EQ(B.Pixel(5, 5), clYellow);
  Panel->CopyChartToClipboardMetafile(true);
  EXPECT_TRUE(Clipboard().HasFormat(CF_ENHMETAFILE));
}

TEST_F(ChartPanel, AssignCopiesTheViewWithoutRepainting) {
  TTestPanel Other(nullptr);
  Other.SetMarginTop(20);
  Other.SetView3D(false);
  Other.View3DOptions()->SetRotation(10);
  Other.SetMonochrome(true);
  Panel->Assign(&Other);
  EXPECT_EQ(Panel->MarginTop(), 20);
  EXPECT_FALSE(Panel->View3D());
  EXPECT_EQ(Panel->View3DOptions()->Rotation(), 10);
  EXPECT_TRUE(Panel->Monochrome());
}

TEST_F(ChartPanel, CanvasFontKeepsItsLogicalHeight) {
  TRecordingCanvas Printer600(100, 100, 600);
  Panel->Canvas()->AttachCanvas(&Printer600);
  TFont F;
  F.SetSize(8);
  int Height = F.Height();
  Panel->AssignCanvasFont(F);
  // The height is kept, not the point size: 8 points at 600 dots per inch would need about 67
  // units (8 * 600 / 72).
  EXPECT_EQ(Printer600.Font()->Height(), Height);
  EXPECT_EQ(Printer600.Font()->PixelsPerInch(), 600);
  EXPECT_EQ(F.Size(), 8);  // the caller's font is untouched
}

TEST(ChartFonts, DefaultFontAndItsStorage) {
  auto F = NewChartDefaultFont();
  EXPECT_EQ(F->Name(), ChartFontName());
  EXPECT_EQ(F->Size(), 8);
  EXPECT_TRUE(IsChartDefaultFont(*F));
  F->SetStyle({fsBold});
  EXPECT_FALSE(IsChartDefaultFont(*F));

  TTestPanel Panel(nullptr);
  TChartFontObject Obj(&Panel);
  const TPropInfo* Prop = Obj.ClassType().FindProperty("Font");
  ASSERT_NE(Prop, nullptr);
  // The font is written to a file only once it differs from the default; making it bold is enough,
  // and repaints the panel once.
  EXPECT_FALSE(Prop->IsStored(Obj));
  Panel.Invalidates = 0;
  Obj.Font()->SetStyle({fsBold});
  EXPECT_TRUE(Prop->IsStored(Obj));
  EXPECT_EQ(Panel.Invalidates, 1);
}

}  // namespace
}  // namespace vex
