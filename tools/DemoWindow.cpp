#include "tools/DemoWindow.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QToolBar>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "panel/VexProcs.h"
#include "panel/VexVersion.h"
#include "platform/graphics/Application.h"
#include "qt/VexChartWidget.h"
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

// The part of the chart a press found, in words.
std::string PressedPartText(TCustomChart& Chart, int X, int Y) {
  TChartClickedPart Part;
  Chart.CalcClickedPart({X, Y}, Part);
  switch (Part.Kind) {
    case partSeries: {
      const TChartSeries& S = *Part.Series;
      std::string Label = S.PointLabel(Part.ValueIndex);
      if (Label.empty()) Label = S.XValueLabelText(S.XValues()->Value(Part.ValueIndex));
      return "Pressed: " + S.Title() + ", point " + std::to_string(Part.ValueIndex) + " (" + Label + ")";
    }
    case partAxis:
      return "Pressed: " + Chart.AxisDisplayName(Part.Axis);
    case partLegend:
      return "Pressed: legend, row " + std::to_string(Part.ValueIndex + 1);
    case partTitle:
      return "Pressed: title";
    case partFoot:
      return "Pressed: foot";
    case partChartArea:
      return "Pressed: chart area";
    case partNone:
      break;
  }
  return "Pressed: nothing";
}

// The range an axis showed in the last drawing, as its labels write values.
std::string ShownRange(const TCustomChartAxis& Axis) {
  return Axis.LabelText(Axis.MinValue) + " .. " + Axis.LabelText(Axis.MaxValue);
}

std::string Exact(double V) {
  char Buffer[32];
  std::snprintf(Buffer, sizeof Buffer, "%.17g", V);
  return Buffer;
}

// The library settings the window turns on while it is open, and their values before.
struct TDemoSettings {
  bool Wheel = WheelZoom;
  TKeyCode UndoKey = UndoZoomKey;
  TDemoSettings() {
    WheelZoom = true;
    UndoZoomKey = VK_ESCAPE;
  }
  ~TDemoSettings() {
    WheelZoom = Wheel;
    UndoZoomKey = UndoKey;
  }
  TDemoSettings(const TDemoSettings&) = delete;
  TDemoSettings& operator=(const TDemoSettings&) = delete;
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
  TDemoSettings Settings;
  std::vector<TDemoChart> Charts;
  int Index = 0;
  std::unique_ptr<QMainWindow> Window;
  // The window's central widget; it owns the chart and lays it out at its own size.
  VexChartWidget* View = nullptr;
  QComboBox* Chooser = nullptr;
  QCheckBox* View3D = nullptr;
  QCheckBox* Legend = nullptr;
  QLabel* Status = nullptr;   // what lies under the mouse
  QLabel* Pressed = nullptr;  // the part last pressed
  QLabel* Range = nullptr;    // what the axes show
  TChart* Chart = nullptr;

  void Build(int I) {
    Index = I;
    auto* NewView = new VexChartWidget;
    NewView->setMinimumSize(200, 150);
    QSize Size = View ? View->size() : QSize(1, 1);
    TChart* C = NewView->chart();
    C->SetBounds(0, 0, std::max(Size.width(), 1), std::max(Size.height(), 1));
    Charts[static_cast<size_t>(I)].Build(*C);
    C->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) {
      std::string Text = DescribeChartPoint(*Chart, X, Y);
      Status->setText(QString::fromStdString(Text));
    };
    C->OnMouseLeave = [this](TObject*) { Status->clear(); };
    // Asked before the chart acts on the press, on the same drawing the chart's own search uses.
    C->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) {
      Pressed->setText(QString::fromStdString(PressedPartText(*Chart, X, Y)));
    };
    C->OnAfterDraw = [this, Built = C->OnAfterDraw](TObject* Sender) {
      if (Built) Built(Sender);
      Range->setText(QString::fromStdString("x " + ShownRange(*Chart->BottomAxis()) + "   y " +
                                            ShownRange(*Chart->LeftAxis())));
    };
    // The library's hand over the points of every series that has no cursor of its own.
    for (TChartSeries* S : C->SeriesList())
      if (S->Cursor() == crDefault) S->SetCursor(crVexHand);
    Chart = C;
    // The old widget, and with it the old chart, goes now.
    Window->setCentralWidget(NewView);
    View = NewView;
    // The keyboard goes to the chart, whose undo key is Escape.
    View->setFocus();
    QSignalBlocker B1(Chooser), B2(View3D), B3(Legend);
    Chooser->setCurrentIndex(I);
    View3D->setChecked(Chart->View3D());
    Legend->setChecked(Chart->Legend()->Visible());
    Status->setText(QString::fromStdString(Charts[static_cast<size_t>(I)].Name));
    Pressed->clear();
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
  F.Status = new QLabel;
  F.Window->statusBar()->addWidget(F.Status, 1);
  F.Pressed = new QLabel;
  F.Window->statusBar()->addPermanentWidget(F.Pressed);
  F.Range = new QLabel;
  F.Window->statusBar()->addPermanentWidget(F.Range);
  F.Window->resize(820, 560);
  auto* Quit = new QAction("Quit", F.Window.get());
  Quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  Quit->setShortcutContext(Qt::ApplicationShortcut);
  F.Window->addAction(Quit);
  QObject::connect(Quit, &QAction::triggered, [this] { Close(); });

  QObject::connect(F.Chooser, &QComboBox::currentIndexChanged, [this](int I) { SelectChart(I); });
  QObject::connect(F.View3D, &QCheckBox::toggled, [this](bool On) { FImpl->Chart->SetView3D(On); });
  QObject::connect(F.Legend, &QCheckBox::toggled,
                   [this](bool On) { FImpl->Chart->Legend()->SetVisible(On); });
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

std::string TDemoWindow::ClickedText() const {
  return FImpl->Pressed->text().toStdString();
}

std::string TDemoWindow::RangeText() const {
  return FImpl->Range->text().toStdString();
}

void TDemoWindow::Close() {
  FImpl->Window->close();
}

bool TDemoWindow::IsVisible() const {
  return FImpl->Window->isVisible();
}

std::string TDemoWindow::SnapshotText() const {
  const TChart& C = *FImpl->Chart;
  const TRect& P = C.PlotRect;
  QPoint Origin = FImpl->Chart->HostWidget()->mapTo(FImpl->Window.get(), QPoint(0, 0));
  auto Axis = [](const char* Name, const TCustomChartAxis& A) {
    return std::string(Name) + " " + Exact(A.MinValue) + " " + Exact(A.MaxValue) + "\n";
  };
  return Axis("bottom", *C.BottomAxis()) + Axis("left", *C.LeftAxis()) + "plot " +
         std::to_string(P.Left + Origin.x()) + " " + std::to_string(P.Top + Origin.y()) + " " +
         std::to_string(P.Right + Origin.x()) + " " + std::to_string(P.Bottom + Origin.y()) + "\n" +
         "status " + StatusText() + "\npressed " + ClickedText() + "\nrange " + RangeText() + "\n";
}

bool TDemoWindow::SaveScreenshot(const std::string& FileName) const {
  QMainWindow& W = *FImpl->Window;
  QScreen* S = W.screen();
  if (!S) return false;
  QPixmap Shot = S->grabWindow(W.winId());
  return !Shot.isNull() && Shot.save(QString::fromStdString(FileName), "PNG");
}

void TDemoWindow::Settle() {
  for (int Round = 0; Round < 3; ++Round) QApplication::processEvents();
}

namespace {

// SIGUSR1 writes a byte into this pair of sockets; the event loop reads it and takes a snapshot.
// Only the write happens in the signal handler, which may do little else.
int SnapshotSignal[2] = {-1, -1};

void OnSnapshotSignal(int) {
  char Byte = 1;
  [[maybe_unused]] ssize_t N = ::write(SnapshotSignal[0], &Byte, 1);
}

// Writes the screenshot and then, by renaming a finished file, the text, so that a watcher that
// sees the text finds both complete.
class TSnapshots {
 public:
  TSnapshots(const TDemoWindow& Window, std::string Folder) : FWindow(Window), FFolder(std::move(Folder)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, SnapshotSignal) != 0)
      throw std::runtime_error("cannot watch for snapshot requests");
    FNotifier = std::make_unique<QSocketNotifier>(SnapshotSignal[1], QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { Take(); });
    struct sigaction Action {};
    Action.sa_handler = OnSnapshotSignal;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &Action, nullptr);
  }
  ~TSnapshots() {
    std::signal(SIGUSR1, SIG_DFL);
    FNotifier.reset();
    ::close(SnapshotSignal[0]);
    ::close(SnapshotSignal[1]);
  }
  TSnapshots(const TSnapshots&) = delete;
  TSnapshots& operator=(const TSnapshots&) = delete;

 private:
  void Take() {
    char Byte;
    [[maybe_unused]] ssize_t N = ::read(SnapshotSignal[1], &Byte, 1);
    // Whatever the window still has to draw is drawn first.
    TDemoWindow::Settle();
    std::string Base = FFolder + "/snapshot-" + std::to_string(FCount++);
    bool Saved = FWindow.SaveScreenshot(Base + ".png");
    {
      std::ofstream Out(Base + ".tmp");
      Out << FWindow.SnapshotText() << "screenshot " << (Saved ? "saved" : "failed") << "\n";
    }
    std::error_code Ec;
    std::filesystem::rename(Base + ".tmp", Base + ".txt", Ec);
  }

  const TDemoWindow& FWindow;
  std::string FFolder;
  int FCount = 0;
  std::unique_ptr<QSocketNotifier> FNotifier;
};

}  // namespace

int RunDemoWindow(std::vector<TDemoChart> Charts) {
  // The platform's application, on the display the caller found.
  EnsureGuiApplication();
  TDemoWindow Window(std::move(Charts));
  Window.Show();
  std::unique_ptr<TSnapshots> Snapshots;
  if (const char* Folder = std::getenv("VEXPLOT_DEMO_SNAPSHOTS"); Folder && *Folder)
    Snapshots = std::make_unique<TSnapshots>(Window, Folder);
  return QApplication::exec();
}

}  // namespace vex::tool
