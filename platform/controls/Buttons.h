// Buttons with a picture: the push button with a glyph, and the flat tool-bar button that can stay
// down.
#pragma once

#include <memory>
#include <string>

#include <vexplot/Vex4CExport.h>

#include "StdCtrls.h"

namespace vex {

class TBitmap;

// A push button with a glyph beside its caption. The glyph bitmap holds NumGlyphs images side by
// side (normal, then disabled); its bottom-left pixel's colour is transparent.
class VEX4C_EXPORT TBitBtn : public TButton {
  VEX_CLASS(TBitBtn)
 public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;

  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(const TBitmap& Value);
  int NumGlyphs() const { return FNumGlyphs; }
  // 1 to 4.
  void SetNumGlyphs(int Value);

 protected:
  const TBitmap* ButtonGlyph() const override { return FGlyph.get(); }
  int GlyphCount() const override { return FNumGlyphs; }

 private:
  std::unique_ptr<TBitmap> FGlyph;
  int FNumGlyphs = 1;
};

// A tool-bar button. With a GroupIndex other than 0 it stays down when clicked, and the other
// buttons of its group (with the same parent) come up; AllowAllUp lets a click bring the down
// one up again. Setting Down from code fires nothing.
class VEX4C_EXPORT TSpeedButton : public TWidgetControl {
  VEX_CLASS(TSpeedButton)
 public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(const TBitmap& Value);
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  // Acts as the user's click does.
  void Click() override;
  int CaptionWidth() override;

 protected:
  QWidget* NewWidget(QWidget* ParentWidget) override;
  void BindWidget(QWidget* Widget, QObject* Context) override;

 private:
  void ShowState();
  std::string FCaption;
  std::unique_ptr<TBitmap> FGlyph;
  int FNumGlyphs = 1;
  bool FFlat = false;
  int FGroupIndex = 0;
  bool FAllowAllUp = false;
  bool FDown = false;
};

}  // namespace vex
