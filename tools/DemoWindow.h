// The demo window: a chart hosted in a real window, with a chooser of charts, switches for the 3D
// view and the legend, and a status bar that tells what lies under the mouse. The chart gets the
// mouse, resizes and repaints as any hosted chart does, so its interactive behaviour is the
// library's own. This header stays free of Qt; the window's widgets live in DemoWindow.cpp.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/Chart.h"

namespace vex::tool {

struct TDemoChart {
  std::string Name;
  // Fills a new, empty chart (already sized).
  std::function<void(TChart&)> Build;
};

// Whether a window can be opened: a display is named (DISPLAY or WAYLAND_DISPLAY), it answers, and
// Qt is not told to draw offscreen. When not, Reason says why.
bool DisplayAvailable(std::string& Reason);

class TDemoWindow {
 public:
  // Shows the first chart; Charts must not be empty.
  explicit TDemoWindow(std::vector<TDemoChart> Charts);
  ~TDemoWindow();
  TDemoWindow(const TDemoWindow&) = delete;
  TDemoWindow& operator=(const TDemoWindow&) = delete;

  void Show();
  // Size of the whole window, pixels.
  void Resize(int Width, int Height);
  int ChartCount() const;
  int ChartIndex() const;
  // Replaces the chart by a new one built by entry Index (as the chooser does).
  void SelectChart(int Index);
  TChart& Chart();
  // The switches of the tool bar, as a user clicks them.
  void SetView3D(bool Value);
  void SetLegendVisible(bool Value);
  std::string StatusText() const;
  // Lets the window system deliver what is pending: layout, resizes, paints.
  static void Settle();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// Opens the window on the application's display and runs until it is closed; returns the exit
// status. The caller has checked DisplayAvailable.
int RunDemoWindow(std::vector<TDemoChart> Charts);

}  // namespace vex::tool
