// The demo window: a chart hosted in a real window, with a chooser of charts, switches for the 3D
// view and the legend, and a status bar that tells what lies under the mouse, which part of the
// chart was last pressed, and the range the axes show. The chart gets the mouse, the wheel, keys,
// resizes and repaints as any hosted chart does, so its interactive behaviour is the library's
// own: a left drag zooms (and undoes, dragged up and left), a right drag scrolls, the wheel zooms
// around the mouse and Escape undoes (the library's wheel-zoom and undo-key settings, which the
// window turns on while it is open). Its series show the library's hand cursor over their points.
// Ctrl+Q closes the window. This header stays free of Qt; the widgets live in DemoWindow.cpp.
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
  // The status bar: what lies under the mouse (empty once the mouse has left the chart), the part
  // last pressed, and the ranges the bottom and left axes showed in the last drawing.
  std::string StatusText() const;
  std::string ClickedText() const;
  std::string RangeText() const;
  // Closes the window, as Ctrl+Q does.
  void Close();
  bool IsVisible() const;
  // For tests that watch the window from outside: the ranges the bottom and left axes showed in
  // the last drawing (full precision), the plot rectangle in window pixels and the status texts,
  // one "name value" line each; and the window as the screen shows it, written as a PNG file
  // (false when it cannot be read or written).
  std::string SnapshotText() const;
  bool SaveScreenshot(const std::string& FileName) const;
  // Lets the window system deliver what is pending: layout, resizes, paints.
  static void Settle();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// Opens the window on the application's display and runs until it is closed; returns the exit
// status. The caller has checked DisplayAvailable.
//
// For tests that drive the window from outside (a virtual display and synthetic input): when the
// environment names a folder in VEXPLOT_DEMO_SNAPSHOTS, each SIGUSR1 makes the window write
// snapshot-N.png there (the window as the screen shows it) and then snapshot-N.txt with the axis
// ranges of the last drawing, the plot rectangle in window pixels and the status bar's texts.
int RunDemoWindow(std::vector<TDemoChart> Charts);

}  // namespace vex::tool
