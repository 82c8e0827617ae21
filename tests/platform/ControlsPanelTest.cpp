// The custom panel without a display: published properties, the repaint rules of its setters, the
// paint protocol onto its off-screen surface, the bevels, the mouse protocol and child controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "ControlsProbe.h"
#include "platform/classes/Properties.h"
#include "platform/controls/Controls.h"
#include "platform/controls/EventErrors.h"
#include "platform/graphics/Bitmap.h"

namespace vex {
namespace {

using test::TProbePanel;

// Drives TCustomPanel and its probe subclass through setters, paint calls and Send calls, then
// checks what came out: pixels of the off-screen surface, the probe's counters and its log. The
// fixture tests share one panel of 40 x 30 pixels; the others build their own. The surface shows
// the last painting, so a test calls Repaint or Update before it reads pixels. Counters and log
// keep growing until a test resets them. The last tests turn to parent links: who paints whom, and
// what remains when one side is freed.
constexpr TColor kPanelColor = RGB(10, 200, 30);  // unlike every system colour

class ControlsPanel : public ::testing::Test {
 protected:
  // The pixel positions used below rest on this size: the last column is 39 and the last row 29.
  // SetColor already counts as an invalidation, so a test that counts them sets Invalidates to 0
  // first.
  void SetUp() override {
    Panel.SetBounds(0, 0, 40, 30);
    Panel.SetColor(kPanelColor);
  }
  // Does not ask for a painting; the caller has to do that before.
  TColor At(int X, int Y) { return Panel.Surface()->Pixel(X, Y); }
  // GoogleTest builds a new fixture object for each test, so no counter, hook or log entry carries
  // over from one test to the next.
  TProbePanel Panel{nullptr};
};

// A value equal to its default is not stored. Were a declared default to differ from what the
// constructor sets, a panel holding that default would be saved without it and come back with the
// constructed value instead.
TEST(ControlsPanelProperties, EveryPublishedDefaultIsTheConstructedValue) {
  TCustomPanel P(nullptr);
  std::vector<std::string> Names;
  for (const TPropInfo* Info : P.ClassType().Properties()) {
    Names.push_back(Info->Name);
    if (Info->HasDefault) {
      EXPECT_FALSE(Info->IsStored(P)) << Info->Name << " differs from its declared default";
    }
  }
  // Also keeps the loop above from passing merely because the list of properties came back empty.
  for (const char* Expected : {"Left", "Top", "Width", "Height", "Color", "Cursor", "Enabled", "Visible",
                               "BevelInner", "BevelOuter", "BevelWidth", "BorderWidth"})
    EXPECT_NE(std::find(Names.begin(), Names.end(), Expected), Names.end()) << Expected;
  EXPECT_EQ(GetPropText(P, "Color"), "clBtnFace");
  EXPECT_EQ(GetPropText(P, "BevelOuter"), "bvRaised");
  EXPECT_EQ(GetPropText(P, "BevelInner"), "bvNone");
  EXPECT_EQ(GetPropText(P, "BevelWidth"), "1");
  // Position and size have no default: a form always records them.
  EXPECT_TRUE(GetPropInfo(P, "Width").IsStored(P));
}

TEST(ControlsPanelProperties, PropertiesAreSetByName) {
  TCustomPanel P(nullptr);
  SetPropText(P, "BevelOuter", "bvLowered");
  SetPropText(P, "Color", "clRed");
  SetPropText(P, "Width", "120");
  EXPECT_EQ(P.BevelOuter(), bvLowered);
  EXPECT_EQ(P.Color(), clRed);
  EXPECT_EQ(P.Width(), 120);
  // A name the enumeration does not have raises, and the check below shows that the property keeps
  // its earlier value.
  EXPECT_THROW(SetPropText(P, "BevelInner", "bvDeep"), EPropertyError);
  EXPECT_EQ(P.BevelInner(), bvNone);
}

TEST(ControlsPanelProperties, CursorPropertiesStreamByName) {
  TCustomPanel Panel(nullptr);
  SetPropText(Panel, "Cursor", "crHandPoint");
  EXPECT_EQ(Panel.Cursor(), crHandPoint);
  EXPECT_EQ(GetPropText(Panel, "Cursor"), "crHandPoint");
  // A cursor number without a name is written and read as its digits, so it survives the round
  // trip.
  SetPropText(Panel, "Cursor", "2020");
  EXPECT_EQ(GetPropText(Panel, "Cursor"), "2020");
  // An unknown name is an error and does not fall back to a default cursor: the 2020 set before
  // stays.
  EXPECT_THROW(SetPropText(Panel, "Cursor", "crNoSuchCursor"), EPropertyError);
  EXPECT_EQ(Panel.Cursor(), 2020);
}

TEST_F(ControlsPanel, SettersRepaintOncePerChangeAndNotForTheSameValue) {
  struct Case {
    const char* Name;
    // Same sets the value the panel has at that point, either the constructed one or the colour
    // set in the loop; Change sets a different one.
    std::function<void(TCustomPanel&)> Same, Change;
    int Repaints;  // for the change
  };
  const Case Cases[] = {
      {"Color", [](TCustomPanel& P) { P.SetColor(kPanelColor); }, [](TCustomPanel& P) { P.SetColor(clRed); },
       1},
      {"BevelInner", [](TCustomPanel& P) { P.SetBevelInner(bvNone); },
       [](TCustomPanel& P) { P.SetBevelInner(bvLowered); }, 1},
      {"BevelOuter", [](TCustomPanel& P) { P.SetBevelOuter(bvRaised); },
       [](TCustomPanel& P) { P.SetBevelOuter(bvSpace); }, 1},
      {"BevelWidth", [](TCustomPanel& P) { P.SetBevelWidth(1); }, [](TCustomPanel& P) { P.SetBevelWidth(3); },
       1},
      {"BorderWidth", [](TCustomPanel& P) { P.SetBorderWidth(0); },
       [](TCustomPanel& P) { P.SetBorderWidth(2); }, 1},
      // The cursor changes what the mouse looks like, not the picture.
      {"Cursor", [](TCustomPanel& P) { P.SetCursor(crDefault); },
       [](TCustomPanel& P) { P.SetCursor(crCross); }, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TProbePanel P(nullptr);
    P.SetColor(kPanelColor);
    // The SetColor above has counted itself, so the count starts again here.
    P.Invalidates = 0;
    C.Same(P);
    EXPECT_EQ(P.Invalidates, 0);
    C.Change(P);
    EXPECT_EQ(P.Invalidates, C.Repaints);
    // The second Change finds its own value already in place, so the count must stay where the
    // first one left it.
    C.Change(P);
    EXPECT_EQ(P.Invalidates, C.Repaints);
  }
}

// Covers two ways of treating bad input: the width setters raise and leave value and picture
// alone, while SetBounds accepts a negative size and makes it zero.
TEST_F(ControlsPanel, OutOfRangeValuesAreRefusedOrRepaired) {
  Panel.Invalidates = 0;
  EXPECT_THROW(Panel.SetBevelWidth(0), EInvalidOperation);
  EXPECT_THROW(Panel.SetBevelWidth(-3), EInvalidOperation);
  EXPECT_THROW(Panel.SetBorderWidth(-1), EInvalidOperation);
  EXPECT_EQ(Panel.BevelWidth(), 1);
  EXPECT_EQ(Panel.BorderWidth(), 0);
  EXPECT_EQ(Panel.Invalidates, 0);
  // A negative size is what a drag past the opposite edge gives: it becomes empty.
  Panel.SetBounds(5, 6, -10, -1);
  // Left and top stay as given and each extent becomes 0, so right is 5 + 0 and bottom 6 + 0.
  EXPECT_EQ(Panel.BoundsRect(), TRect(5, 6, 5, 6));
  Panel.Repaint();  // painting an empty control does nothing, and does not fail
  EXPECT_EQ(Panel.Surface()->Width(), 0);
}

// The colour each ring of the frame shows on its top/left and bottom/right edges, outside in.
struct TRing {
  TColor TopLeft, BottomRight;
};

// Builds the frame as a list with one entry per pixel of depth. For raised outside, lowered
// inside, bevel width 2 and border width 3 that is two rings {Hi, Sh}, three in the panel colour
// and two {Sh, Hi}, seven in all.
std::vector<TRing> ExpectedRings(TPanelBevel Outer, TPanelBevel Inner, int BevelWidth, int BorderWidth) {
  // Pixels are compared as plain RGB values, so the system colours have to be resolved first.
  TColor Hi = ColorToRGB(clBtnHighlight), Sh = ColorToRGB(clBtnShadow);
  std::vector<TRing> Rings;
  auto Bevel = [&](TPanelBevel B) {
    // A bevel of bvNone matches none of the three cases and adds no ring, whatever BevelWidth
    // says; bvSpace takes up its width but shows the panel colour.
    for (int i = 0; i < BevelWidth; ++i) {
      if (B == bvRaised) Rings.push_back({Hi, Sh});
      if (B == bvLowered) Rings.push_back({Sh, Hi});
      if (B == bvSpace) Rings.push_back({kPanelColor, kPanelColor});
    }
  };
  Bevel(Outer);
  // The border lies between the two bevels, so it has to be added after the outer and before the
  // inner one; the index in the list is the distance from the edge.
  for (int i = 0; i < BorderWidth; ++i) Rings.push_back({kPanelColor, kPanelColor});
  Bevel(Inner);
  return Rings;
}

TEST_F(ControlsPanel, BevelsAndBorderAreDrawnRingByRingFromTheOutside) {
  struct Case {
    TPanelBevel Outer, Inner;
    int BevelWidth, BorderWidth;
  };
  const Case Cases[] = {{bvRaised, bvNone, 1, 0}, {bvLowered, bvNone, 1, 0},  {bvRaised, bvLowered, 2, 3},
                        {bvNone, bvRaised, 1, 1}, {bvSpace, bvLowered, 2, 0}, {bvNone, bvNone, 1, 0}};
  // With equal colours a raised and a lowered bevel would look the same, and the ring checks could
  // not tell them apart.
  ASSERT_NE(ColorToRGB(clBtnHighlight), ColorToRGB(clBtnShadow));
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Outer << " " << C.Inner << " " << C.BevelWidth << " "
                                    << C.BorderWidth);
    // The panel is reused, so each case sets all four values; one left out would carry over from
    // the case before.
    Panel.SetBevelOuter(C.Outer);
    Panel.SetBevelInner(C.Inner);
    Panel.SetBevelWidth(C.BevelWidth);
    Panel.SetBorderWidth(C.BorderWidth);
    Panel.Repaint();
    std::vector<TRing> Rings = ExpectedRings(C.Outer, C.Inner, C.BevelWidth, C.BorderWidth);
    for (int i = 0; i < static_cast<int>(Rings.size()); ++i) {
      SCOPED_TRACE(i);
      const TRing& Ring = Rings[static_cast<size_t>(i)];
      // Row 15 and column 20 cross the edges near their middle. The deepest frame here has seven
      // rings, so these points stay well clear of the corners, where two edges meet.
      EXPECT_EQ(At(i, 15), Ring.TopLeft);           // left edge
      EXPECT_EQ(At(20, i), Ring.TopLeft);           // top edge
      EXPECT_EQ(At(39 - i, 15), Ring.BottomRight);  // right edge
      EXPECT_EQ(At(20, 29 - i), Ring.BottomRight);  // bottom edge
      // The bottom-right colour owns the top-right and bottom-left corners.
      EXPECT_EQ(At(39 - i, i), Ring.BottomRight);
      // For ring 1 the two corners are (38,1) and (1,28); both must show the bottom-right colour.
      EXPECT_EQ(At(i, 29 - i), Ring.BottomRight);
    }
    // The number of rings is also the first column inside the frame: with seven rings, columns 0
    // to 6 belong to it and column 7 must be plain panel colour.
    int Inside = static_cast<int>(Rings.size());
    EXPECT_EQ(At(Inside, 15), kPanelColor);
    EXPECT_EQ(At(20, 15), kPanelColor);
  }
}

TEST_F(ControlsPanel, RepaintErasesThenPaintsOntoTheSurfaceAtClientSize) {
  // Without the panel's own Paint, the pixels come from the erase and from the hook below alone.
  Panel.BasePaint = false;
  Panel.OnPaint = [](TCanvas& C) {
    C.Brush()->SetColor(clBlue);
    C.FillRect({2, 2, 6, 6});
  };
  // Earlier entries would otherwise stand before the two expected ones.
  Panel.Log.clear();
  Panel.Repaint();
  EXPECT_EQ(Panel.Log, (std::vector<std::string>{"Erase", "Paint"}));
  EXPECT_EQ(Panel.Surface()->Width(), Panel.ClientWidth());
  EXPECT_EQ(Panel.Surface()->Height(), Panel.ClientHeight());
  // Inside the filled square, which shows that Paint ran on top of the erased background; (10,10)
  // below lies outside it and shows the erase alone.
  EXPECT_EQ(At(3, 3), clBlue);
  EXPECT_EQ(At(10, 10), kPanelColor);  // erased with the panel colour
}

// Bounds of billions of pixels (a hostile file) keep their values but not a surface of that size.
TEST_F(ControlsPanel, AHugeSizeGetsABoundedSurfaceThatStillPaints) {
  // Each side stops at 32768, but the height allowed also depends on the width: 100 wide may be
  // 32768 high, while 32768 wide gets only 2048 rows, which is 67,108,864 pixels. A size within
  // the limits, such as 300 x 200, is kept exactly.
  struct {
    int W, H, SurfaceW, SurfaceH;
  } Cases[] = {
      {2'000'000'000, 2'000'000'000, 32768, 2048},
      {300, 200, 300, 200},
      {100, 1'000'000, 100, 32768},
      {40000, 30, 32768, 30},
  };
  for (const auto& C : Cases) {
    Panel.SetBounds(0, 0, C.W, C.H);
    // Only the surface is cut down; the control goes on reporting the size it was given.
    EXPECT_EQ(Panel.Width(), C.W);
    EXPECT_EQ(Panel.Height(), C.H);
    Panel.Repaint();
    EXPECT_EQ(Panel.Surface()->Width(), C.SurfaceW) << C.W << " x " << C.H;
    EXPECT_EQ(Panel.Surface()->Height(), C.SurfaceH) << C.W << " x " << C.H;
    // Five pixels from the right edge is past the one-pixel bevel but still at the far end, so
    // this shows that painting reached across the whole surface. For 300 x 200 the point is
    // (295,100).
    EXPECT_EQ(At(C.SurfaceW - 5, C.SurfaceH / 2), kPanelColor);
  }
}
TEST_F(ControlsPanel, AnEraseAnsweredAsHandledLeavesThePictureAndAnUnhandledOneErases) {
  struct Case {
    bool Handled;
    TColor Expected;
  };
  // Each pass first paints a blue square with the normal erase, then repaints with no paint hook
  // and an erase hook that draws nothing. Blue survives if the hook reports the erase as done;
  // otherwise the panel colour covers it.
  for (Case C : {Case{true, clBlue}, Case{false, kPanelColor}}) {
    SCOPED_TRACE(C.Handled);
    Panel.BasePaint = false;
    // The hook from the pass before refers to that pass's C, which is gone by now, and the first
    // painting needs the normal erase anyway.
    Panel.OnErase = nullptr;
    Panel.OnPaint = [](TCanvas& Cv) {
      Cv.Brush()->SetColor(clBlue);
      Cv.FillRect({2, 2, 6, 6});
    };
    Panel.Repaint();
    Panel.OnPaint = nullptr;
    Panel.OnErase = [&](TCanvas&) { return C.Handled; };
    Panel.Repaint();
    EXPECT_EQ(At(3, 3), C.Expected);
  }
}

TEST_F(ControlsPanel, UpdatePaintsOnlyAfterAnInvalidation) {
  Panel.Update();
  EXPECT_EQ(Panel.Paints, 1);  // a new control has never been painted
  Panel.Update();
  EXPECT_EQ(Panel.Paints, 1);
  Panel.Invalidate();
  Panel.Invalidate();
  // The two invalidations above only mark the picture as out of date, so one painting settles
  // both.
  Panel.Update();
  EXPECT_EQ(Panel.Paints, 2);
  Panel.SetBounds(0, 0, 50, 20);  // a new size needs a new picture
  // The surface has its new width before the Update that paints it.
  EXPECT_EQ(Panel.Surface()->Width(), 50);
  Panel.Update();
  EXPECT_EQ(Panel.Paints, 3);
  Panel.SetBounds(7, 7, 50, 20);  // moving does not
  Panel.Update();
  EXPECT_EQ(Panel.Paints, 3);
  // Unlike Update, Repaint paints even when nothing has been invalidated.
  Panel.Repaint();
  EXPECT_EQ(Panel.Paints, 4);
}

TEST_F(ControlsPanel, EachPaintStartsWithoutClipOrMapping) {
  std::vector<std::pair<TClipRegion::TKind, TMapMode>> Seen;
  Panel.OnPaint = [&](TCanvas& C) {
    // Notes the state a painting starts with, before the lines below leave a clip and a mapping
    // behind for the next one to find.
    Seen.emplace_back(C.ClipRegion().Kind, C.Mapping().Mode);
    C.SetClipRect({0, 0, 5, 5});
    TMapping M;
    M.Mode = mmAnisotropic;
    M.WindowExt = {2, 2};
    M.ViewportExt = {1, 1};
    C.SetMapping(M);
  };
  Panel.Repaint();
  Panel.Repaint();
  // Stops the test here if a painting is missing, since Seen[1] would otherwise be read past the
  // end.
  ASSERT_EQ(Seen.size(), 2u);
  EXPECT_EQ(Seen[1].first, TClipRegion::ckNone);
  EXPECT_EQ(Seen[1].second, mmText);
}

TEST_F(ControlsPanel, APaintErrorReachesTheCallerAndTheNextUpdateTriesAgain) {
  bool Fail = true;
  Panel.OnPaint = [&](TCanvas&) {
    if (Fail) throw std::runtime_error("paint failed");
  };
  // The probe counts a painting before it calls the hook, so this failed one already makes Paints
  // 1.
  EXPECT_THROW(Panel.Repaint(), std::runtime_error);
  Fail = false;
  // No Invalidate comes in between: Paints reaches 2 only if the failed painting left the picture
  // marked as out of date.
  Panel.Update();
  EXPECT_EQ(Panel.Paints, 2);
}

TEST_F(ControlsPanel, PaintToDrawsAFreshPictureAtAnOffset) {
  Panel.BasePaint = false;
  Panel.OnPaint = [](TCanvas& C) {
    C.Brush()->SetColor(clRed);
    C.FillRect({0, 0, 1, 1});
  };
  TBitmap Target(60, 50);
  // The panel has not been painted yet, so PaintTo has to produce the picture itself. At offset
  // (3,4) it covers columns 3 to 42 and rows 4 to 33 of the target.
  Panel.PaintTo(*Target.Canvas(), 3, 4);
  EXPECT_EQ(Target.Pixel(3, 4), clRed);
  EXPECT_EQ(Target.Pixel(4, 5), kPanelColor);
  EXPECT_EQ(Target.Pixel(2, 4), clWhite);
  EXPECT_EQ(Target.Pixel(43, 34), clWhite);  // just outside the 40 x 30 picture
}

// ---- mouse ---------------------------------------------------------------------------------------

TEST_F(ControlsPanel, MouseInputReachesTheVirtualsAndClicksNeedPressAndReleaseOverTheControl) {
  using Log = std::vector<std::string>;
  // All cases run on the one fixture panel, so each must release the buttons it pressed, or the
  // next would start with a button held.
  struct Case {
    const char* Name;
    std::function<void(TControl&)> Input;
    Log Expected;
  };
  // A press carries its own button in the shift state, while the matching release no longer does.
  const TShiftState L{ssLeft};
  // The panel is 40 wide, so a release at x = 60 is outside and gives no Click. The right button
  // gives none either. A double click logs DblClick, then a Down with ssDouble added by the
  // control, and its release makes no second Click.
  const Case Cases[] = {
      {"left click",
       [&](TControl& C) {
         C.SendMouseDown(mbLeft, L, 5, 6);
         C.SendMouseUp(mbLeft, {}, 5, 6);
       },
       {"Down mbLeft [ssLeft] 5,6", "Up mbLeft [] 5,6", "Click"}},
      {"released outside",
       [&](TControl& C) {
         C.SendMouseDown(mbLeft, L, 5, 6);
         C.SendMouseMove(L, 60, 6);
         C.SendMouseUp(mbLeft, {}, 60, 6);
       },
       {"Down mbLeft [ssLeft] 5,6", "Move [ssLeft] 60,6", "Up mbLeft [] 60,6"}},
      {"right button",
       [&](TControl& C) {
         C.SendMouseDown(mbRight, {ssRight, ssCtrl}, 1, 2);
         C.SendMouseUp(mbRight, {ssCtrl}, 1, 2);
       },
       {"Down mbRight [ssCtrl,ssRight] 1,2", "Up mbRight [ssCtrl] 1,2"}},
      {"double click",
       [&](TControl& C) {
         C.SendMouseDown(mbLeft, L, 5, 6);
         C.SendMouseUp(mbLeft, {}, 5, 6);
         C.SendMouseDoubleClick(mbLeft, L, 5, 6);
         C.SendMouseUp(mbLeft, {}, 5, 6);
       },
       {"Down mbLeft [ssLeft] 5,6", "Up mbLeft [] 5,6", "Click", "DblClick",
        "Down mbLeft [ssLeft,ssDouble] 5,6", "Up mbLeft [] 5,6"}},
      {"move and leave",
       [&](TControl& C) {
         C.SendMouseMove({ssShift}, 3, 4);
         C.SendMouseLeave();
       },
       {"Move [ssShift] 3,4", "Leave"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Panel.Log.clear();
    C.Input(Panel);
    EXPECT_EQ(Panel.MouseLog(), C.Expected);
  }
}

TEST_F(ControlsPanel, DisabledOrHiddenControlsGetNoMouseInput) {
  for (bool Hide : {false, true}) {
    SCOPED_TRACE(Hide);
    TProbePanel P(nullptr);
    P.SetBounds(0, 0, 20, 20);
    if (Hide)
      P.SetVisible(false);
    else
      P.SetEnabled(false);
    // A whole press, move and release over the control, which would otherwise end in a Click. The
    // probe logs inside the virtuals, so an empty log means that the input stopped before them.
    P.SendMouseDown(mbLeft, {ssLeft}, 1, 1);
    P.SendMouseMove({ssLeft}, 2, 2);
    P.SendMouseUp(mbLeft, {}, 2, 2);
    EXPECT_TRUE(P.MouseLog().empty());
  }
}

TEST_F(ControlsPanel, MouseEventsCarryTheSenderAndTheInput) {
  std::vector<std::string> Events;
  // Set by the press hook alone, so the value checked at the end comes from the Down that belongs
  // to the double click.
  TObject* Sender = nullptr;
  Panel.OnMouseDown = [&](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
    Sender = S;
    // The two coordinates are folded into their sum to keep the text short: (1,2) gives 3, and the
    // move to (3,4) gives 7.
    Events.push_back("Down " + test::ButtonText(B) + test::ShiftText(Sh) + std::to_string(X + Y));
  };
  Panel.OnMouseMove = [&](TObject*, TShiftState Sh, int X, int Y) {
    Events.push_back("Move " + test::ShiftText(Sh) + std::to_string(X + Y));
  };
  Panel.OnMouseUp = [&](TObject*, TMouseButton B, TShiftState, int, int) {
    Events.push_back("Up " + test::ButtonText(B));
  };
  Panel.OnClick = [&](TObject*) { Events.push_back("Click"); };
  Panel.OnDblClick = [&](TObject*) { Events.push_back("DblClick"); };
  Panel.SendMouseDown(mbMiddle, {ssMiddle}, 1, 2);
  Panel.SendMouseMove({ssMiddle, ssAlt}, 3, 4);
  Panel.SendMouseUp(mbMiddle, {}, 3, 4);
  Panel.SendMouseDoubleClick(mbLeft, {ssLeft}, 1, 1);
  Panel.SendMouseUp(mbLeft, {}, 1, 1);
  EXPECT_EQ(Sender, &Panel);
  // The middle button's press and release make no Click, and neither does the release after the
  // double click, though OnClick is set.
  EXPECT_EQ(Events,
            (std::vector<std::string>{"Down mbMiddle[ssMiddle]3", "Move [ssAlt,ssMiddle]7", "Up mbMiddle",
                                      "DblClick", "Down mbLeft[ssLeft,ssDouble]2", "Up mbLeft"}));
}

// ---- parents and children -----------------------------------------------------------------------

TEST(ControlsChildren, AControlCannotContainItself) {
  TCustomPanel A(nullptr), B(nullptr), C(nullptr);
  B.SetParent(&A);
  C.SetParent(&B);
  // C is already below A through B, so this would close a ring A, B, C, A. The check has to follow
  // the whole chain of parents, not just the nearest one.
  EXPECT_THROW(A.SetParent(&C), EInvalidOperation);
  EXPECT_THROW(A.SetParent(&A), EInvalidOperation);
  EXPECT_EQ(A.Parent(), nullptr);
  // The refused calls changed nothing: A still has no parent, and B is still its one child.
  EXPECT_EQ(A.ControlCount(), 1);
  EXPECT_EQ(A.Controls(0), &B);
  EXPECT_THROW(A.Controls(1), EListError);
}

TEST(ControlsChildren, AHeadlessParentPaintsItsVisibleChildrenIntoItsPicture) {
  TCustomPanel Parent(nullptr);
  Parent.SetBounds(0, 0, 50, 40);
  Parent.SetColor(clRed);
  Parent.SetBevelOuter(bvNone);
  TProbePanel Child(nullptr);
  Child.SetBounds(10, 10, 10, 10);
  Child.SetColor(clBlue);
  Child.SetBevelOuter(bvNone);
  Child.SetParent(&Parent);
  Parent.Repaint();
  // The child covers columns and rows 10 to 19 of the parent, so (15,15) is inside it and (25,15)
  // shows the parent beside it.
  EXPECT_EQ(Parent.Surface()->Pixel(15, 15), clBlue);
  EXPECT_EQ(Parent.Surface()->Pixel(25, 15), clRed);

  // A change of the child is a change of the parent's picture.
  Child.SetColor(clYellow);
  // Update paints only after an invalidation, so the new colour appears only if the child's change
  // also invalidated the parent.
  Parent.Update();
  EXPECT_EQ(Parent.Surface()->Pixel(15, 15), clYellow);
  Child.SetVisible(false);
  Parent.Update();
  EXPECT_EQ(Parent.Surface()->Pixel(15, 15), clRed);
}

TEST(ControlsChildren, FreeingAParentSetsItsChildrenFreeAndFreeingAChildLeavesTheParent) {
  // Neither panel made with new has an owner, and a parent does not free its children. The test
  // therefore frees both itself, the child first; Kept is a local that outlives its parent.
  auto* Parent = new TCustomPanel(nullptr);
  TCustomPanel Kept(nullptr);
  auto* Freed = new TCustomPanel(nullptr);
  Kept.SetParent(Parent);
  Freed->SetParent(Parent);
  delete Freed;
  EXPECT_EQ(Parent->ControlCount(), 1);
  delete Parent;
  EXPECT_EQ(Kept.Parent(), nullptr);
}

// A panel whose layout fails once Fail is set: each change of its bounds raises.
class TFailingPanel : public TCustomPanel {
 public:
  using TCustomPanel::TCustomPanel;
  bool Fail = false;

 protected:
  // The base call comes first, so the new bounds are already handled when the error is raised.
  void BoundsChanged() override {
    TCustomPanel::BoundsChanged();
    if (Fail) throw EInvalidOperation("layout failed");
  }
};

// A control's leaving lays out the rest again. When that fails while a child or a parent is being
// freed, the error reaches the application's handler instead of ending the program, and the link
// between parent and child goes all the same.
TEST(ControlsChildren, ALayoutThatFailsWhileFreeingReachesTheHandlerAndTheLinkGoes) {
  std::vector<std::string> Errors;
  // The handler is shared beyond this test, so the previous one is kept here and put back at the
  // end.
  TEventExceptionHandler Old =
      SetEventExceptionHandler([&](const std::exception& E) { Errors.push_back(E.what()); });
  for (bool FreeParent : {false, true}) {
    SCOPED_TRACE(FreeParent ? "freeing the parent" : "freeing a child");
    Errors.clear();
    auto* Parent = new TCustomPanel(nullptr);
    Parent->SetBounds(0, 0, 200, 100);
    // The filling child first, so that the top one leaves first and the filling one grows.
    TFailingPanel Rest(nullptr);
    Rest.SetAlign(alClient);
    Rest.SetParent(Parent);
    auto* Top = new TCustomPanel(nullptr);
    Top->SetBounds(0, 0, 200, 30);
    Top->SetAlign(alTop);
    Top->SetParent(Parent);
    // Rest starts at 30, below Top. When Top leaves, Rest has to grow over the freed strip, and
    // that change of bounds is what raises.
    ASSERT_EQ(Rest.Top(), Top->Top() + Top->Height()) << "the filling child lies below the top one";
    // Set only now, because the layout made while the children were added changes Rest's bounds as
    // well and would raise too early.
    Rest.Fail = true;
    if (FreeParent) {
      delete Parent;
      EXPECT_EQ(Top->Parent(), nullptr);
      EXPECT_EQ(Rest.Parent(), nullptr);
      // Top has no owner and outlived its parent, so the test has to free it.
      delete Top;
    } else {
      delete Top;
      EXPECT_EQ(Parent->ControlCount(), 1);
      EXPECT_EQ(Parent->Controls(0), &Rest);
      // Keeps the freeing of the parent below from adding an error of its own to the one expected.
      Rest.Fail = false;
      delete Parent;
      EXPECT_EQ(Rest.Parent(), nullptr);
    }
    // One error in both passes: Top's leaving makes Rest grow once, and when Rest leaves in its
    // turn no sibling is left to lay out.
    EXPECT_EQ(Errors, (std::vector<std::string>{"layout failed"}));
  }
  SetEventExceptionHandler(Old);
}

TEST(ControlsChildren, ClientPointsMapThroughTheParents) {
  TCustomPanel Parent(nullptr), Child(nullptr);
  Parent.SetBounds(100, 50, 300, 200);
  Child.SetBounds(10, 20, 30, 40);
  Child.SetParent(&Parent);
  // Adds the offsets on the way up: 1 + 10 + 100 = 111 and 2 + 20 + 50 = 72. With neither a parent
  // nor a widget, the outer panel's own position counts as its place on the screen.
  EXPECT_EQ(Child.ClientToScreen({1, 2}), TPoint(111, 72));
  EXPECT_EQ(Child.ScreenToClient({111, 72}), TPoint(1, 2));
}

}  // namespace
}  // namespace vex
