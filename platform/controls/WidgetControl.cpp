/*
 * Ties controls to the Qt widgets that show them, in both directions. When a widget has been
 * created, a TWidgetLink is installed on it as event filter, the control's font and colors are
 * pushed into it, and BindWidget connects the rest. From then on the link turns mouse, key and
 * geometry events into calls on the control, until WidgetDestroying deletes it. Font changes
 * travel from a TFontHolder down to the child controls that still follow their parent, and each of
 * those updates its own widget if it has one.
 */
#include "platform/controls/WidgetControl.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QWidget>
#include <mutex>
#include <optional>

#include "platform/classes/Properties.h"
#include "platform/controls/Controls_p.h"
#include "platform/controls/EventErrors.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/WidgetControl_p.h"
#include "platform/graphics/Application.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Bitmap_p.h"

namespace vex {

VEX_IMPLEMENT_CLASS_NOPROPS(TWidgetControl, TWinControl)

// ---- conversions --------------------------------------------------------------------------------

QString ToQString(const std::string& S) {
  return QString::fromStdString(S);
}

std::string FromQString(const QString& S) {
  return S.toStdString();
}

// Symbolic colors such as clBtnFace go through ColorToRGB first, since the channels are read from
// a plain RGB value.
QColor ToQColor(TColor C) {
  auto V = static_cast<uint32_t>(ColorToRGB(C));
  return QColor(GetRValue(V), GetGValue(V), GetBValue(V));
}

TColor FromQColor(const QColor& C) {
  return RGB(static_cast<uint8_t>(C.red()), static_cast<uint8_t>(C.green()), static_cast<uint8_t>(C.blue()));
}

// Built from width and height rather than from two corners, because QRect counts its right edge as
// inside: Left 10 and width 5 give a right() of 14.
QRect ToQRect(const TRect& R) {
  return QRect(R.Left, R.Top, R.Width(), R.Height());
}

namespace {

// The faces of the platform's dialog fonts have no files here; Liberation Sans has their metrics.
void SubstituteDialogFaces() {
  static std::once_flag Once;
  // Qt keeps one substitution table for the whole process, so a single registration serves every
  // later font.
  std::call_once(Once, [] {
    for (const char* Face : {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif"})
      QFont::insertSubstitution(QString::fromLatin1(Face), QStringLiteral("Liberation Sans"));
  });
}

}  // namespace

QFont ToQFont(const TFontData& F) {
  EnsureGuiApplication();
  SubstituteDialogFaces();
  QFont Q(ToQString(F.Name));
  Q.setBold(F.Style.Contains(fsBold));
  Q.setItalic(F.Style.Contains(fsItalic));
  Q.setUnderline(F.Style.Contains(fsUnderline));
  Q.setStrikeOut(F.Style.Contains(fsStrikeOut));
  if (F.Pitch == fpFixed) Q.setStyleHint(QFont::Monospace);
  int Ppi = F.PixelsPerInch > 0 ? F.PixelsPerInch : 96;
  // Brings the height to 96 pixels per inch: -11 at 96 stays 11 pixels, and -10 at 120 becomes 8.
  double Px = std::abs(F.Height) * 96.0 / Ppi;
  if (F.Height > 0) {
    // A positive height is the whole cell: scale by the face's own proportions.
    QFont Probe = Q;
    // Measures the face at 100 pixels to learn the ratio of cell height to font size. If it
    // reports 125, a cell height of 20 becomes 20 * 100 / 125 = 16 pixels.
    Probe.setPixelSize(100);
    QFontMetricsF M(Probe);
    if (M.height() > 0) Px = Px * 100.0 / M.height();
  }
  // Rounds to the nearest pixel; the floor of 1 is there because Qt accepts only pixel sizes above
  // zero.
  Q.setPixelSize(std::max(1, static_cast<int>(Px + 0.5)));
  return Q;
}

TFontData FromQFont(const QFont& F, TColor Color) {
  TFontData D;
  // QFontInfo names the family Qt really uses, which can differ from the requested one after a
  // substitution.
  D.Name = FromQString(QFontInfo(F).family());
  // pixelSize() is -1 for a font set in points, which is then converted: 9 points at 96 pixels per
  // inch give 12. The result is negative, the form ToQFont reads as font size rather than cell
  // height.
  if (F.pixelSize() > 0)
    D.Height = -F.pixelSize();
  else
    D.Height = -static_cast<int>(F.pointSizeF() * D.PixelsPerInch / 72.0 + 0.5);
  if (F.bold()) D.Style.Include(fsBold);
  if (F.italic()) D.Style.Include(fsItalic);
  if (F.underline()) D.Style.Include(fsUnderline);
  if (F.strikeOut()) D.Style.Include(fsStrikeOut);
  D.Color = Color;
  return D;
}

const QImage& BitmapImage(const TBitmap& Bitmap) {
  return Bitmap.Impl().Current();
}

// Drops single ampersands and turns each pair into one: "&File" becomes "File" and "Save && Exit"
// becomes "Save & Exit". A lone ampersand at the end is dropped too.
std::string StripAccelChars(const std::string& Caption) {
  std::string Out;
  Out.reserve(Caption.size());
  for (size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == '&') {
      if (i + 1 < Caption.size() && Caption[i + 1] == '&') {
        Out += '&';
        ++i;
      }
      continue;
    }
    Out += Caption[i];
  }
  return Out;
}

// ---- the group box ------------------------------------------------------------------------------

void TClassicGroupBox::paintEvent(QPaintEvent*) {
  QPainter P(this);
  QFontMetrics M(font());
  // The frame starts at half the text height, so that its top line runs through the middle of the
  // title.
  int Mid = M.height() / 2;
  QColor Dark = palette().color(QPalette::Dark), Light = palette().color(QPalette::Light);
  int W = width(), H = height();
  P.setPen(Dark);
  P.drawRect(0, Mid, W - 2, H - Mid - 2);
  // The same rectangle moved one pixel right and down gives the etched look. Both are drawn W - 2
  // wide, which leaves room for the shift inside the widget.
  P.setPen(Light);
  P.drawRect(1, Mid + 1, W - 2, H - Mid - 2);
  QString Title = title();
  if (Title.isEmpty()) return;
  int Flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic;
  QRect Text = M.boundingRect(QRect(8, 0, W - 16, M.height()), Flags, Title);
  // Wipes out the frame line behind the title, with two pixels to spare on either side; it has to
  // come after the frame and before the text.
  P.fillRect(Text.adjusted(-2, 0, 2, 0), palette().color(QPalette::Window));
  style()->drawItemText(&P, Text, Flags, palette(), isEnabled(), Title, QPalette::WindowText);
}

// ---- fonts --------------------------------------------------------------------------------------

TFontData DefaultFormFontData() {
  TFontData D;
  D.Name = "MS Sans Serif";
  D.Height = -11;
  D.Color = clWindowText;
  return D;
}

// The search starts at the parent, not at Control itself, and passes over parents that hold no
// font. A null Control or a chain without a holder gives the shared default.
const TFont& InheritedFont(const TControl* Control) {
  for (const TControl* P = Control ? Control->Parent() : nullptr; P; P = P->Parent())
    if (auto* H = dynamic_cast<const TFontHolder*>(P)) return *H->Font();
  static const TFont Default(DefaultFormFontData());
  return Default;
}

// Goes down through controls without a font of their own to reach holders deeper in the tree. A
// holder with ParentFont off ends its branch, because its children follow it and its font has not
// changed.
void PassFontToChildren(TControl* Parent) {
  auto* Win = dynamic_cast<TWinControl*>(Parent);
  if (!Win) return;
  for (int i = 0; i < Win->ControlCount(); ++i) {
    TControl* C = Win->Controls(i);
    if (auto* H = dynamic_cast<TFontHolder*>(C)) {
      // A holder hands its new font on by itself.
      if (H->ParentFont()) H->InheritFont();
    } else {
      PassFontToChildren(C);
    }
  }
}

TFontHolder::TFontHolder(TControl* Self, bool ParentFontByDefault)
    : FSelf(Self), FFont(std::make_unique<TFont>(DefaultFormFontData())), FParentFont(ParentFontByDefault) {
  // Runs on every change of the font. A change made outside InheritFont counts as the control's
  // own choice and ends the following of the parent. FontChanged updates this control before the
  // children are told.
  FFont->OnChange = [this](TObject*) {
    if (!FInheriting) FParentFont = false;
    FontChanged();
    PassFontToChildren(FSelf);
  };
}

TFontHolder::~TFontHolder() {
  // The handler holds a plain pointer to this object and must not fire once destruction has begun.
  FFont->OnChange = nullptr;
}

// Switching on takes the parent's font at once. Switching off keeps the present font, because
// InheritFont then returns at its first test.
void TFontHolder::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  InheritFont();
}

void TFontHolder::InheritFont() {
  if (!FParentFont) return;
  const TFont& From = InheritedFont(FSelf);
  // An equal font is not assigned, so OnChange stays silent and neither the widget nor the
  // children are updated again.
  if (From.Data() == FFont->Data()) return;
  // Tells OnChange that the new font comes from the parent, so FParentFont stays set. It must be
  // reset on an exception as well, or a later change by the user of the control would pass as
  // inherited.
  FInheriting = true;
  try {
    FFont->Assign(&From);
  } catch (...) {
    FInheriting = false;
    throw;
  }
  FInheriting = false;
}

// ---- the link -----------------------------------------------------------------------------------

TWidgetLink::TWidgetLink(TWidgetControl* Control, QWidget* Widget, QWidget* MouseWidget)
    : FControl(Control), FWidget(Widget), FMouseWidget(MouseWidget) {
  Widget->installEventFilter(this);
  if (MouseWidget && MouseWidget != Widget) MouseWidget->installEventFilter(this);
}

// Mouse events are taken from the mouse widget, keys and geometry from the main one. The two may
// be the same widget, so events the first switch leaves alone go on to the second. Returning true
// keeps the event from the widget.
bool TWidgetLink::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FMouseWidget) {
    switch (Event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        return Mouse(Event);
      default:
        break;
    }
  }
  if (Watched != FWidget) return false;
  switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return Key(Event);
    case QEvent::Move:
    case QEvent::Resize: {
      QRect G = FWidget->geometry();
      TWidgetControl* C = FControl;
      CallFromEventLoop([&] { C->WidgetResized(G.x(), G.y(), G.width(), G.height()); });
      return false;
    }
    default:
      return false;
  }
}

bool TWidgetLink::Mouse(QEvent* Event) {
  auto* E = static_cast<QMouseEvent*>(Event);
  // Qt clears a QPointer when its object is deleted, so this local can still be asked about the
  // link after the handlers have run.
  QPointer<TWidgetLink> Self(this);
  TWidgetControl* C = FControl;
  TShiftState S = ShiftStateOf(E->modifiers(), E->buttons());
  QPoint P = E->position().toPoint();
  // Empty for a button without a counterpart here; such presses and releases go to the widget
  // only. Moves carry no button and do not need it.
  std::optional<TMouseButton> B = MouseButtonOf(E->button());
  CallFromEventLoop([&] {
    switch (Event->type()) {
      case QEvent::MouseButtonPress:
        if (B) C->SendMouseDown(*B, S, P.x(), P.y());
        break;
      case QEvent::MouseButtonDblClick:
        if (B) C->SendMouseDoubleClick(*B, S, P.x(), P.y());
        break;
      case QEvent::MouseButtonRelease:
        if (B) C->SendMouseUp(*B, S, P.x(), P.y());
        break;
      default:
        C->SendMouseMove(S, P.x(), P.y());
        break;
    }
  });
  // A handler that freed the control took the link with it: the widget must not act on the
  // event any more.
  return Self.isNull();
}

// A key press can reach the control twice: first as a key code, then as a character. A handler
// that sets the code to zero uses the key up, so no character follows and the widget does not get
// the event.
bool TWidgetLink::Key(QEvent* Event) {
  auto* E = static_cast<QKeyEvent*>(Event);
  // Tab and Shift+Tab move between controls before any control sees them.
  if (E->key() == Qt::Key_Tab || E->key() == Qt::Key_Backtab) return false;
  QPointer<TWidgetLink> Self(this);
  TWidgetControl* C = FControl;
  bool Used = false;
  std::optional<TKeyCode> Code = KeyCodeOf(E->key());
  TShiftState S = ShiftStateOf(E->modifiers(), QGuiApplication::mouseButtons());
  bool Down = Event->type() == QEvent::KeyPress;
  if (Code) {
    TKeyCode K = *Code;
    CallFromEventLoop([&] {
      if (Down)
        C->SendKeyDown(K, S);
      else
        C->SendKeyUp(K, S);
    });
    Used = K == 0;
  }
  if (Self.isNull()) return true;
  QString Text = E->text();
  // Only a single character below 256 fits into the char: "é" (233) is sent, "€" (8364) is not and
  // goes straight to the widget.
  if (Down && !Used && Text.size() == 1 && Text[0].unicode() < 256) {
    char Ch = static_cast<char>(Text[0].unicode());
    CallFromEventLoop([&] { Used = C->SendKeyPress(Ch); });
    if (Self.isNull()) return true;
  }
  return Used;
}

// ---- TWidgetControl -----------------------------------------------------------------------------

TWidgetControl::TWidgetControl(TComponent* AOwner) : TWinControl(AOwner), TFontHolder(this, true) {}

TWidgetControl::~TWidgetControl() {
  *FAlive = false;
  // While this class's part of the control can still be reached by the widget's link.
  DestroyWidget();
}

void TWidgetControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  // A widget that takes no focus at all is left that way. For the others StrongFocus accepts Tab
  // and click, ClickFocus the click alone.
  if (QWidget* W = ExistingWidget(); W && W->focusPolicy() != Qt::NoFocus)
    W->setFocusPolicy(FTabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TWidgetControl::SetParent(TWinControl* AParent) {
  TWinControl::SetParent(AParent);
  // Has to follow the base call, because InheritFont looks for the font through the new Parent().
  InheritFont();
}

// Null as long as there is no widget. Setters may therefore run earlier; WidgetCreated applies the
// stored values later.
QWidget* TWidgetControl::ExistingWidget() {
  return HandleAllocated() ? HostWidget() : nullptr;
}

bool TWidgetControl::SendKeyPress(char& Key) {
  if (!AcceptsInput()) return false;
  if (OnKeyPress) OnKeyPress(this, Key);
  // True, when the handler has zeroed the character, makes TWidgetLink::Key hold the event back
  // from the widget.
  return Key == 0;
}

int TWidgetControl::CaptionWidth() {
  // Zero never exceeds a width, so ClippedCaptions reports nothing for a control that does not
  // override this.
  return 0;
}

QWidget* TWidgetControl::CreateWidget(QWidget* ParentWidget) {
  return NewWidget(ParentWidget);
}

QWidget* TWidgetControl::NewWidget(QWidget* ParentWidget) {
  return new QWidget(ParentWidget);
}

void TWidgetControl::BindWidget(QWidget*, QObject*) {}

// The palette role that receives the control's own color in ApplyColor.
int TWidgetControl::ColorRole() const {
  return QPalette::Window;
}

void TWidgetControl::WidgetCreated() {
  QWidget* W = ExistingWidget();
  // Made before BindWidget, which gets it as the object to tie signal connections to; they then
  // end when the link is deleted.
  auto* Link = new TWidgetLink(this, W, MouseWidget(W));
  FLink = Link;
  if (W->focusPolicy() != Qt::NoFocus) W->setFocusPolicy(FTabStop ? Qt::StrongFocus : Qt::ClickFocus);
  ApplyFont(W);
  ApplyColor(W);
  {
    TPushScope Push(*this);
    BindWidget(W, Link);
  }
  // A label that gives this control the keyboard can name it as its buddy now.
  if (TComponent* O = Owner())
    for (int i = 0; i < O->ComponentCount(); ++i)
      if (auto* L = dynamic_cast<TLabel*>(O->Components(i)); L && L->FocusControl() == this)
        L->FocusWidgetCreated();
}

void TWidgetControl::WidgetDestroying() {
  // Disconnects every signal of the widget from the control at once.
  delete FLink;
  FLink = nullptr;
}

void TWidgetControl::FontChanged() {
  if (QWidget* W = ExistingWidget()) {
    ApplyFont(W);
    // The text color belongs to the font but is set through the palette, so a font change needs
    // this as well.
    ApplyColor(W);
  }
}

void TWidgetControl::ColorChanged() {
  if (QWidget* W = ExistingWidget()) ApplyColor(W);
}

void TWidgetControl::ApplyFont(QWidget* W) {
  W->setFont(ToQFont(Font()->Data()));
}

QPalette ClassicPalette() {
  auto C = [](TColor Color) { return ToQColor(Color); };
  QPalette P;
  for (QPalette::ColorGroup G : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    P.setColor(G, QPalette::Window, C(clBtnFace));
    P.setColor(G, QPalette::Button, C(clBtnFace));
    P.setColor(G, QPalette::WindowText, C(clWindowText));
    P.setColor(G, QPalette::ButtonText, C(clBtnText));
    P.setColor(G, QPalette::Base, C(clWindow));
    P.setColor(G, QPalette::AlternateBase, C(cl3DLight));
    P.setColor(G, QPalette::Text, C(clWindowText));
    P.setColor(G, QPalette::BrightText, C(clHighlightText));
    P.setColor(G, QPalette::Highlight, C(clHighlight));
    P.setColor(G, QPalette::HighlightedText, C(clHighlightText));
    P.setColor(G, QPalette::Light, C(clBtnHighlight));
    P.setColor(G, QPalette::Midlight, C(cl3DLight));
    P.setColor(G, QPalette::Mid, C(clBtnShadow));
    P.setColor(G, QPalette::Dark, C(clBtnShadow));
    P.setColor(G, QPalette::Shadow, C(cl3DDkShadow));
    P.setColor(G, QPalette::ToolTipBase, C(clInfoBk));
    P.setColor(G, QPalette::ToolTipText, C(clInfoText));
    P.setColor(G, QPalette::PlaceholderText, C(clGrayText));
  }
  // Replaces values the loop has just set for the disabled group, so it must come after it.
  for (QPalette::ColorRole R : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    P.setColor(QPalette::Disabled, R, C(clGrayText));
  P.setColor(QPalette::Disabled, QPalette::Base, C(clBtnFace));
  return P;
}

void TWidgetControl::ApplyColor(QWidget* W) {
  // Starts from a fresh palette each time, so a color that has gone back to its default leaves no
  // trace of the earlier one.
  QPalette P = ClassicPalette();
  if (Font()->Color() != clWindowText) {
    QColor Text = ToQColor(Font()->Color());
    // The disabled group is left out, so disabled text stays gray whatever the font's color.
    for (QPalette::ColorGroup G : {QPalette::Active, QPalette::Inactive})
      for (QPalette::ColorRole R : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        P.setColor(G, R, Text);
  }
  bool OwnColor = Color() != DefaultColor();
  if (OwnColor) P.setColor(static_cast<QPalette::ColorRole>(ColorRole()), ToQColor(Color()));
  W->setPalette(P);
  // A child widget does not fill its background unless told to, so its own color would not show.
  // Without one the parent shows through; a top-level window is filled in either case.
  if (ColorRole() == QPalette::Window) W->setAutoFillBackground(OwnColor || W->isWindow());
}

// ---- caption checks -----------------------------------------------------------------------------

std::vector<std::string> ClippedCaptions(TWinControl* Root) {
  std::vector<std::string> Out;
  // A hidden control ends the search for its whole subtree.
  if (!Root || !Root->Visible()) return Out;
  if (auto* W = dynamic_cast<TWidgetControl*>(Root)) {
    // A need of 80 in a control 75 wide is reported as "needs 80 pixels, has 75", after the
    // control's name or, if that is empty, its class name.
    int Need = W->CaptionWidth();
    if (Need > W->Width())
      Out.push_back((W->Name().empty() ? W->ClassName() : W->Name()) + " needs " + std::to_string(Need) +
                    " pixels, has " + std::to_string(W->Width()));
  }
  for (int i = 0; i < Root->ControlCount(); ++i)
    if (auto* C = dynamic_cast<TWinControl*>(Root->Controls(i))) {
      std::vector<std::string> Inner = ClippedCaptions(C);
      Out.insert(Out.end(), Inner.begin(), Inner.end());
    }
  return Out;
}

}  // namespace vex
