// A panel that logs the paint and mouse protocol as it reaches the overridable virtuals.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/classes/Properties.h"
#include "platform/controls/Controls.h"

namespace vex::test {

// Turns the calls a panel receives into text and counters that a test can compare. Each override
// records its call first and passes it on afterwards, so an entry is there even if the rest
// raises, and whatever the base class sets off comes later in the log. Hooks let a test add to the
// painting or replace the erase. Nothing here resets the log or the counters; that is left to the
// test.
inline std::string ShiftText(TShiftState S) {
  return SetToText(EnumInfo<TShiftStateItem>(), S.Bits());
}
inline std::string ButtonText(TMouseButton B) {
  return std::string(EnumInfo<TMouseButton>().NameOf(B));
}

class TProbePanel : public TCustomPanel {
 public:
  using TCustomPanel::TCustomPanel;

  std::vector<std::string> Log;  // mouse protocol, Erase and Paint, in order
  // Counts calls, not changes, so repeated calls before one painting all add up.
  int Invalidates = 0;
  int Paints = 0;
  int BoundsCalls = 0;
  bool BasePaint = true;                  // run the panel's own Paint first
  std::function<void(TCanvas&)> OnPaint;  // then this
  std::function<bool(TCanvas&)> OnErase;  // replaces the panel's erase when set

  void Invalidate() override {
    ++Invalidates;
    TCustomPanel::Invalidate();
  }
  void SetBounds(int L, int T, int W, int H) override {
    ++BoundsCalls;
    TCustomPanel::SetBounds(L, T, W, H);
  }
  // Only the mouse entries of the log.
  std::vector<std::string> MouseLog() const {
    std::vector<std::string> Out;
    for (const std::string& S : Log)
      if (S != "Erase" && S != "Paint") Out.push_back(S);
    return Out;
  }

 protected:
  void Paint() override {
    ++Paints;
    Log.push_back("Paint");
    if (BasePaint) TCustomPanel::Paint();
    if (OnPaint) OnPaint(*Canvas());
  }
  bool EraseBackground(TCanvas& C) override {
    Log.push_back("Erase");
    // The result tells the caller whether the background is dealt with: true leaves the old
    // picture, false has it erased. A hook therefore decides this alone, without the panel's own
    // erase.
    return OnErase ? OnErase(C) : TCustomPanel::EraseBackground(C);
  }
  void MouseDown(TMouseButton B, TShiftState S, int X, int Y) override {
    // Gives entries such as "Down mbLeft [ssLeft] 5,6"; the tests compare this text exactly,
    // spaces included.
    Log.push_back("Down " + ButtonText(B) + " " + ShiftText(S) + " " + std::to_string(X) + "," +
                  std::to_string(Y));
    TCustomPanel::MouseDown(B, S, X, Y);
  }
  void MouseMove(TShiftState S, int X, int Y) override {
    Log.push_back("Move " + ShiftText(S) + " " + std::to_string(X) + "," + std::to_string(Y));
    TCustomPanel::MouseMove(S, X, Y);
  }
  void MouseUp(TMouseButton B, TShiftState S, int X, int Y) override {
    Log.push_back("Up " + ButtonText(B) + " " + ShiftText(S) + " " + std::to_string(X) + "," +
                  std::to_string(Y));
    TCustomPanel::MouseUp(B, S, X, Y);
  }
  void Click() override {
    Log.push_back("Click");
    TCustomPanel::Click();
  }
  void DblClick() override {
    Log.push_back("DblClick");
    TCustomPanel::DblClick();
  }
  void MouseLeave() override {
    Log.push_back("Leave");
    TCustomPanel::MouseLeave();
  }
};

}  // namespace vex::test
