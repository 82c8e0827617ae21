/*
 * Holds the settings of a 3D view in one plain struct and tells the owning panel when one of them
 * changes. A setter hands its value to SetField and calls Repaint only when that reports a change,
 * so setting the same value again costs no redraw. Repaint goes through the callback given to the
 * constructor, while Assign replaces the whole struct and leaves the redraw to its caller.
 */
#include "canvas/View3DOptions.h"

#include "platform/classes/Properties.h"
#include "platform/classes/Setter.h"

namespace vex {

VEX_IMPLEMENT_CLASS(TView3DOptions, TPersistent)

void TView3DOptions::PublishProperties(TPropertyBuilder<TView3DOptions>& P) {
  // The last argument of each entry repeats the initial value in TData; change the two together.
  P.Integer("Elevation", &TView3DOptions::Elevation, &TView3DOptions::SetElevation, 345);
  P.Integer("HorizOffset", &TView3DOptions::HorizOffset, &TView3DOptions::SetHorizOffset, 0);
  P.Boolean("Orthogonal", &TView3DOptions::Orthogonal, &TView3DOptions::SetOrthogonal, true);
  P.Integer("Rotation", &TView3DOptions::Rotation, &TView3DOptions::SetRotation, 345);
  P.Integer("Tilt", &TView3DOptions::Tilt, &TView3DOptions::SetTilt, 0);
  P.Integer("VertOffset", &TView3DOptions::VertOffset, &TView3DOptions::SetVertOffset, 0);
  P.Integer("Zoom", &TView3DOptions::Zoom, &TView3DOptions::SetZoom, 100);
}

TView3DOptions::TView3DOptions(TComponent* APanel, std::function<void()> ARepaint)
    : FPanel(APanel), FRepaint(std::move(ARepaint)) {}

void TView3DOptions::SetElevation(int Value) {
  if (SetField(FData.Elevation, Value)) Repaint();
}
void TView3DOptions::SetHorizOffset(int Value) {
  if (SetField(FData.HorizOffset, Value)) Repaint();
}
void TView3DOptions::SetOrthogonal(bool Value) {
  if (SetField(FData.Orthogonal, Value)) Repaint();
}
void TView3DOptions::SetRotation(int Value) {
  if (SetField(FData.Rotation, Value)) Repaint();
}
void TView3DOptions::SetTilt(int Value) {
  if (SetField(FData.Tilt, Value)) Repaint();
}
void TView3DOptions::SetVertOffset(int Value) {
  if (SetField(FData.VertOffset, Value)) Repaint();
}
void TView3DOptions::SetZoom(int Value) {
  if (SetField(FData.Zoom, Value)) Repaint();
}

void TView3DOptions::Assign(const TPersistent* Source) {
  // Only FData is copied, so this object keeps its own panel and callback. A null Source fails the
  // cast and changes nothing.
  if (auto* S = dynamic_cast<const TView3DOptions*>(Source)) FData = S->FData;
}

void TView3DOptions::Repaint() {
  // Calling an empty std::function would throw, so options built without a callback skip the
  // repaint.
  if (FRepaint) FRepaint();
}

}  // namespace vex
