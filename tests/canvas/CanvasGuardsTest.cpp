// The scope guards for drawing state: each changes its piece of state for the scope and puts it
// back however the scope ends; the general scope exit runs its action once, or not at all when
// released, and never hides the error that ended the scope.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "canvas/CanvasGuards.h"
#include "platform/graphics/RecordingCanvas.h"

namespace vex {
namespace {

struct THostError : std::runtime_error {
  THostError() : std::runtime_error("host") {}
};

TEST(ScopeExit, RunsOnceOnEveryWayOutUnlessReleased) {
  std::vector<std::string> Log;
  {
    TScopeExit Exit([&] { Log.push_back("normal"); });
  }
  try {
    TScopeExit Exit([&] { Log.push_back("thrown"); });
    throw THostError();
  } catch (const THostError&) {
    Log.push_back("caught");
  }
  {
    TScopeExit Exit([&] { Log.push_back("run"); });
    Exit.Run();
    Log.push_back("after run");
    Exit.Run();
  }
  {
    TScopeExit Exit([&] { Log.push_back("released"); });
    Exit.Release();
  }
  EXPECT_EQ(Log, (std::vector<std::string>{"normal", "thrown", "caught", "run", "after run"}));
}

TEST(ScopeExit, AFailingActionReportsItsErrorUnlessAnotherIsOnItsWay) {
  // On the normal path the action's error is the caller's, as a direct call's would be.
  auto Normal = [] { TScopeExit Exit([] { throw std::logic_error("undo"); }); };
  EXPECT_THROW(Normal(), std::logic_error);
  // While the scope unwinds, the error that ended it arrives; the action's own is dropped.
  int Runs = 0;
  auto Unwinding = [&] {
    TScopeExit Exit([&] {
      ++Runs;
      throw std::logic_error("undo");
    });
    throw THostError();
  };
  EXPECT_THROW(Unwinding(), THostError);
  EXPECT_EQ(Runs, 1);
}

// What the guards change: the device's clip, alignment, pen and font, and the 3D projection.
struct TState {
  TClipRegion Clip;
  unsigned Align;
  TPenData Pen;
  TFontData Font;
  bool Is3D;
  friend bool operator==(const TState&, const TState&) = default;
  friend void PrintTo(const TState& S, std::ostream* Out) {
    *Out << "{clip kind " << S.Clip.Kind << " with " << S.Clip.Points.size() << " points, align " << S.Align
         << ", pen colour " << S.Pen.Color << " width " << S.Pen.Width << ", font height " << S.Font.Height
         << " orientation " << S.Font.Orientation << ", 3D " << S.Is3D << "}";
  }
};

TEST(CanvasGuards, EachPutsItsStateBackWhenAHandlerThrowsInside) {
  TRecordingCanvas Rec(200, 200);
  TView3DOptions Options(nullptr, [] {});
  TVexCanvas3D C;
  C.SetBufferedDisplay(false);
  C.BeginDrawing(&Rec, &Options, true, {0, 0, 200, 200});
  C.PlaceProjection(20, {0, 0, 200, 200}, {0, 0, 200, 200});
  auto Now = [&] {
    return TState{Rec.ClipRegion(), Rec.TextAlign(), Rec.Pen()->Data(), Rec.Font()->Data(), C.Is3D};
  };
  const TRect Box{20, 20, 180, 180};
  TState AtThrow{};
  // What a throwing host handler does inside the scope; the state is noted as it finds it.
  auto HandlerThrows = [&] {
    AtThrow = Now();
    throw THostError();
  };
  struct TCase {
    const char* Guard;
    std::function<void()> Scope;  // opens the guard, may change its state further, and calls out
  };
  const TCase Cases[] = {
      {"clip",
       [&] {
         TClipGuard Clip(C, Box, 0, 20);
         HandlerThrows();
       }},
      {"alignment",
       [&] {
         TTextAlignGuard Align(C, TA_CENTER | TA_BOTTOM);
         C.SetTextAlign(TA_RIGHT | TA_TOP);
         HandlerThrows();
       }},
      {"flat",
       [&] {
         TSuspend3DGuard Flat(C);
         HandlerThrows();
       }},
      {"pen",
       [&] {
         TPenGuard Pen(*C.Pen());
         C.Pen()->SetData({clRed, 3, psDot, pmNotXor});
         HandlerThrows();
       }},
      {"font",
       [&] {
         TFontGuard Font(*C.Font());
         C.Font()->SetSize(30);
         C.Font()->SetOrientation(900);
         HandlerThrows();
       }},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Guard);
    // The chart draws unclipped between clipped scopes; the rest is whatever the caller set.
    C.RemoveClip();
    C.SetTextAlign(TA_LEFT | TA_BASELINE);
    C.Pen()->SetData({clBlue, 2, psDash, pmCopy});
    const TState Before = Now();
    EXPECT_THROW(K.Scope(), THostError);
    EXPECT_NE(AtThrow, Before);  // the guard had something to put back
    EXPECT_EQ(Now(), Before);
  }
  // A clip guard that is not enabled leaves the clip alone.
  C.SetTextAlign(TA_LEFT | TA_TOP);
  const size_t Records = Rec.Records().size();
  {
    TClipGuard Clip(C, Box, 0, 20, false);
    EXPECT_EQ(Rec.ClipRegion().Kind, TClipRegion::ckRect);
  }
  EXPECT_EQ(Rec.Records().size(), Records);
}

}  // namespace
}  // namespace vex
