#include "tools/DemoWindow.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "panel/VexVersion.h"
#include "platform/graphics/Application.h"
#include "tools/ChartProbe.h"

namespace vex::tool {

namespace {

// Asks the X server named by DISPLAY whether it answers, through the same client library Qt's X11
// platform uses; Qt itself would abort the process when it cannot connect. When the library
// cannot be loaded the answer is left to Qt.
bool XDisplayAnswers() {
  void* Xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!Xcb) return true;
  using TConnect = void* (*)(const char*, int*);
  using TError = int (*)(void*);
  using TDisconnect = void (*)(void*);
  auto Connect = reinterpret_cast<TConnect>(dlsym(Xcb, "xcb_connect"));
  auto HasError = reinterpret_cast<TError>(dlsym(Xcb, "xcb_connection_has_error"));
  auto Disconnect = reinterpret_cast<TDisconnect>(dlsym(Xcb, "xcb_disconnect"));
  bool Answers = true;
  if (Connect && HasError && Disconnect) {
    void* Connection = Connect(nullptr, nullptr);
    Answers = Connection && HasError(Connection) == 0;
    if (Connection) Disconnect(Connection);
  }
  dlclose(Xcb);
  return Answers;
}

bool WaylandSocketExists(const char* Display) {
  std::string Path = Display;
  if (Path.empty()) return false;
  if (Path.front() != '/') {
    const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!Runtime) return false;
    Path = std::string(Runtime) + "/" + Path;
  }
  struct stat St {};
  return stat(Path.c_str(), &St) == 0;
}

// The chart's place in the window: it tells the chart its new size, so the chart lays itself out
// again at that size.
class TChartArea : public QWidget {
 public:
  std::function<void(int, int)> OnResize;

 protected:
  void resizeEvent(QResizeEvent* E) override {
    QWidget::resizeEvent(E);
    if (OnResize) OnResize(width(), height());
  }
};

}  // namespace

bool DisplayAvailable(std::string& Reason) {
  if (const char* Platform = std::getenv("QT_QPA_PLATFORM")) {
    std::string_view P = Platform;
    if (P.starts_with("offscreen") || P.starts_with("minimal")) {
      Reason = "QT_QPA_PLATFORM is " + std::string(P) + ", which draws without a screen";
      return false;
    }
  }
  const char* Wayland = std::getenv("WAYLAND_DISPLAY");
  const char* X = std::getenv("DISPLAY");
  bool HasWayland = Wayland && *Wayland, HasX = X && *X;
  if (!HasWayland && !HasX) {
    Reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  if (HasWayland && WaylandSocketExists(Wayland)) return true;
  if (HasX) {
    if (XDisplayAnswers()) return true;
    Reason = "the X display " + std::string(X) + " does not answer";
    return false;
  }
  Reason = "the Wayland display " + std::string(Wayland) + " does not answer";
  return false;
}

struct TDemoWindow::TImpl {
  std::vector<TDemoChart> Charts;
  int Index = 0;
  // The window goes after the chart: the chart lets go of its widget first.
  std::unique_ptr<QMainWindow> Window;
  TChartArea* Area = nullptr;
  QComboBox* Chooser = nullptr;
  QCheckBox* View3D = nullptr;
  QCheckBox* Legend = nullptr;
  QLabel* Status = nullptr;
  std::unique_ptr<TChart> Chart;

  void Build(int I) {
    Chart.reset();
    Index = I;
    auto C = std::make_unique<TChart>(nullptr);
    C->SetBounds(0, 0, std::max(Area->width(), 1), std::max(Area->height(), 1));
    Charts[static_cast<size_t>(I)].Build(*C);
    C->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) {
      std::string Text = DescribeChartPoint(*Chart, X, Y);
      Status->setText(QString::fromStdString(Text));
    };
    C->AttachToWidget(Area);
    Chart = std::move(C);
    QSignalBlocker B1(Chooser), B2(View3D), B3(Legend);
    Chooser->setCurrentIndex(I);
    View3D->setChecked(Chart->View3D());
    Legend->setChecked(Chart->Legend()->Visible());
    Status->setText(QString::fromStdString(Charts[static_cast<size_t>(I)].Name));
  }
};

TDemoWindow::TDemoWindow(std::vector<TDemoChart> Charts) : FImpl(std::make_unique<TImpl>()) {
  if (Charts.empty()) throw std::invalid_argument("the demo window needs at least one chart");
  EnsureGuiApplication();
  TImpl& F = *FImpl;
  F.Charts = std::move(Charts);
  F.Window = std::make_unique<QMainWindow>();
  F.Window->setWindowTitle(QString::fromStdString(std::string(VexPlotTitle()) + " demo"));
  auto* Bar = F.Window->addToolBar("Chart");
  Bar->setMovable(false);
  Bar->addWidget(new QLabel(" Chart: "));
  F.Chooser = new QComboBox;
  for (const TDemoChart& C : F.Charts) F.Chooser->addItem(QString::fromStdString(C.Name));
  Bar->addWidget(F.Chooser);
  Bar->addSeparator();
  F.View3D = new QCheckBox("3D");
  Bar->addWidget(F.View3D);
  F.Legend = new QCheckBox("Legend");
  Bar->addWidget(F.Legend);
  F.Area = new TChartArea;
  F.Area->setMinimumSize(200, 150);
  F.Window->setCentralWidget(F.Area);
  F.Status = new QLabel;
  F.Window->statusBar()->addWidget(F.Status, 1);
  F.Window->resize(820, 560);

  QObject::connect(F.Chooser, &QComboBox::currentIndexChanged, [this](int I) { SelectChart(I); });
  QObject::connect(F.View3D, &QCheckBox::toggled, [this](bool On) { FImpl->Chart->SetView3D(On); });
  QObject::connect(F.Legend, &QCheckBox::toggled,
                   [this](bool On) { FImpl->Chart->Legend()->SetVisible(On); });
  F.Area->OnResize = [this](int W, int H) {
    if (FImpl->Chart) FImpl->Chart->SetBounds(0, 0, W, H);
  };
  F.Build(0);
}

TDemoWindow::~TDemoWindow() = default;

void TDemoWindow::Show() {
  FImpl->Window->show();
}

void TDemoWindow::Resize(int Width, int Height) {
  FImpl->Window->resize(Width, Height);
}

int TDemoWindow::ChartCount() const {
  return static_cast<int>(FImpl->Charts.size());
}

int TDemoWindow::ChartIndex() const {
  return FImpl->Index;
}

void TDemoWindow::SelectChart(int Index) {
  if (Index < 0 || Index >= ChartCount()) throw std::out_of_range("no demo chart " + std::to_string(Index));
  FImpl->Build(Index);
}

TChart& TDemoWindow::Chart() {
  return *FImpl->Chart;
}

void TDemoWindow::SetView3D(bool Value) {
  FImpl->View3D->setChecked(Value);
}

void TDemoWindow::SetLegendVisible(bool Value) {
  FImpl->Legend->setChecked(Value);
}

std::string TDemoWindow::StatusText() const {
  return FImpl->Status->text().toStdString();
}

void TDemoWindow::Settle() {
  for (int Round = 0; Round < 3; ++Round) QApplication::processEvents();
}

int RunDemoWindow(std::vector<TDemoChart> Charts) {
  // The platform's application, on the display the caller found.
  EnsureGuiApplication();
  TDemoWindow Window(std::move(Charts));
  Window.Show();
  return QApplication::exec();
}

}  // namespace vex::tool
