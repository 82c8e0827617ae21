/*
 * Implements the tabbed controls, the up-down arrows and the track bar on top of Qt widgets. The
 * control's own fields hold the state, and ShowTabs or ShowRange copies it to the widget inside a
 * push scope, so that the signals this causes are not taken for user input. Real user input
 * arrives through the handlers connected in BindWidget, which update the fields and fire the
 * events. A tab sheet belongs to a page control by having it as parent, and TPageControl's page
 * list follows from that. TUpDown also writes its position into an associated edit and reads back
 * what was typed there.
 */
#include "platform/controls/ComCtrls.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMap>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>

#include "platform/classes/Properties.h"
#include "platform/controls/EventErrors.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/WidgetControl_p.h"
#include "platform/rtl/FormatSettings.h"

namespace vex {

VEX_IMPLEMENT_CLASS_NOPROPS(TCustomTabControl, TWidgetControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TTabSheet, TWidgetControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TPageControl, TCustomTabControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TTabControl, TCustomTabControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TTabSet, TTabControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TUpDown, TWidgetControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TTrackBar, TWidgetControl)

// ---- the tab widget -----------------------------------------------------------------------------

namespace {

// Used both to place the tab bar and to compute DisplayRect, so the two agree.
constexpr int FrameInset = 2;  // pixels of the frame around the page area

// A row of tabs with the style's frame around the area below it (a tab set: tabs at the bottom and
// no frame). The area itself is left to the control's children.
class TTabFrame : public QWidget {
 public:
  TTabFrame(QWidget* Parent, bool Bottom) : QWidget(Parent), FBottom(Bottom) {
    Bar = new QTabBar(this);
    Bar->setShape(Bottom ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    // The frame painted below already draws the line under the tabs.
    Bar->setDrawBase(false);
    Bar->setExpanding(false);
    Bar->setUsesScrollButtons(true);
    setFocusPolicy(Qt::NoFocus);
  }
  QTabBar* Bar;
  // A starting value that holds until BindWidget stores the measured height.
  int TabHeight = 20;

  // Has to be called after TabHeight changes, since otherwise just a resize moves the bar.
  void Place() {
    if (FBottom)
      Bar->setGeometry(0, height() - TabHeight, width(), TabHeight);
    else
      Bar->setGeometry(FrameInset, 0, std::max(0, width() - 2 * FrameInset), TabHeight);
  }

 protected:
  void resizeEvent(QResizeEvent*) override { Place(); }
  void paintEvent(QPaintEvent*) override {
    if (FBottom) return;
    QStylePainter P(this);
    QStyleOptionTabWidgetFrame O;
    O.initFrom(this);
    int Overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    // The frame starts Overlap pixels up, beneath the tabs, so that the selected tab joins it.
    // With a tab height of 24, an overlap of 2 and a height of 193, it begins at 22, is 171 high
    // and still ends at 193.
    O.rect = QRect(0, TabHeight - Overlap, width(), height() - TabHeight + Overlap);
    O.shape = QTabBar::RoundedNorth;
    O.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    O.tabBarSize = Bar->size();
    O.tabBarRect = Bar->geometry();
    // The bar gives the tab's rectangle in its own coordinates, and the style needs it in the
    // frame's.
    if (Bar->currentIndex() >= 0)
      O.selectedTabRect = Bar->tabRect(Bar->currentIndex()).translated(Bar->pos());
    P.drawPrimitive(QStyle::PE_FrameTabWidget, O);
  }

 private:
  bool FBottom;
};

// The height of a row of tabs in a font, as the style draws it.
int MeasureTabHeight(const TFont& Font) {
  // The height is asked for at each layout, and measuring it means building a tab bar, so it is
  // kept per font description.
  static QMap<QString, int> Cache;
  QFont F = ToQFont(Font.Data());
  QString Key = F.toString();
  auto It = Cache.find(Key);
  if (It != Cache.end()) return *It;
  QTabBar Probe;
  Probe.setFont(F);
  Probe.addTab(QStringLiteral("Xg"));
  int H = Probe.sizeHint().height();
  Cache.insert(Key, H);
  return H;
}

}  // namespace

TCustomTabControl::TCustomTabControl(TComponent* AOwner) : TWidgetControl(AOwner) {
  SetBounds(0, 0, 289, 193);
}

int TCustomTabControl::TabHeight() const {
  return MeasureTabHeight(*Font());
}

// With a size of 289 by 193 and a tab height of 24, tabs on top leave the area from (2, 26) to
// (287, 191), and tabs at the bottom leave (0, 0) to (289, 169). The max calls keep a control
// smaller than its tabs from giving a negative width or height.
TRect TCustomTabControl::DisplayRect() const {
  int W = Width(), H = Height(), T = TabHeight();
  if (TabsAtBottom()) return {0, 0, W, std::max(0, H - T)};
  return {FrameInset, T + FrameInset, std::max(FrameInset, W - FrameInset),
          std::max(T + FrameInset, H - FrameInset)};
}

void TCustomTabControl::AdjustClientRect(TRect& Rect) const {
  Rect = DisplayRect();
}

QWidget* TCustomTabControl::NewWidget(QWidget* ParentWidget) {
  return new TTabFrame(ParentWidget, TabsAtBottom());
}

void TCustomTabControl::FontChanged() {
  TWidgetControl::FontChanged();
  if (auto* F = static_cast<TTabFrame*>(ExistingWidget())) {
    F->TabHeight = TabHeight();
    F->Place();
  }
  // The tab height depends on the font, so the area left for the children may have changed too.
  Realign();
}

// Brings the widget's tabs in line with the control: surplus tabs go from the end, missing ones
// are added, and the texts are set again. Does nothing before the widget exists, and BindWidget
// calls it once it does.
void TCustomTabControl::ShowTabs() {
  auto* F = static_cast<TTabFrame*>(ExistingWidget());
  if (!F) return;
  // Adding, removing and selecting tabs makes the bar emit currentChanged, which the handler must
  // ignore here.
  TPushScope Push(*this);
  QTabBar* B = F->Bar;
  while (B->count() > TabCount()) B->removeTab(B->count() - 1);
  for (int i = 0; i < TabCount(); ++i) {
    if (i >= B->count()) B->addTab(QString());
    B->setTabText(i, ToQString(TabText(i)));
    // A hidden tab stays in the bar, so a bar index is also the index passed to TabText, TabShown
    // and TabPicked.
    B->setTabVisible(i, TabShown(i));
  }
  B->setCurrentIndex(CurrentTab());
  F->update();
}

void TCustomTabControl::BindWidget(QWidget* Widget, QObject* Context) {
  auto* F = static_cast<TTabFrame*>(Widget);
  F->TabHeight = TabHeight();
  F->Place();
  ShowTabs();
  // The bar has already moved to the new tab when this runs, while CurrentTab still gives the old
  // one. OnChanging therefore sees the old state, TabPicked takes over the new index, and OnChange
  // comes last.
  QObject::connect(F->Bar, &QTabBar::currentChanged, Context, [this, F](int Index) {
    if (Pushing()) return;
    // The frame is drawn around the selected tab, so it has to be painted again.
    F->update();
    CallFromEventLoop([&] {
      if (Index == CurrentTab()) return;
      bool Allow = true;
      auto A = Alive();
      if (OnChanging) OnChanging(this, Allow);
      // An event handler may have destroyed the control, in which case nothing of it may be used
      // any more.
      if (!*A) return;
      if (!Allow) {
        // Moves the bar back to the tab that is still current.
        ShowTabs();
        return;
      }
      TabPicked(Index);
      if (*A && OnChange) OnChange(this);
    });
  });
}

// ---- TTabSheet ----------------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TWidgetControl(AOwner) {
  SetTabStop(false);
  // A sheet is hidden until SetActivePage shows it, so sheets added behind the active one do not
  // cover it.
  SetVisible(false);
}

TTabSheet::~TTabSheet() {
  // Leaves the page control while the sheet is still whole, as its page list would otherwise keep
  // a pointer to a destroyed sheet.
  SetPageControl(nullptr);
}

TPageControl* TTabSheet::PageControl() const {
  return dynamic_cast<TPageControl*>(Parent());
}

void TTabSheet::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  if (TPageControl* P = PageControl()) P->PagesChanged();
}

void TTabSheet::SetPageControl(TPageControl* Value) {
  SetParent(Value);
}

// The order matters. RemovePage runs while the old parent is still set, and InsertPage runs after
// the new one is, because SetActivePage turns down a sheet whose parent is another control.
// Setting the same parent again adds nothing, since InsertPage skips a page it already lists.
void TTabSheet::SetParent(TWinControl* AParent) {
  if (TPageControl* Old = PageControl(); Old && Old != AParent) Old->RemovePage(this);
  TWidgetControl::SetParent(AParent);
  if (auto* New = dynamic_cast<TPageControl*>(AParent)) New->InsertPage(this);
}

void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  // Just the tab comes or goes: the sheet keeps its place in the list, and the active page is not
  // changed.
  FTabVisible = Value;
  if (TPageControl* P = PageControl()) P->PagesChanged();
}

int TTabSheet::PageIndex() const {
  TPageControl* P = PageControl();
  if (!P) return -1;
  for (int i = 0; i < P->PageCount(); ++i)
    if (P->Pages(i) == this) return i;
  return -1;
}

void TTabSheet::SetPageIndex(int Value) {
  if (TPageControl* P = PageControl()) P->MovePage(this, Value);
}

// ---- TPageControl -------------------------------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TCustomTabControl(AOwner) {}

// SetPageControl(nullptr) leads through the sheet's SetParent to RemovePage, which takes the sheet
// off the list. That is what ends the loop.
TPageControl::~TPageControl() {
  // The sheets are owned elsewhere; they stay, without a page control.
  while (!FPages.empty()) FPages.back()->SetPageControl(nullptr);
}

TTabSheet* TPageControl::Pages(int Index) const {
  if (Index < 0 || Index >= PageCount()) ListIndexError(Index);
  return FPages[static_cast<size_t>(Index)];
}

void TPageControl::InsertPage(TTabSheet* Page) {
  if (std::find(FPages.begin(), FPages.end(), Page) != FPages.end()) return;
  FPages.push_back(Page);
  // The first page of an empty control becomes the active one, as on the platform.
  if (!FActivePage) SetActivePage(Page);
  // Needed even after SetActivePage, which does nothing when another page is already active.
  PagesChanged();
}

void TPageControl::RemovePage(TTabSheet* Page) {
  auto It = std::find(FPages.begin(), FPages.end(), Page);
  if (It == FPages.end()) return;
  int Index = static_cast<int>(It - FPages.begin());
  FPages.erase(It);
  if (FActivePage == Page) {
    // Cleared first, so that SetActivePage does not treat the leaving page as the old one. It is
    // hidden here instead.
    FActivePage = nullptr;
    Page->SetVisible(false);
    // The page that moved into the gap takes over, or the new last one. With A, B and C, removing
    // an active B activates C, and removing an active C activates B.
    if (!FPages.empty()) SetActivePage(FPages[static_cast<size_t>(std::min(Index, PageCount() - 1))]);
  }
  PagesChanged();
}

void TPageControl::MovePage(TTabSheet* Page, int Index) {
  auto It = std::find(FPages.begin(), FPages.end(), Page);
  if (It == FPages.end()) return;
  FPages.erase(It);
  // The page is already out of the list, so Index is its final place. Moving A to 2 in A, B, C, D
  // gives B, C, A, D, and a larger index than the last puts it at the end.
  Index = std::clamp(Index, 0, PageCount());
  FPages.insert(FPages.begin() + Index, Page);
  PagesChanged();
}

void TPageControl::PagesChanged() {
  ShowTabs();
}

// Makes a page active, or none for nullptr or a sheet of another control. It fires no event:
// OnChanging and OnChange come from the user's pick in BindWidget.
void TPageControl::SetActivePage(TTabSheet* Value) {
  if (Value && Value->PageControl() != this) Value = nullptr;
  if (FActivePage == Value) return;
  TTabSheet* Old = FActivePage;
  FActivePage = Value;
  // The new page shows before the old one goes, so that nothing flickers through.
  if (Value) {
    // Sized before it is shown, so that it does not appear first with its old bounds.
    Value->SetBounds(DisplayRect().Left, DisplayRect().Top, DisplayRect().Width(), DisplayRect().Height());
    Value->SetVisible(true);
  }
  if (Old) Old->SetVisible(false);
  ShowTabs();
}

int TPageControl::ActivePageIndex() const {
  return FActivePage ? FActivePage->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int Value) {
  SetActivePage(Value >= 0 && Value < PageCount() ? FPages[static_cast<size_t>(Value)] : nullptr);
}

// Walks around the list from Current, wrapping at the ends, and skips pages without a visible tab.
// Current itself is tried last, so it comes back when no other page qualifies. The result is
// nullptr when no page does.
TTabSheet* TPageControl::FindNextPage(TTabSheet* Current, bool GoForward) const {
  int N = PageCount();
  if (N == 0) return nullptr;
  // Without a current page the start lies one step before the wanted one: going forward from N -
  // 1, the first page tried is 0, and going back from 0 it is N - 1.
  int Start = Current ? Current->PageIndex() : (GoForward ? N - 1 : 0);
  if (Start < 0) Start = GoForward ? N - 1 : 0;
  int I = Start;
  for (int k = 0; k < N; ++k) {
    I = GoForward ? (I + 1) % N : (I + N - 1) % N;
    if (FPages[static_cast<size_t>(I)]->TabVisible()) return FPages[static_cast<size_t>(I)];
  }
  return nullptr;
}

void TPageControl::AlignControls() {
  TRect D = DisplayRect();
  // Hidden sheets are sized as well, so that they already fit when they become active.
  for (TTabSheet* P : FPages) P->SetBounds(D.Left, D.Top, D.Width(), D.Height());
  TCustomTabControl::AlignControls();
}

std::string TPageControl::TabText(int Index) const {
  return Pages(Index)->Caption();
}

bool TPageControl::TabShown(int Index) const {
  return Pages(Index)->TabVisible();
}

void TPageControl::TabPicked(int Index) {
  SetActivePageIndex(Index);
}

// ---- TTabControl --------------------------------------------------------------------------------

TTabControl::TTabControl(TComponent* AOwner) : TCustomTabControl(AOwner) {
  FTabs.OnChange = [this](const TStringsChange&) {
    // Keeps the index valid when the list changes. With tab 2 current, cutting the list to two
    // tabs gives 1 and emptying it gives -1. The next line then selects the first tab as soon as
    // there is one, even if none was selected before.
    if (FTabIndex >= FTabs.Count()) FTabIndex = FTabs.Count() - 1;
    if (FTabIndex < 0 && FTabs.Count() > 0) FTabIndex = 0;
    ShowTabs();
  };
}

TTabControl::~TTabControl() {
  // The callback uses this control, so it must not run while the members are being destroyed.
  FTabs.OnChange = nullptr;
}

void TTabControl::SetTabIndex(int Value) {
  if (Value < -1 || Value >= FTabs.Count()) Value = -1;
  if (FTabIndex == Value) return;
  FTabIndex = Value;
  ShowTabs();
}

void TTabControl::TabPicked(int Index) {
  // The bar already shows the tab, and the caller fires OnChange, so storing the index is enough.
  FTabIndex = Index;
}

// ---- TUpDown ------------------------------------------------------------------------------------

namespace {

// Two arrow buttons stacked (or side by side), which repeat while held.
class TArrowPair : public QWidget {
 public:
  TArrowPair(QWidget* Parent, bool Vertical) : QWidget(Parent) {
    Next = new QToolButton(this);
    Prev = new QToolButton(this);
    for (QToolButton* B : {Next, Prev}) {
      B->setAutoRepeat(true);
      B->setFocusPolicy(Qt::NoFocus);
      B->setAutoRaise(false);
    }
    // Places both buttons, so they have to exist by now.
    SetVertical(Vertical);
    setFocusPolicy(Qt::NoFocus);
  }
  void SetVertical(bool V) {
    FVertical = V;
    Next->setArrowType(V ? Qt::UpArrow : Qt::RightArrow);
    Prev->setArrowType(V ? Qt::DownArrow : Qt::LeftArrow);
    Place();
  }
  QToolButton* Next;
  QToolButton* Prev;

 protected:
  void resizeEvent(QResizeEvent*) override { Place(); }

 private:
  void Place() {
    int W = width(), H = height();
    if (FVertical) {
      Next->setGeometry(0, 0, W, H / 2);
      // Takes the odd pixel: a height of 21 is split into 10 and 11.
      Prev->setGeometry(0, H / 2, W, H - H / 2);
    } else {
      Prev->setGeometry(0, 0, W / 2, H);
      Next->setGeometry(W / 2, 0, W - W / 2, H);
    }
  }
  bool FVertical = true;
};

// Reads the whole of a text as an integer, allowing the thousands separator between digits.
std::optional<int> ParsePosition(const std::string& Text) {
  std::string Digits;
  const std::string& Sep = FormatSettings().ThousandSeparator;
  size_t Start = Text.find_first_not_of(' ');
  size_t End = Text.find_last_not_of(' ');
  if (Start == std::string::npos) return std::nullopt;
  std::string T = Text.substr(Start, End - Start + 1);
  for (size_t i = 0; i < T.size();) {
    // Separators are dropped wherever they stand after the first character, without checking the
    // groups: with a comma, "1,234" and "12,34" both give 1234. A leading one is kept and makes
    // the parse fail.
    if (!Sep.empty() && T.compare(i, Sep.size(), Sep) == 0 && i > 0) {
      i += Sep.size();
      continue;
    }
    Digits += T[i++];
  }
  int V = 0;
  auto [Ptr, Ec] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), V);
  // Trailing characters, a leading plus sign or a value beyond int give no result rather than a
  // partial one.
  if (Ec != std::errc() || Ptr != Digits.data() + Digits.size()) return std::nullopt;
  return V;
}

}  // namespace

TUpDown::TUpDown(TComponent* AOwner) : TWidgetControl(AOwner) {
  SetTabStop(false);
  SetBounds(0, 0, 15, 21);
}

TUpDown::~TUpDown() {
  // Takes the link to this control out of the edit, which may outlive it.
  SetAssociate(nullptr);
}

void TUpDown::SetMin(int Value) {
  FMin = Value;
  // The bound set last wins and pulls the other along: with a maximum of 100, a minimum of 150
  // makes both 150, and SetPosition then moves the position there.
  if (FMax < FMin) FMax = FMin;
  SetPosition(FPosition);
}

void TUpDown::SetMax(int Value) {
  FMax = Value;
  if (FMin > FMax) FMin = FMax;
  SetPosition(FPosition);
}

void TUpDown::SetThousands(bool Value) {
  if (FThousands == Value) return;
  FThousands = Value;
  ShowPosition();
}

void TUpDown::SetOrientation(TUDOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  if (auto* W = static_cast<TArrowPair*>(ExistingWidget())) W->SetVertical(FOrientation == udVertical);
}

std::string TUpDown::PositionText() const {
  // Widened first, because the absolute value of the smallest int does not fit an int. The sign is
  // added at the end, so that it does not count as a digit when grouping.
  std::string Digits = std::to_string(std::abs(static_cast<long long>(FPosition)));
  if (FThousands) {
    const std::string& Sep = FormatSettings().ThousandSeparator;
    // Works from the right, so the places still to come do not shift: 1234567 becomes 1234,567 and
    // then 1,234,567.
    for (int i = static_cast<int>(Digits.size()) - 3; i > 0; i -= 3)
      Digits.insert(static_cast<size_t>(i), Sep);
  }
  return FPosition < 0 ? "-" + Digits : Digits;
}

void TUpDown::ShowPosition() {
  if (!FAssociate) return;
  // While this is set, AssociateChanged ignores the edit, so the control's own text is not read
  // back as typing. It is reset on an exception too, as typed text would otherwise be ignored from
  // then on.
  FWriting = true;
  try {
    FAssociate->SetText(PositionText());
  } catch (...) {
    FWriting = false;
    throw;
  }
  FWriting = false;
}

void TUpDown::SetPosition(int Value) {
  // The text is written even when the position stays the same, which replaces whatever else the
  // edit held. No event is fired.
  FPosition = std::clamp(Value, FMin, FMax);
  ShowPosition();
}

void TUpDown::Step(TUDBtnType Button) {
  if (!AcceptsInput()) return;
  // The edit may hold what the user typed: step from that.
  AssociateChanged();
  // Computed in long long, so that a step near the limits of int does not overflow. Passing a
  // bound lands on a bound, not on a remainder: with 0 to 10, position 9 and increment 3, the sum
  // 12 gives 0 when wrapping and 10 otherwise.
  long long Next = static_cast<long long>(FPosition) + (Button == btNext ? FIncrement : -FIncrement);
  if (Next > FMax)
    Next = FWrap ? FMin : FMax;
  else if (Next < FMin)
    Next = FWrap ? FMax : FMin;
  bool Allow = true;
  auto A = Alive();
  if (OnChanging) OnChanging(this, Allow);
  // The position is still the old one here, so a refusal needs nothing undone.
  if (!*A || !Allow) return;
  FPosition = static_cast<int>(Next);
  ShowPosition();
  if (*A && OnClick) OnClick(this, Button);
}

void TUpDown::AssociateChanged() {
  if (FWriting || !FAssociate) return;
  std::optional<int> V = ParsePosition(FAssociate->Text());
  // Text that is no number or lies outside the range leaves the last good position. The edit is
  // not rewritten here, which would disturb the user's typing.
  if (V && *V >= FMin && *V <= FMax) FPosition = *V;
}

// With a range of 0 to 100 and position 7, a leftover "500" turns back into "7", and so does
// "007", which has the right value but not the right text.
void TUpDown::AssociateEdited() {
  // The edit shows the position again when what the user left there is not it.
  if (FAssociate && FAssociate->Text() != PositionText()) ShowPosition();
}

void TUpDown::SetAssociate(TEdit* Value) {
  if (FAssociate == Value) return;
  if (FAssociate) {
    FAssociate->SetUpDown(nullptr);
    FAssociate->RemoveFreeNotification(this);
  }
  FAssociate = Value;
  if (!FAssociate) return;
  // Asks to be told when the edit is destroyed, so that Notification can drop the pointer.
  FAssociate->FreeNotification(this);
  FAssociate->SetUpDown(this);
  PlaceBesideAssociate();
  ShowPosition();
}

void TUpDown::PlaceBesideAssociate() {
  if (!FAssociate) return;
  // The parent comes first, because the bounds below are in the coordinates of the edit's parent.
  if (FAssociate->Parent() != Parent()) SetParent(FAssociate->Parent());
  SetBounds(FAssociate->Left() + FAssociate->Width(), FAssociate->Top(), Width(), FAssociate->Height());
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TWidgetControl::Notification(AComponent, Operation);
  // The edit is on its way out, so the pointer is just cleared and nothing is called on it.
  if (Operation == opRemove && AComponent == FAssociate) FAssociate = nullptr;
}

QWidget* TUpDown::NewWidget(QWidget* ParentWidget) {
  return new TArrowPair(ParentWidget, FOrientation == udVertical);
}

void TUpDown::BindWidget(QWidget* Widget, QObject* Context) {
  auto* W = static_cast<TArrowPair*>(Widget);
  // The buttons repeat while held, and each repeat emits clicked, so each makes one step with its
  // own events.
  QObject::connect(W->Next, &QToolButton::clicked, Context,
                   [this] { CallFromEventLoop([&] { Step(btNext); }); });
  QObject::connect(W->Prev, &QToolButton::clicked, Context,
                   [this] { CallFromEventLoop([&] { Step(btPrev); }); });
}

// ---- TTrackBar ----------------------------------------------------------------------------------

TTrackBar::TTrackBar(TComponent* AOwner) : TWidgetControl(AOwner) {
  SetBounds(0, 0, 150, 45);
}

void TTrackBar::SetMin(int Value) {
  FMin = Value;
  if (FMax < FMin) FMax = FMin;
  // Called here because SetPosition returns early when the position still fits, and the slider
  // would then miss the new range. If the position has to move, OnChange fires.
  ShowRange();
  SetPosition(FPosition);
}

void TTrackBar::SetMax(int Value) {
  FMax = Value;
  if (FMin > FMax) FMin = FMax;
  ShowRange();
  SetPosition(FPosition);
}

// Serves both code and the user's dragging, so OnChange fires for either. The early return keeps
// an unchanged value from firing it again.
void TTrackBar::SetPosition(int Value) {
  Value = std::clamp(Value, FMin, FMax);
  if (FPosition == Value) return;
  FPosition = Value;
  ShowRange();
  if (OnChange) OnChange(this);
}

void TTrackBar::SetFrequency(int Value) {
  FFrequency = std::max(1, Value);
  ShowRange();
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  // Width and height change places, so a bar of 150 by 45 becomes 45 by 150 at the same corner.
  SetBounds(Left(), Top(), Height(), Width());
  ShowRange();
}

QWidget* TTrackBar::NewWidget(QWidget* ParentWidget) {
  auto* S = new QSlider(ParentWidget);
  S->setTickPosition(QSlider::TicksBelow);
  return S;
}

void TTrackBar::ShowRange() {
  auto* S = static_cast<QSlider*>(ExistingWidget());
  if (!S) return;
  // setRange and setValue can emit valueChanged, which would otherwise come back as a user's move.
  TPushScope Push(*this);
  S->setOrientation(FOrientation == trHorizontal ? Qt::Horizontal : Qt::Vertical);
  // The range goes before the value, because the slider clamps a value to the range it has at that
  // moment.
  S->setRange(FMin, FMax);
  S->setTickInterval(FFrequency);
  S->setValue(FPosition);
}

void TTrackBar::BindWidget(QWidget* Widget, QObject* Context) {
  ShowRange();
  QObject::connect(static_cast<QSlider*>(Widget), &QSlider::valueChanged, Context, [this](int V) {
    if (Pushing()) return;
    CallFromEventLoop([&] { SetPosition(V); });
  });
}

}  // namespace vex
