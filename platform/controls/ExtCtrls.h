// The further controls of dialogs: panels with a caption, bevels, shapes (colour swatches),
// images, paint boxes and radio groups.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <vexplot/Vex4CExport.h>

#include "Strings.h"
#include "WidgetControl.h"

class QObject;

namespace vex {

class TBitmap;
class TGraphic;

// A panel (bevels and a border around its children) with a caption in its middle.
class VEX4C_EXPORT TPanel : public TCustomPanel, public TFontHolder {
  VEX_CLASS(TPanel)
 public:
  explicit TPanel(TComponent* AOwner);

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  void SetParent(TWinControl* AParent) override;

 protected:
  void Paint() override;
  void FontChanged() override { Invalidate(); }

 private:
  std::string FCaption;
  TAlignment FAlignment = taCenter;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

// Etched lines or boxes that group controls visually; the mouse goes through to what lies below.
class VEX4C_EXPORT TBevel : public TWidgetControl {
  VEX_CLASS(TBevel)
 public:
  explicit TBevel(TComponent* AOwner);

  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape Value);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle Value);

  // Draws the bevel onto a canvas at its own size (the widget shows the same).
  void PaintOn(TCanvas& Canvas) const;

 protected:
  QWidget* NewWidget(QWidget* ParentWidget) override;

 private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};

// The part of a shape, an image and a paint box: a widget that shows a picture the control paints
// on its canvas, and that clicks when the mouse is released over it.
class VEX4C_EXPORT TGraphicWidgetControl : public TWidgetControl {
  VEX_CLASS(TGraphicWidgetControl)
 public:
  explicit TGraphicWidgetControl(TComponent* AOwner);
  ~TGraphicWidgetControl() override;

  // The control's picture at its client size, painted afresh; tests read it back.
  const TBitmap& Picture();
  void Invalidate() override;

 protected:
  // Paints the control onto Canvas, which covers the client area; the parts left untouched show
  // what lies behind the control.
  virtual void PaintPicture(TCanvas& Canvas) = 0;
  // Whether the untouched parts of the picture are transparent (a shape) or the control's colour.
  virtual bool Transparent() const { return true; }
  QWidget* NewWidget(QWidget* ParentWidget) override;
  bool ClickOnMouseUp() const override { return true; }

 private:
  friend class TPictureWidget;
  std::unique_ptr<TBitmap> FPicture;
  bool FDirty = true;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

// A rectangle, square, rounded one, ellipse or circle outlined with Pen and filled with Brush.
class VEX4C_EXPORT TShape : public TGraphicWidgetControl {
  VEX_CLASS(TShape)
 public:
  explicit TShape(TComponent* AOwner);
  ~TShape() override;

  TShapeType Shape() const { return FShape; }
  void SetShape(TShapeType Value);
  TPen* Pen() const { return FPen.get(); }
  void SetPen(const TPen& Value) { FPen->Assign(&Value); }
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(const TBrush& Value) { FBrush->Assign(&Value); }

 protected:
  void PaintPicture(TCanvas& Canvas) override;

 private:
  TShapeType FShape = stRectangle;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
};

// A picture (bitmap or metafile), at its own size, centred, or stretched to the control.
class VEX4C_EXPORT TImage : public TGraphicWidgetControl {
  VEX_CLASS(TImage)
 public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;

  const TGraphic* Graphic() const { return FGraphic.get(); }
  // Takes a copy (nullptr empties the image).
  void SetGraphic(const TGraphic* Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  // Stretching keeps the picture's proportions.
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value);
  // Pixels of the picture's bottom-left colour show what lies behind.
  bool TransparentPixels() const { return FTransparent; }
  void SetTransparentPixels(bool Value);

 protected:
  void PaintPicture(TCanvas& Canvas) override;
  bool Transparent() const override { return true; }

 private:
  TRect DestRect() const;
  std::shared_ptr<TGraphic> FGraphic;
  bool FCenter = false, FStretch = false, FProportional = false, FTransparent = false;
};

// Paints whatever its OnPaint handler draws on Canvas.
class VEX4C_EXPORT TPaintBox : public TGraphicWidgetControl {
  VEX_CLASS(TPaintBox)
 public:
  using TGraphicWidgetControl::TGraphicWidgetControl;
  // The canvas OnPaint draws on, at the client size.
  TCanvas* Canvas() const { return FCanvas; }
  TNotifyEvent OnPaint;

 protected:
  void PaintPicture(TCanvas& Canvas) override;

 private:
  TCanvas* FCanvas = nullptr;
};

// A framed group of radio buttons, one per item, in Columns columns. Choosing an item, by the
// user or by code (ItemIndex, brought into -1 .. Count - 1), fires OnClick; choosing none fires
// nothing.
class VEX4C_EXPORT TRadioGroup : public TWidgetControl {
  VEX_CLASS(TRadioGroup)
 public:
  explicit TRadioGroup(TComponent* AOwner);
  ~TRadioGroup() override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TStrings& Items() { return FItems; }
  const TStrings& Items() const { return FItems; }
  void SetItems(const TStrings& Value) { FItems.Assign(Value); }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int Columns() const { return FColumns; }
  // 1 to 16.
  void SetColumns(int Value);
  // The box of item Index in the group's client pixels, as the platform lays the buttons out.
  TRect ButtonRect(int Index) const;
  int CaptionWidth() override;

 protected:
  QWidget* NewWidget(QWidget* ParentWidget) override;
  void BindWidget(QWidget* Widget, QObject* Context) override;
  void BoundsChanged() override;
  void FontChanged() override;

 private:
  void BuildButtons();
  void ArrangeButtons();
  void ShowIndex();
  std::string FCaption;
  TStrings FItems;
  int FItemIndex = -1;
  int FColumns = 1;
};

}  // namespace vex
