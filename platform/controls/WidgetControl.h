// The base of the standard controls: a windowed control shown by one ready-made window-system
// widget (a button, an edit, a list), with a font that follows its parent's.
//
// The control keeps its own state (caption, checked state, items, position) and the widget shows
// it: code may fill a control long before its form is shown, and a control whose form is never
// shown works all the same. Once the widget exists, what the user does there comes back into the
// control and its events.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <vexplot/Vex4CExport.h>

#include "../graphics/Graphics.h"
#include "Controls.h"

class QObject;

namespace vex {

// A key that produced a character; a handler that sets Key to 0 swallows it.
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// The font of a control, which follows the font of the nearest parent that has one while
// ParentFont holds. Setting the font from code clears ParentFont, as the platform does.
class VEX4C_EXPORT TFontHolder {
 public:
  TFontHolder(const TFontHolder&) = delete;
  TFontHolder& operator=(const TFontHolder&) = delete;

  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont& Value) { FFont->Assign(&Value); }
  bool ParentFont() const { return FParentFont; }
  // Turning it on takes the parent's font at once.
  void SetParentFont(bool Value);

 protected:
  TFontHolder(TControl* Self, bool ParentFontByDefault);
  virtual ~TFontHolder();
  // The font has changed (from code or from the parent): show it.
  virtual void FontChanged() = 0;
  // Takes the parent's font when ParentFont holds (after a change of parent).
  void InheritFont();

 private:
  friend void PassFontToChildren(TControl* Parent);
  TControl* FSelf;
  std::unique_ptr<TFont> FFont;
  bool FParentFont;
  bool FInheriting = false;
};

// The font a control without a font of its own shows: its nearest parent's, else the forms' font
// ("MS Sans Serif", character height 11 pixels).
VEX4C_EXPORT const TFont& InheritedFont(const TControl* Control);
// The forms' font as a new font object's data.
VEX4C_EXPORT TFontData DefaultFormFontData();
// Hands Parent's font on to every child that follows its parent's font.
VEX4C_EXPORT void PassFontToChildren(TControl* Parent);

// Removes the accelerator markers of a caption: "&Width:" is "Width:", "&&" is "&".
VEX4C_EXPORT std::string StripAccelChars(const std::string& Caption);

class VEX4C_EXPORT TWidgetControl : public TWinControl, public TFontHolder {
  VEX_CLASS(TWidgetControl)
 public:
  explicit TWidgetControl(TComponent* AOwner);
  ~TWidgetControl() override;

  // Whether Tab stops at the control (a click still gives it the keyboard).
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);

  void SetParent(TWinControl* AParent) override;

  TKeyPressEvent OnKeyPress;

  // Platform only: the widget, when it exists.
  QWidget* ExistingWidget();
  // Platform only: a character key arrived; returns whether a handler swallowed it.
  bool SendKeyPress(char& Key);
  // Platform only: the width the caption and the control's own decoration need, in pixels, when
  // the control shows a caption on one line; 0 for controls that show none. ClippedCaptions
  // compares it with the width the control has.
  virtual int CaptionWidth();

 protected:
  // Makes the widget. The default QWidget only holds child widgets.
  QWidget* CreateWidget(QWidget* ParentWidget) final;
  virtual QWidget* NewWidget(QWidget* ParentWidget);
  // The widget that receives the mouse: the widget itself, or a scroll area's viewport.
  virtual QWidget* MouseWidget(QWidget* Widget) { return Widget; }
  // The widget is new: show the control's state on it and connect its signals with Context as
  // the receiver (which goes away before the widget does, taking the connections with it).
  virtual void BindWidget(QWidget* Widget, QObject* Context);
  // The widget's palette role that the control's colour paints (the button face for buttons, the
  // base of edits and lists), and the colour that leaves the style's own look in place.
  virtual int ColorRole() const;
  virtual TColor DefaultColor() const { return clBtnFace; }

  void WidgetCreated() final;
  void WidgetDestroying() override;
  void FontChanged() override;
  void ColorChanged() override;
  bool ClickOnMouseUp() const override { return false; }

  // Stays true while the control lives: code that runs several handlers in a row asks it after each
  // one, since a handler may free the control.
  std::shared_ptr<const bool> Alive() const { return FAlive; }
  // The receiver of the widget's signal connections (nullptr without a widget).
  QObject* Link() const { return FLink; }
  // True while the control writes its state into the widget: signals the widget sends then are
  // echoes of code, not of the user.
  bool Pushing() const { return FPushing > 0; }
  class TPushScope {
   public:
    explicit TPushScope(TWidgetControl& C) : FC(C) { ++FC.FPushing; }
    ~TPushScope() { --FC.FPushing; }
    TPushScope(const TPushScope&) = delete;
    TPushScope& operator=(const TPushScope&) = delete;

   private:
    TWidgetControl& FC;
  };

 private:
  friend class TWidgetLink;
  void ApplyFont(QWidget* W);
  void ApplyColor(QWidget* W);

  QObject* FLink = nullptr;  // the TWidgetLink of the widget
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  bool FTabStop = true;
  int FPushing = 0;
};

// Platform only: the names of the controls inside Root (itself included) whose one-line caption
// needs more width than the control has, with both widths: "CBVisible needs 70 pixels, has 64".
VEX4C_EXPORT std::vector<std::string> ClippedCaptions(TWinControl* Root);

}  // namespace vex
