/*
 * Keeps the state of the standard controls in members and treats the Qt widget as a view that may
 * not exist yet. Setters store a value and push it to the widget when there is one; BindWidget
 * replays the state onto a new widget and connects its signals. Pushes that a slot could mistake
 * for input run inside a TPushScope, and slots that take values back return while Pushing() is
 * true. User input goes the other way, with its events run through CallFromEventLoop. Lists also
 * keep their current index in step with their TStrings through its OnChange.
 */
#include "platform/controls/StdCtrls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/classes/Properties.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/EventErrors.h"
#include "platform/controls/Forms.h"
#include "platform/controls/WidgetControl_p.h"
#include "platform/graphics/Bitmap.h"

namespace vex {

VEX_DEFINE_ENUM(TCheckBoxState, "cbUnchecked", "cbChecked", "cbGrayed")

VEX_IMPLEMENT_CLASS_NOPROPS(TLabel, TWidgetControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TButton, TWidgetControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TCheckBox, TWidgetControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TRadioButton, TWidgetControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TEdit, TWidgetControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TMemo, TWidgetControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TComboBox, TWidgetControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TListBox, TWidgetControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TGroupBox, TWidgetControl)
VEX_IMPLEMENT_CLASS_NOPROPS(TScrollBar, TWidgetControl)

namespace {

// Measures from the font alone, so that sizes are known before a widget exists.
QFontMetrics MetricsOf(const TFont& F) {
  return QFontMetrics(ToQFont(F.Data()));
}

// Markers for the access key are not drawn and so not counted: &Open is as wide as Open.
int TextWidthOf(const TFont& F, const std::string& Caption) {
  return MetricsOf(F).horizontalAdvance(ToQString(StripAccelChars(Caption)));
}

Qt::Alignment HorizontalAlignment(TAlignment A) {
  switch (A) {
    case taRightJustify:
      return Qt::AlignRight;
    case taCenter:
      return Qt::AlignHCenter;
    default:
      return Qt::AlignLeft;
  }
}

// The box (or circle) of a check box or radio button and the gap after it.
int IndicatorWidth(bool Radio) {
  QStyle* S = QApplication::style();
  int W = S->pixelMetric(Radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth);
  int Gap = S->pixelMetric(Radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing);
  return W + Gap;
}

}  // namespace

// ---- TLabel -------------------------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TWidgetControl(AOwner) {
  SetTabStop(false);
  SetBounds(0, 0, 65, 13);
}

// Withdraws the free notification, or the focus control would later notify a label that is gone.
TLabel::~TLabel() {
  SetFocusControl(nullptr);
}

void TLabel::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  FitSize();
  ShowCaption();
}

void TLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  ShowCaption();
}

void TLabel::SetLayout(TTextLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  ShowCaption();
}

// Switching it off leaves the label at the size it has, as FitSize then returns at once.
void TLabel::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  FitSize();
}

void TLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  ShowCaption();
}

void TLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (FFocusControl) FFocusControl->FreeNotification(this);
  ShowCaption();
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TWidgetControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) {
    FFocusControl = nullptr;
    ShowCaption();
  }
}

// The focus control's widget may come into being after the label's; the buddy and the & marker can
// be set up only then.
void TLabel::FocusWidgetCreated() {
  ShowCaption();
}

int TLabel::CaptionWidth() {
  if (FWordWrap) return 0;
  return TextWidthOf(*Font(), FCaption);
}

void TLabel::FitSize() {
  // A wrapped label keeps the width it was given, since that width decides where its lines break.
  if (!FAutoSize || FWordWrap) return;
  QFontMetrics M = MetricsOf(*Font());
  int W = M.horizontalAdvance(ToQString(StripAccelChars(FCaption)));
  int H = M.height();
  // A right-justified label grows to the left, so that it stays against what it labels.
  int L = FAlignment == taRightJustify ? Left() + Width() - W : Left();
  // Right-justified at Left 100 and Width 65, a caption 40 pixels wide moves Left to 125, and the
  // right edge stays at 165.
  SetBounds(L, Top(), W, H);
}

void TLabel::FontChanged() {
  TWidgetControl::FontChanged();
  FitSize();
}

QWidget* TLabel::NewWidget(QWidget* ParentWidget) {
  auto* L = new QLabel(ParentWidget);
  // Otherwise Qt would guess the format and render a caption that looks like HTML as rich text.
  L->setTextFormat(Qt::PlainText);
  L->setFocusPolicy(Qt::NoFocus);
  return L;
}

void TLabel::BindWidget(QWidget*, QObject*) {
  ShowCaption();
}

void TLabel::ShowCaption() {
  auto* L = static_cast<QLabel*>(ExistingWidget());
  if (!L) return;
  TPushScope Push(*this);
  QWidget* Buddy = nullptr;
  // The test keeps the label from creating the focus control's widget early; FocusWidgetCreated
  // comes back here when it exists.
  if (auto* F = dynamic_cast<TWinControl*>(FFocusControl); F && F->HandleAllocated()) Buddy = F->HostWidget();
  L->setBuddy(Buddy);
  // Without a buddy a label shows "&" as it stands: the caption goes without its markers.
  L->setText(ToQString(Buddy ? FCaption : StripAccelChars(FCaption)));
  Qt::Alignment V = FLayout == tlCenter   ? Qt::AlignVCenter
                    : FLayout == tlBottom ? Qt::AlignBottom
                                          : Qt::AlignTop;
  L->setAlignment(HorizontalAlignment(FAlignment) | V);
  L->setWordWrap(FWordWrap);
}

// ---- TButton ------------------------------------------------------------------------------------

namespace {

// The widget of a TButton. Qt makes the push buttons of a dialog "auto default": with no default
// button the dialog gives Enter and the default frame to its first push button, and a focused one
// takes both while it has the keyboard. Here Enter reaches the form's Default button alone (Qt's
// dialog clicks it, and nothing when there is none), so no auto default; a button that has the
// keyboard still clicks on Enter, as Space clicks it, without taking the frame.
class TPushButtonWidget : public QPushButton {
 public:
  explicit TPushButtonWidget(QWidget* Parent) : QPushButton(Parent) { setAutoDefault(false); }

 protected:
  void keyPressEvent(QKeyEvent* Event) override {
    bool Enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    // Enter on the keypad carries KeypadModifier, which is masked out; with Ctrl, Shift or Alt
    // held the key takes Qt's usual way.
    if (Enter && (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      click();
      return;
    }
    QPushButton::keyPressEvent(Event);
  }
};

}  // namespace

TButton::TButton(TComponent* AOwner) : TWidgetControl(AOwner) {
  SetBounds(0, 0, 75, 25);
}

void TButton::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  if (auto* B = static_cast<QPushButton*>(ExistingWidget())) B->setText(ToQString(FCaption));
}

void TButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  if (auto* B = static_cast<QPushButton*>(ExistingWidget())) B->setDefault(FDefault);
}

void TButton::Click() {
  // The form gets the result before OnClick runs, so the handler can still change it or set mrNone
  // to keep the dialog open.
  if (FModalResult != mrNone)
    if (TCustomForm* F = GetParentForm(this)) F->SetModalResult(FModalResult);
  TWidgetControl::Click();
}

int TButton::CaptionWidth() {
  const TBitmap* G = ButtonGlyph();
  // The bitmap holds GlyphCount pictures side by side and one is shown: 32 pixels with 2 pictures
  // add 16 + 4 = 20. The max guards against division by zero.
  int Glyph = G && !G->Empty() ? G->Width() / std::max(1, GlyphCount()) + 4 : 0;
  return TextWidthOf(*Font(), FCaption) + Glyph + 10;
}

int TButton::ColorRole() const {
  return QPalette::Button;
}

QWidget* TButton::NewWidget(QWidget* ParentWidget) {
  return new TPushButtonWidget(ParentWidget);
}

void TButton::BindWidget(QWidget* Widget, QObject* Context) {
  auto* B = static_cast<QPushButton*>(Widget);
  B->setText(ToQString(FCaption));
  B->setDefault(FDefault);
  ShowGlyph();
  QObject::connect(B, &QPushButton::clicked, Context, [this] {
    if (!Pushing()) CallFromEventLoop([&] { Click(); });
  });
}

void TButton::ShowGlyph() {
  auto* B = static_cast<QPushButton*>(ExistingWidget());
  if (!B) return;
  const TBitmap* G = ButtonGlyph();
  QSize Size;
  B->setIcon(G ? GlyphIcon(*G, GlyphCount(), Size) : QIcon());
  if (!Size.isEmpty()) B->setIconSize(Size);
}

// ---- TCheckBox ----------------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* AOwner) : TWidgetControl(AOwner) {
  SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  if (auto* B = static_cast<QCheckBox*>(ExistingWidget())) B->setText(ToQString(FCaption));
}

// Code and user both end here, so OnClick fires for a change made by either; an equal value
// returns early and fires nothing.
void TCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  ShowState();
  Click();
}

void TCheckBox::SetAllowGrayed(bool Value) {
  if (FAllowGrayed == Value) return;
  FAllowGrayed = Value;
  ShowState();
}

void TCheckBox::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  if (QWidget* W = ExistingWidget())
    W->setLayoutDirection(FAlignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

int TCheckBox::CaptionWidth() {
  return IndicatorWidth(false) + TextWidthOf(*Font(), FCaption);
}

QWidget* TCheckBox::NewWidget(QWidget* ParentWidget) {
  return new QCheckBox(ParentWidget);
}

void TCheckBox::ShowState() {
  auto* B = static_cast<QCheckBox*>(ExistingWidget());
  if (!B) return;
  TPushScope Push(*this);
  // A grayed state set by code needs tristate even when AllowGrayed is off. Working it out afresh
  // each time ends it once the state moves on, so that the user cannot click back to gray.
  B->setTristate(FAllowGrayed || FState == cbGrayed);
  B->setCheckState(FState == cbChecked  ? Qt::Checked
                   : FState == cbGrayed ? Qt::PartiallyChecked
                                        : Qt::Unchecked);
}

void TCheckBox::BindWidget(QWidget* Widget, QObject* Context) {
  auto* B = static_cast<QCheckBox*>(Widget);
  B->setText(ToQString(FCaption));
  B->setLayoutDirection(FAlignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
  ShowState();
  QObject::connect(B, &QCheckBox::clicked, Context, [this, B] {
    if (Pushing()) return;
    Qt::CheckState S = B->checkState();
    TCheckBoxState New = S == Qt::Checked ? cbChecked : S == Qt::PartiallyChecked ? cbGrayed : cbUnchecked;
    // The grayed state is the user's to reach only when it is allowed.
    if (New == cbGrayed && !FAllowGrayed) New = cbChecked;
    // Qt has changed the mark before this slot runs. If the state ends up the same, the widget is
    // put back; otherwise SetState stores it and fires OnClick.
    if (New == FState)
      ShowState();
    else
      CallFromEventLoop([&] { SetState(New); });
  });
}

// ---- TRadioButton -------------------------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* AOwner) : TWidgetControl(AOwner) {
  SetBounds(0, 0, 113, 17);
}

void TRadioButton::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  if (auto* B = static_cast<QRadioButton*>(ExistingWidget())) B->setText(ToQString(FCaption));
}

// Checking a button clears the other radio buttons of the same parent before OnClick fires, so the
// handler finds one checked. Clearing returns early: it fires nothing and leaves the siblings
// alone.
void TRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  ShowChecked();
  if (!Value) return;
  if (TWinControl* P = Parent())
    for (int i = 0; i < P->ControlCount(); ++i)
      if (auto* R = dynamic_cast<TRadioButton*>(P->Controls(i)); R && R != this) R->SetChecked(false);
  Click();
}

int TRadioButton::CaptionWidth() {
  return IndicatorWidth(true) + TextWidthOf(*Font(), FCaption);
}

QWidget* TRadioButton::NewWidget(QWidget* ParentWidget) {
  auto* B = new QRadioButton(ParentWidget);
  // The control keeps the buttons beside it exclusive itself, so that its state is the truth.
  B->setAutoExclusive(false);
  return B;
}

void TRadioButton::ShowChecked() {
  auto* B = static_cast<QRadioButton*>(ExistingWidget());
  if (!B) return;
  TPushScope Push(*this);
  B->setChecked(FChecked);
}

void TRadioButton::BindWidget(QWidget* Widget, QObject* Context) {
  auto* B = static_cast<QRadioButton*>(Widget);
  B->setText(ToQString(FCaption));
  ShowChecked();
  // With auto-exclusion off, Qt has toggled the widget by now: a click on the checked button has
  // cleared its mark, and ShowChecked brings it back.
  QObject::connect(B, &QRadioButton::clicked, Context, [this] {
    if (Pushing()) return;
    // A click on the checked button leaves it checked.
    if (FChecked)
      ShowChecked();
    else
      CallFromEventLoop([&] { SetChecked(true); });
  });
}

// ---- TEdit --------------------------------------------------------------------------------------

TEdit::TEdit(TComponent* AOwner) : TWidgetControl(AOwner) {
  SetColor(clWindow);
  SetBounds(0, 0, 121, 21);
}

TEdit::~TEdit() {
  if (FUpDown) FUpDown->SetAssociate(nullptr);
}

// Text set by code fires Change as typing does. The member is written first, so the handler reads
// the new text.
void TEdit::SetText(const std::string& Value) {
  if (FText == Value) return;
  FText = Value;
  if (auto* E = static_cast<QLineEdit*>(ExistingWidget())) {
    TPushScope Push(*this);
    E->setText(ToQString(FText));
  }
  Change();
}

void TEdit::SetMaxLength(int Value) {
  // Zero means no limit of the control's own, and a negative value counts as zero; the widget then
  // gets 32767, Qt's default maximum.
  FMaxLength = std::max(0, Value);
  if (auto* E = static_cast<QLineEdit*>(ExistingWidget()))
    E->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
}

void TEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (auto* E = static_cast<QLineEdit*>(ExistingWidget())) E->setReadOnly(FReadOnly);
}

void TEdit::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  if (auto* E = static_cast<QLineEdit*>(ExistingWidget()))
    E->setAlignment(HorizontalAlignment(FAlignment) | Qt::AlignVCenter);
}

void TEdit::SelectAll() {
  if (auto* E = static_cast<QLineEdit*>(ExistingWidget())) E->selectAll();
}

int TEdit::ColorRole() const {
  return QPalette::Base;
}

QWidget* TEdit::NewWidget(QWidget* ParentWidget) {
  return new QLineEdit(ParentWidget);
}

void TEdit::BindWidget(QWidget* Widget, QObject* Context) {
  auto* E = static_cast<QLineEdit*>(Widget);
  E->setText(ToQString(FText));
  E->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
  E->setReadOnly(FReadOnly);
  E->setAlignment(HorizontalAlignment(FAlignment) | Qt::AlignVCenter);
  // textEdited comes from the user's edits, unlike textChanged, which setText sets off as well.
  QObject::connect(E, &QLineEdit::textEdited, Context, [this](const QString& T) {
    if (Pushing()) return;
    FText = FromQString(T);
    CallFromEventLoop([&] { Change(); });
  });
  // Fires on Enter and when the keyboard leaves, the moment for the up-down to take a finished
  // entry.
  QObject::connect(E, &QLineEdit::editingFinished, Context, [this] {
    if (FUpDown) CallFromEventLoop([&] { FUpDown->AssociateEdited(); });
  });
}

void TEdit::KeyDown(TKeyCode& Key, TShiftState Shift) {
  // The base goes first: a key it zeroes no longer matches an arrow, and the up-down does not
  // step.
  TWidgetControl::KeyDown(Key, Shift);
  if (FUpDown && FUpDown->ArrowKeys() && (Key == VK_UP || Key == VK_DOWN)) {
    FUpDown->Step(Key == VK_UP ? btNext : btPrev);
    Key = 0;
  }
}

void TEdit::Change() {
  // The up-down is told first, so that an OnChange handler does not find it behind the text.
  if (FUpDown) FUpDown->AssociateChanged();
  if (OnChange) OnChange(this);
}

// ---- TMemo --------------------------------------------------------------------------------------

TMemo::TMemo(TComponent* AOwner) : TWidgetControl(AOwner) {
  SetColor(clWindow);
  SetBounds(0, 0, 185, 89);
  // The lines hold the text and the widget follows them. While FTaking is set the change came from
  // the widget, and writing the text back would reset the cursor under the user's hands.
  FLines.OnChange = [this](const TStringsChange&) {
    if (FTaking) return;
    ShowText();
    if (OnChange) OnChange(this);
  };
}

TMemo::~TMemo() {
  FLines.OnChange = nullptr;
}

std::string TMemo::Text() const {
  std::string T = FLines.Text();
  // The joined lines end with a line break that is not part of the text: lines a and b give a,
  // break, b.
  if (!T.empty()) T.pop_back();
  return T;
}

void TMemo::SetText(const std::string& Value) {
  if (Text() == Value) return;
  FLines.SetText(Value);
}

void TMemo::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  ShowOptions();
}

void TMemo::SetWordWrap(bool Value) {
  FWordWrap = Value;
  ShowOptions();
}

void TMemo::SetWantTabs(bool Value) {
  FWantTabs = Value;
  ShowOptions();
}

void TMemo::SetReadOnly(bool Value) {
  FReadOnly = Value;
  ShowOptions();
}

int TMemo::ColorRole() const {
  return QPalette::Base;
}

QWidget* TMemo::NewWidget(QWidget* ParentWidget) {
  return new QPlainTextEdit(ParentWidget);
}

QWidget* TMemo::MouseWidget(QWidget* Widget) {
  // In a scroll area the viewport gets the mouse events, not the widget around it.
  return static_cast<QPlainTextEdit*>(Widget)->viewport();
}

void TMemo::ShowText() {
  auto* E = static_cast<QPlainTextEdit*>(ExistingWidget());
  if (!E) return;
  TPushScope Push(*this);
  E->setPlainText(ToQString(Text()));
}

void TMemo::ShowOptions() {
  auto* E = static_cast<QPlainTextEdit*>(ExistingWidget());
  if (!E) return;
  bool H = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  bool V = FScrollBars == ssVertical || FScrollBars == ssBoth;
  // The bars are switched on or off for good, with none of Qt's showing on demand, so the text
  // area keeps its size as the text grows.
  E->setHorizontalScrollBarPolicy(H ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  E->setVerticalScrollBarPolicy(V ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  E->setLineWrapMode(FWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  E->setTabChangesFocus(!FWantTabs);
  E->setReadOnly(FReadOnly);
}

void TMemo::BindWidget(QWidget* Widget, QObject* Context) {
  auto* E = static_cast<QPlainTextEdit*>(Widget);
  ShowOptions();
  ShowText();
  QObject::connect(E, &QPlainTextEdit::textChanged, Context, [this, E] {
    if (Pushing()) return;
    // The handler of FLines returns while the flag is set, so OnChange fires once, from here.
    FTaking = true;
    FLines.SetText(FromQString(E->toPlainText()));
    FTaking = false;
    if (OnChange) CallFromEventLoop([&] { OnChange(this); });
  });
}

// ---- item lists ---------------------------------------------------------------------------------

namespace {

// Where the current item goes when the items change.
int FollowIndex(int Index, const TStringsChange& C) {
  switch (C.Kind) {
    case sckInsert:
      // With item 2 current, an insertion at 0 or 2 moves it to 3 and one at 3 leaves it; -1 stays
      // -1.
      return Index >= 0 && C.Index <= Index ? Index + 1 : Index;
    case sckDelete:
      if (C.Index == Index) return -1;
      // With item 2 current, deleting item 0 moves it to 1, and deleting item 2 itself, caught
      // above, leaves none.
      return C.Index < Index ? Index - 1 : Index;
    case sckReset:
      return -1;
    default:
      return Index;
  }
}

// Sorts the items without case, keeping equal ones in order; returns where the item at Index went.
int SortItems(TStrings& Items, int Index) {
  struct TEntry {
    std::string S;
    TObject* O;
    // The place before sorting; it finds the current item again even among equal strings.
    int Was;
  };
  std::vector<TEntry> E;
  for (int i = 0; i < Items.Count(); ++i) E.push_back({Items[i], Items.Objects(i), i});
  // Items b, A, a with Index 0 come out as A, a, b, and 2 is returned; an Index of -1 matches
  // nothing and stays -1.
  std::stable_sort(E.begin(), E.end(),
                   [](const TEntry& A, const TEntry& B) { return LowerCase(A.S) < LowerCase(B.S); });
  int NewIndex = -1;
  Items.BeginUpdate();
  Items.Clear();
  for (size_t i = 0; i < E.size(); ++i) {
    Items.Add(E[i].S, E[i].O);
    if (E[i].Was == Index) NewIndex = static_cast<int>(i);
  }
  Items.EndUpdate();
  return NewIndex;
}

}  // namespace

// ---- TComboBox ----------------------------------------------------------------------------------

TComboBox::TComboBox(TComponent* AOwner) : TWidgetControl(AOwner) {
  SetColor(clWindow);
  SetBounds(0, 0, 145, 21);
  FItems.OnChange = [this](const TStringsChange& C) { ItemsChanged(C); };
}

TComboBox::~TComboBox() {
  FItems.OnChange = nullptr;
}

void TComboBox::ItemsChanged(const TStringsChange& C) {
  // Changes made by Sort itself are skipped: the index is on its way and is set when SortItems
  // returns.
  if (FSorting) return;
  // The index first follows the raw change, since Sort tracks the item from where it stands before
  // sorting. With a, c and c current, adding b at 2 keeps index 1, and Sort then makes it 2.
  FItemIndex = FollowIndex(FItemIndex, C);
  if (FSorted) Sort();
  ShowItems();
}

void TComboBox::Sort() {
  FSorting = true;
  FItemIndex = SortItems(FItems, FItemIndex);
  FSorting = false;
}

// An index out of range counts as -1. A real change also replaces the text, and no event fires for
// a choice made by code.
void TComboBox::SetItemIndex(int Value) {
  if (Value < -1 || Value >= FItems.Count()) Value = -1;
  if (FItemIndex == Value) return;
  FItemIndex = Value;
  FText = Value >= 0 ? FItems[Value] : std::string();
  ShowSelection();
}

void TComboBox::SetText(const std::string& Value) {
  // A drop-down list can show nothing but its items, so a text among them is chosen and another
  // one chooses none.
  if (FStyle == csDropDownList) {
    SetItemIndex(FItems.IndexOf(Value));
    return;
  }
  FText = Value;
  // A free text lets go of an item it no longer matches; it does not search for an item that would
  // match.
  if (FItemIndex >= 0 && FItems[FItemIndex] != Value) FItemIndex = -1;
  ShowSelection();
}

void TComboBox::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  if (auto* B = static_cast<QComboBox*>(ExistingWidget())) {
    TPushScope Push(*this);
    B->setEditable(FStyle != csDropDownList);
    // Qt gives an editable box a completer, which would finish typed text by itself. setCompleter
    // works through the line edit, so it is called only when there is one.
    if (B->lineEdit()) B->setCompleter(nullptr);
    ShowSelection();
  }
}

void TComboBox::SetDropDownCount(int Value) {
  FDropDownCount = std::max(1, Value);
  if (auto* B = static_cast<QComboBox*>(ExistingWidget())) B->setMaxVisibleItems(FDropDownCount);
}

void TComboBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (FSorted) {
    Sort();
    ShowItems();
  }
}

int TComboBox::ColorRole() const {
  return QPalette::Base;
}

QWidget* TComboBox::NewWidget(QWidget* ParentWidget) {
  return new QComboBox(ParentWidget);
}

void TComboBox::ShowItems() {
  auto* B = static_cast<QComboBox*>(ExistingWidget());
  if (!B) return;
  TPushScope Push(*this);
  // Clearing and filling move Qt's own current index, which ShowSelection puts right at the end.
  B->clear();
  for (int i = 0; i < FItems.Count(); ++i) B->addItem(ToQString(FItems[i]));
  ShowSelection();
}

void TComboBox::ShowSelection() {
  auto* B = static_cast<QComboBox*>(ExistingWidget());
  if (!B) return;
  TPushScope Push(*this);
  // The index goes first, as setCurrentIndex writes the item's text into the line edit; FText then
  // overrides it, so typed text that is no item survives.
  B->setCurrentIndex(FItemIndex);
  if (B->lineEdit()) B->lineEdit()->setText(ToQString(FText));
}

void TComboBox::BindWidget(QWidget* Widget, QObject* Context) {
  auto* B = static_cast<QComboBox*>(Widget);
  B->setEditable(FStyle != csDropDownList);
  // Qt would otherwise add typed text as a new item on Enter, and the widget's rows would part
  // from FItems.
  B->setInsertPolicy(QComboBox::NoInsert);
  if (B->lineEdit()) B->setCompleter(nullptr);
  B->setMaxVisibleItems(FDropDownCount);
  ShowItems();
  // activated is sent for the user's choice and not for setCurrentIndex, and also when the same
  // item is chosen again.
  QObject::connect(B, &QComboBox::activated, Context, [this](int Index) {
    if (Pushing() || Index < 0 || Index >= FItems.Count()) return;
    FItemIndex = Index;
    FText = FItems[Index];
    CallFromEventLoop([&] {
      auto A = Alive();
      Click();
      // OnClick may have freed the box; its other handlers are then out of reach.
      if (!*A) return;
      if (OnSelect)
        OnSelect(this);
      else if (OnChange)
        OnChange(this);
    });
  });
  if (QLineEdit* E = B->lineEdit())
    QObject::connect(E, &QLineEdit::textEdited, Context, [this](const QString& T) {
      if (Pushing()) return;
      FText = FromQString(T);
      if (FItemIndex >= 0 && FItems[FItemIndex] != FText) FItemIndex = -1;
      if (OnChange) CallFromEventLoop([&] { OnChange(this); });
    });
}

// ---- TListBox -----------------------------------------------------------------------------------

namespace {

// Paints the items of an owner-drawn list through the list's own drawing code.
class TOwnerDrawDelegate : public QStyledItemDelegate {
 public:
  TOwnerDrawDelegate(TListBox* List, QObject* Parent) : QStyledItemDelegate(Parent), FList(List) {}
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex&) const override {
    return QSize(Option.rect.width(), FList->ItemHeight());
  }
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    TOwnerDrawState State;
    if (Option.state & QStyle::State_Selected) State.Include(odSelected);
    if (Option.state & QStyle::State_HasFocus) State.Include(odFocused);
    if (!(Option.state & QStyle::State_Enabled)) State.Include(odDisabled);
    QRect R = Option.rect;
    // QRect::right() lies one pixel inside, so the exclusive right and bottom are worked out from
    // the size.
    TRect Rect{R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
    const TBitmap* Picture = nullptr;
    TListBox* List = FList;
    // If DrawItem does not return normally, Picture stays null and the row is left unpainted.
    CallFromEventLoop([&] { Picture = &List->DrawItem(Index.row(), Rect, State); });
    // The bitmap uses the viewport's coordinates, so the row is copied from and to the same
    // rectangle.
    if (Picture) Painter->drawImage(R, BitmapImage(*Picture), R);
  }

 private:
  TListBox* FList;
};

}  // namespace

TListBox::TListBox(TComponent* AOwner) : TWidgetControl(AOwner), FCanvasBitmap(std::make_unique<TBitmap>()) {
  SetColor(clWindow);
  SetBounds(0, 0, 121, 97);
  FItems.OnChange = [this](const TStringsChange& C) { ItemsChanged(C); };
}

TListBox::~TListBox() {
  FItems.OnChange = nullptr;
}

// FSelected holds one flag per item and has to match FItems before ShowSelection indexes it, so
// inserts and deletes are mirrored here one by one and a reset starts with all flags off.
void TListBox::ItemsChanged(const TStringsChange& C) {
  if (FSorting) return;
  FItemIndex = FollowIndex(FItemIndex, C);
  switch (C.Kind) {
    case sckInsert:
      FSelected.insert(FSelected.begin() + C.Index, false);
      break;
    case sckDelete:
      FSelected.erase(FSelected.begin() + C.Index);
      break;
    case sckReset:
      FSelected.assign(static_cast<size_t>(FItems.Count()), false);
      break;
    default:
      break;
  }
  // With single selection the flags are just another view of the index.
  if (!FMultiSelect) {
    FSelected.assign(static_cast<size_t>(FItems.Count()), false);
    if (FItemIndex >= 0) FSelected[static_cast<size_t>(FItemIndex)] = true;
  }
  if (FSorted) Sort();
  ShowItems();
}

void TListBox::Sort() {
  // Sorting keeps the current item; a multiple selection starts afresh.
  FSorting = true;
  FItemIndex = SortItems(FItems, FItemIndex);
  FSorting = false;
  FSelected.assign(static_cast<size_t>(FItems.Count()), false);
  if (FItemIndex >= 0) FSelected[static_cast<size_t>(FItemIndex)] = true;
}

void TListBox::SetItemIndex(int Value) {
  if (Value < -1 || Value >= FItems.Count()) Value = -1;
  // With multiple selection the index can be right while other items are selected too: setting 2
  // while 2 and 4 are selected must still clear 4.
  bool Alone = Value < 0 ? SelCount() == 0 : SelCount() == 1 && FSelected[static_cast<size_t>(Value)];
  if (FItemIndex == Value && Alone) return;
  FItemIndex = Value;
  FSelected.assign(static_cast<size_t>(FItems.Count()), false);
  if (Value >= 0) FSelected[static_cast<size_t>(Value)] = true;
  ShowSelection();
}

void TListBox::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  if (!FMultiSelect) SetItemIndex(FItemIndex);
  ShowMode();
}

void TListBox::SetExtendedSelect(bool Value) {
  FExtendedSelect = Value;
  ShowMode();
}

bool TListBox::Selected(int Index) const {
  if (Index < 0 || Index >= FItems.Count()) ListIndexError(Index);
  return FSelected[static_cast<size_t>(Index)];
}

void TListBox::SetSelected(int Index, bool Value) {
  if (Index < 0 || Index >= FItems.Count()) ListIndexError(Index);
  // With single selection a mark is the current item: taking it from another item does nothing.
  // With multiple selection the current item stays where it is.
  if (!FMultiSelect) {
    if (Value)
      SetItemIndex(Index);
    else if (Index == FItemIndex)
      SetItemIndex(-1);
    return;
  }
  if (FSelected[static_cast<size_t>(Index)] == Value) return;
  FSelected[static_cast<size_t>(Index)] = Value;
  ShowSelection();
}

int TListBox::SelCount() const {
  return static_cast<int>(std::count(FSelected.begin(), FSelected.end(), true));
}

void TListBox::SetStyle(TListBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  ShowMode();
}

void TListBox::SetItemHeight(int Value) {
  if (Value < 1 || FItemHeight == Value) return;
  FItemHeight = Value;
  ShowMode();
}

void TListBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (FSorted) {
    Sort();
    ShowItems();
  }
}

int TListBox::TopIndex() const {
  auto* L = static_cast<QListWidget*>(const_cast<TListBox*>(this)->ExistingWidget());
  if (!L) return FTopIndex;
  // A point just inside the top left corner hits the first row in view; an empty list gives 0.
  QModelIndex I = L->indexAt(QPoint(1, 1));
  return I.isValid() ? I.row() : 0;
}

void TListBox::SetTopIndex(int Value) {
  // An empty list would make the upper bound -1, below the lower one, which clamp does not allow;
  // the inner max makes it 0.
  FTopIndex = std::clamp(Value, 0, std::max(0, FItems.Count() - 1));
  if (auto* L = static_cast<QListWidget*>(ExistingWidget()); L && FTopIndex < L->count())
    L->scrollToItem(L->item(FTopIndex), QAbstractItemView::PositionAtTop);
}

int TListBox::ItemAtPos(TPoint Pos, bool Existing) const {
  auto* L = static_cast<QListWidget*>(const_cast<TListBox*>(this)->ExistingWidget());
  int Row = -1;
  if (L) {
    QModelIndex I = L->indexAt(QPoint(Pos.X, Pos.Y));
    Row = I.isValid() ? I.row() : -1;
  } else if (Pos.Y >= 0) {
    // With the top index 3 and rows of 16 pixels, Y 40 gives 3 + 2 = row 5.
    Row = FTopIndex + Pos.Y / std::max(1, FItemHeight);
    if (Row >= FItems.Count()) Row = -1;
  }
  // Without Existing, a point below the rows gives the item count, one past the last index.
  if (Row < 0 && !Existing && Pos.Y >= 0) return FItems.Count();
  return Row;
}

TRect TListBox::ItemRect(int Index) const {
  if (Index < 0 || Index >= FItems.Count()) return {};
  auto* L = static_cast<QListWidget*>(const_cast<TListBox*>(this)->ExistingWidget());
  if (!L) {
    // Item 5 with top index 3 and height 16 starts at 32; items above the top get a negative
    // start.
    int Top = (Index - FTopIndex) * FItemHeight;
    return {0, Top, ClientWidth(), Top + FItemHeight};
  }
  QRect R = L->visualItemRect(L->item(Index));
  return {R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
}

TCanvas* TListBox::Canvas() {
  int W = ClientWidth(), H = ClientHeight();
  if (auto* L = static_cast<QListWidget*>(ExistingWidget())) {
    W = L->viewport()->width();
    H = L->viewport()->height();
  }
  // The bitmap grows but does not shrink, and keeps its larger side when the other grows.
  if (FCanvasBitmap->Width() < W || FCanvasBitmap->Height() < H)
    FCanvasBitmap->SetSize(std::max(W, FCanvasBitmap->Width()), std::max(H, FCanvasBitmap->Height()));
  return FCanvasBitmap->Canvas();
}

const TBitmap& TListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  TCanvas& C = *Canvas();
  // One canvas serves the rows in turn, so font, brush and pen are set anew; what a handler
  // changed for the last row would otherwise show in this one.
  C.Font()->Assign(Font());
  C.Brush()->SetData({Color(), bsSolid});
  if (State.Contains(odSelected)) {
    C.Brush()->SetColor(clHighlight);
    C.Font()->SetColor(clHighlightText);
  }
  C.Pen()->SetData(TPenData{});
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
  } else {
    C.FillRect(Rect);
    if (Index >= 0 && Index < FItems.Count()) {
      C.Brush()->SetStyle(bsClear);
      C.TextOut(Rect.Left + 2, Rect.Top, FItems[Index]);
    }
  }
  return *FCanvasBitmap;
}

int TListBox::ColorRole() const {
  return QPalette::Base;
}

QWidget* TListBox::NewWidget(QWidget* ParentWidget) {
  auto* L = new QListWidget(ParentWidget);
  L->setUniformItemSizes(true);
  return L;
}

QWidget* TListBox::MouseWidget(QWidget* Widget) {
  return static_cast<QListWidget*>(Widget)->viewport();
}

void TListBox::ShowMode() {
  auto* L = static_cast<QListWidget*>(ExistingWidget());
  if (!L) return;
  TPushScope Push(*this);
  L->setSelectionMode(!FMultiSelect     ? QAbstractItemView::SingleSelection
                      : FExtendedSelect ? QAbstractItemView::ExtendedSelection
                                        : QAbstractItemView::MultiSelection);
  if (FStyle != lbStandard) {
    if (!L->itemDelegate() || !dynamic_cast<TOwnerDrawDelegate*>(L->itemDelegate()))
      L->setItemDelegate(new TOwnerDrawDelegate(this, Link()));
    // An owner-draw delegate that is in place already may have a new item height, which Qt takes
    // up on a new layout.
    L->doItemsLayout();
  } else if (dynamic_cast<TOwnerDrawDelegate*>(L->itemDelegate())) {
    L->setItemDelegate(new QStyledItemDelegate(L));
  }
  ShowSelection();
}

void TListBox::ShowItems() {
  auto* L = static_cast<QListWidget*>(ExistingWidget());
  if (!L) return;
  TPushScope Push(*this);
  L->clear();
  for (int i = 0; i < FItems.Count(); ++i) L->addItem(ToQString(FItems[i]));
  ShowSelection();
}

void TListBox::ShowSelection() {
  auto* L = static_cast<QListWidget*>(ExistingWidget());
  if (!L) return;
  TPushScope Push(*this);
  QItemSelectionModel* M = L->selectionModel();
  M->clearSelection();
  // NoUpdate moves the current item without selecting it; the flags alone decide what is selected.
  if (FItemIndex >= 0) M->setCurrentIndex(L->model()->index(FItemIndex, 0), QItemSelectionModel::NoUpdate);
  for (int i = 0; i < FItems.Count(); ++i)
    if (FSelected[static_cast<size_t>(i)]) M->select(L->model()->index(i, 0), QItemSelectionModel::Select);
}

void TListBox::TakeSelection() {
  auto* L = static_cast<QListWidget*>(ExistingWidget());
  if (!L) return;
  std::vector<bool> Sel(static_cast<size_t>(FItems.Count()), false);
  for (const QModelIndex& I : L->selectionModel()->selectedIndexes())
    if (I.row() >= 0 && I.row() < FItems.Count()) Sel[static_cast<size_t>(I.row())] = true;
  QModelIndex Cur = L->selectionModel()->currentIndex();
  int Index = Cur.isValid() && Cur.row() < FItems.Count() ? Cur.row() : -1;
  // With single selection the selected row is the item, not the one that has the focus. If none is
  // selected, find gives the count, which the next line turns into -1.
  if (!FMultiSelect) Index = std::find(Sel.begin(), Sel.end(), true) - Sel.begin();
  if (Index >= FItems.Count()) Index = -1;
  // A signal that brings nothing new fires no OnClick.
  if (Sel == FSelected && Index == FItemIndex) return;
  FSelected = std::move(Sel);
  FItemIndex = Index;
  Click();
}

void TListBox::BindWidget(QWidget* Widget, QObject* Context) {
  auto* L = static_cast<QListWidget*>(Widget);
  // The rows come first: ShowMode selects among them and SetTopIndex scrolls to one.
  ShowItems();
  ShowMode();
  SetTopIndex(FTopIndex);
  // The selection model tells of the selection once both it and the current item have moved.
  QObject::connect(L->selectionModel(), &QItemSelectionModel::selectionChanged, Context, [this] {
    if (!Pushing()) CallFromEventLoop([&] { TakeSelection(); });
  });
}

// ---- TGroupBox ----------------------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* AOwner) : TWidgetControl(AOwner) {
  SetTabStop(false);
  SetBounds(0, 0, 185, 105);
}

void TGroupBox::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  if (auto* G = static_cast<QGroupBox*>(ExistingWidget())) G->setTitle(ToQString(FCaption));
}

void TGroupBox::AdjustClientRect(TRect& Rect) const {
  int H = MetricsOf(*Font()).height();
  // A caption 13 pixels high turns 0, 0, 185, 105 into 2, 15, 183, 103: children start below the
  // caption and inside the frame.
  Rect = {Rect.Left + 2, Rect.Top + H + 2, Rect.Right - 2, Rect.Bottom - 2};
}

int TGroupBox::CaptionWidth() {
  return FCaption.empty() ? 0 : TextWidthOf(*Font(), FCaption) + 16;
}

QWidget* TGroupBox::NewWidget(QWidget* ParentWidget) {
  auto* G = new TClassicGroupBox(ParentWidget);
  G->setFocusPolicy(Qt::NoFocus);
  return G;
}

void TGroupBox::BindWidget(QWidget* Widget, QObject*) {
  static_cast<QGroupBox*>(Widget)->setTitle(ToQString(FCaption));
}

// ---- TScrollBar ---------------------------------------------------------------------------------

TScrollBar::TScrollBar(TComponent* AOwner) : TWidgetControl(AOwner) {
  SetBounds(0, 0, 121, 16);
}

void TScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // The bar turns over: the sides trade places.
  SetBounds(Left(), Top(), Height(), Width());
  if (auto* B = static_cast<QScrollBar*>(ExistingWidget()))
    B->setOrientation(FKind == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
}

int TScrollBar::LastPosition() const {
  // The position is the start of the page, so the page's last unit reaches Max: with Max 100 and a
  // page of 10 the last position is 91; pages of 0 and 1 give 100.
  return FMax - std::max(0, FPageSize - 1);
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  // Checked before anything is stored, so a failed call changes nothing. It also keeps
  // LastPosition at or above Min, which the clamp below relies on: 0 to 9 holds a page of 10, with
  // 0 as the one position.
  if (AMax < AMin || FPageSize > AMax - AMin + 1)
    throw EInvalidOperation(FmtStr("Scroll bar range %d .. %d does not hold its page of %d",
                                   {IntToStr(AMin), IntToStr(AMax), IntToStr(FPageSize)}));
  FMin = AMin;
  FMax = AMax;
  APosition = std::clamp(APosition, FMin, LastPosition());
  bool Moved = APosition != FPosition;
  FPosition = APosition;
  ShowRange();
  if (Moved && OnChange) OnChange(this);
}

void TScrollBar::SetPageSize(int Value) {
  if (Value < 0 || Value > FMax - FMin + 1)
    throw EInvalidOperation(FmtStr("Scroll bar page %d does not fit its range %d .. %d",
                                   {IntToStr(Value), IntToStr(FMin), IntToStr(FMax)}));
  FPageSize = Value;
  // A larger page can push the position back: at 95 with Max 100, a page of 10 brings it to 91 and
  // fires OnChange.
  SetParams(FPosition, FMin, FMax);
}

void TScrollBar::SetSmallChange(int Value) {
  FSmallChange = std::max(1, Value);
  ShowRange();
}

void TScrollBar::SetLargeChange(int Value) {
  FLargeChange = std::max(1, Value);
  ShowRange();
}

QWidget* TScrollBar::NewWidget(QWidget* ParentWidget) {
  return new QScrollBar(FKind == sbHorizontal ? Qt::Horizontal : Qt::Vertical, ParentWidget);
}

void TScrollBar::ShowRange() {
  auto* B = static_cast<QScrollBar*>(ExistingWidget());
  if (!B) return;
  TPushScope Push(*this);
  // The range goes before the value, which Qt would otherwise clamp to the old range.
  B->setRange(FMin, LastPosition());
  B->setSingleStep(FSmallChange);
  B->setPageStep(FPageSize > 0 ? FPageSize : FLargeChange);
  B->setValue(FPosition);
}

void TScrollBar::UserMoved(TScrollCode Code, int Pos) {
  if (OnScroll) OnScroll(this, Code, Pos);
  // Clamped after OnScroll, since its handler may have changed the range. ShowRange then moves the
  // widget to the settled position.
  Pos = std::clamp(Pos, FMin, LastPosition());
  bool Moved = Pos != FPosition;
  FPosition = Pos;
  ShowRange();
  if (Moved && OnChange) OnChange(this);
}

void TScrollBar::BindWidget(QWidget* Widget, QObject* Context) {
  auto* B = static_cast<QScrollBar*>(Widget);
  B->setOrientation(FKind == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
  ShowRange();
  // Shared by the two slots below: Qt sends actionTriggered before the value changes, so the first
  // notes what the user did and the second reports it with the new value.
  auto Code = std::make_shared<TScrollCode>(scPosition);
  QObject::connect(B, &QScrollBar::actionTriggered, Context, [Code](int Action) {
    switch (Action) {
      case QAbstractSlider::SliderSingleStepAdd:
        *Code = scLineDown;
        break;
      case QAbstractSlider::SliderSingleStepSub:
        *Code = scLineUp;
        break;
      case QAbstractSlider::SliderPageStepAdd:
        *Code = scPageDown;
        break;
      case QAbstractSlider::SliderPageStepSub:
        *Code = scPageUp;
        break;
      case QAbstractSlider::SliderToMinimum:
        *Code = scTop;
        break;
      case QAbstractSlider::SliderToMaximum:
        *Code = scBottom;
        break;
      default:
        *Code = scTrack;
        break;
    }
  });
  QObject::connect(B, &QScrollBar::valueChanged, Context, [this, Code](int V) {
    if (Pushing()) return;
    // Read and reset before the handlers run, so that a later change without an action counts as
    // scPosition and not as the last action.
    TScrollCode C = *Code;
    *Code = scPosition;
    CallFromEventLoop([&] { UserMoved(C, V); });
  });
}

}  // namespace vex
