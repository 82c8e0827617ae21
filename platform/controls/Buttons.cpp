/*
 * Draws buttons with pictures cut from a strip of equal images, and keeps the tool-bar button's
 * down state in step with its group. GlyphIcon turns a strip into an icon with one image per
 * button state. TSpeedButton's fields are the truth: setters change them and ShowState copies them
 * to the Qt button if it exists. A user's click comes back through BindWidget to Click, after
 * which ShowState runs again, because Qt has by then toggled the button by its own rules.
 */
#include "platform/controls/Buttons.h"

#include <QBitmap>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "platform/classes/Properties.h"
#include "platform/controls/EventErrors.h"
#include "platform/controls/WidgetControl_p.h"
#include "platform/graphics/Bitmap.h"

namespace vex {

VEX_IMPLEMENT_CLASS_NOPROPS(TBitBtn, TButton)
VEX_IMPLEMENT_CLASS_NOPROPS(TSpeedButton, TWidgetControl)

QIcon GlyphIcon(const TBitmap& Glyph, int Count, QSize& Size) {
  // Size stays empty on the early returns, which tells the caller that there is no icon.
  Size = QSize();
  if (Glyph.Empty()) return QIcon();
  Count = std::clamp(Count, 1, 4);
  const QImage& Strip = BitmapImage(Glyph);
  // A strip 40 pixels wide with 2 images gives parts of 20. A strip narrower than its image count
  // gives 0 and no icon.
  int W = Strip.width() / Count, H = Strip.height();
  if (W <= 0) return QIcon();
  // The glyph's bottom-left pixel names the transparent colour of all its images.
  QRgb Key = Strip.pixel(0, H - 1);
  auto Image = [&](int Index) {
    QImage Part = Strip.copy(Index * W, 0, W, H);
    QPixmap P = QPixmap::fromImage(Part);
    P.setMask(QBitmap::fromImage(Part.createMaskFromColor(Key, Qt::MaskInColor)));
    return P;
  };
  QIcon Icon;
  Icon.addPixmap(Image(0), QIcon::Normal);
  // States without an image of their own are left to QIcon, which derives them from the ones it
  // has.
  if (Count >= 2) Icon.addPixmap(Image(1), QIcon::Disabled);
  if (Count >= 3) Icon.addPixmap(Image(2), QIcon::Active);
  if (Count >= 4) Icon.addPixmap(Image(3), QIcon::Selected);
  Size = QSize(W, H);
  return Icon;
}

// ---- TBitBtn ------------------------------------------------------------------------------------

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), FGlyph(std::make_unique<TBitmap>()) {}

// Defined here because the header just declares TBitmap, and unique_ptr needs the complete type to
// delete it.
TBitBtn::~TBitBtn() = default;

void TBitBtn::SetGlyph(const TBitmap& Value) {
  // The bitmap object itself is kept, so a pointer obtained from Glyph() stays valid.
  FGlyph->Assign(&Value);
  ShowGlyph();
}

void TBitBtn::SetNumGlyphs(int Value) {
  FNumGlyphs = std::clamp(Value, 1, 4);
  ShowGlyph();
}

// ---- TSpeedButton -------------------------------------------------------------------------------

TSpeedButton::TSpeedButton(TComponent* AOwner) : TWidgetControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  SetTabStop(false);
  SetBounds(0, 0, 23, 22);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetCaption(const std::string& Value) {
  FCaption = Value;
  ShowState();
}

void TSpeedButton::SetGlyph(const TBitmap& Value) {
  FGlyph->Assign(&Value);
  ShowState();
}

void TSpeedButton::SetNumGlyphs(int Value) {
  FNumGlyphs = std::clamp(Value, 1, 4);
  ShowState();
}

void TSpeedButton::SetFlat(bool Value) {
  FFlat = Value;
  ShowState();
}

void TSpeedButton::SetDown(bool Value) {
  // Without a group a button cannot stay down.
  if (FGroupIndex == 0) Value = false;
  if (FDown == Value) return;
  // Set before the siblings are released. Their SetDown(false) skips the loop below, so the calls
  // do not go back and forth.
  FDown = Value;
  if (FDown)
    if (TWinControl* P = Parent())
      for (int i = 0; i < P->ControlCount(); ++i)
        if (auto* B = dynamic_cast<TSpeedButton*>(P->Controls(i));
            B && B != this && B->FGroupIndex == FGroupIndex)
          B->SetDown(false);
  ShowState();
}

void TSpeedButton::Click() {
  if (FGroupIndex != 0) {
    if (!FDown)
      SetDown(true);
    else if (FAllowAllUp)
      SetDown(false);
  }
  // Runs after the state change, so whatever the base class calls from here reads the new Down.
  TWidgetControl::Click();
}

int TSpeedButton::CaptionWidth() {
  if (FCaption.empty()) return 0;
  QFontMetrics M(ToQFont(Font()->Data()));
  // One image's width plus a gap of 4: a 32-pixel strip of 2 images adds 20, and the margin below
  // adds 8 more.
  int Glyph = FGlyph->Empty() ? 0 : FGlyph->Width() / FNumGlyphs + 4;
  return M.horizontalAdvance(ToQString(StripAccelChars(FCaption))) + Glyph + 8;
}

QWidget* TSpeedButton::NewWidget(QWidget* ParentWidget) {
  auto* B = new QToolButton(ParentWidget);
  B->setFocusPolicy(Qt::NoFocus);
  B->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  return B;
}

void TSpeedButton::ShowState() {
  auto* B = static_cast<QToolButton*>(ExistingWidget());
  if (!B) return;
  TPushScope Push(*this);
  B->setText(ToQString(FCaption));
  QSize Size;
  B->setIcon(GlyphIcon(*FGlyph, FNumGlyphs, Size));
  if (!Size.isEmpty()) B->setIconSize(Size);
  B->setToolButtonStyle(FCaption.empty()  ? Qt::ToolButtonIconOnly
                        : FGlyph->Empty() ? Qt::ToolButtonTextOnly
                                          : Qt::ToolButtonTextBesideIcon);
  B->setAutoRaise(FFlat);
  // Comes before setChecked, which Qt ignores on a button that is not checkable.
  B->setCheckable(FGroupIndex != 0);
  B->setChecked(FDown);
}

void TSpeedButton::BindWidget(QWidget* Widget, QObject* Context) {
  ShowState();
  QObject::connect(static_cast<QToolButton*>(Widget), &QToolButton::clicked, Context, [this] {
    if (Pushing()) return;
    CallFromEventLoop([&] {
      // The click may run code that destroys this button, so the flag is taken first and tested
      // before the object is used again.
      auto A = Alive();
      Click();
      // Qt unchecks a down button when it is clicked. Without AllowAllUp, Click leaves FDown true,
      // and this call presses the button in again.
      if (*A) ShowState();
    });
  });
}

}  // namespace vex
