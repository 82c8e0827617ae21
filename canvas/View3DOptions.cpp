#include "canvas/View3DOptions.h"

#include "platform/classes/Properties.h"

namespace vex {

VEX_IMPLEMENT_CLASS(TView3DOptions, TPersistent)

void TView3DOptions::PublishProperties(TPropertyBuilder<TView3DOptions>& P) {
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

void TView3DOptions::SetInt(int& Field, int Value) {
  if (Field == Value) return;
  Field = Value;
  Repaint();
}

void TView3DOptions::SetElevation(int Value) {
  SetInt(FElevation, Value);
}
void TView3DOptions::SetHorizOffset(int Value) {
  SetInt(FHorizOffset, Value);
}
void TView3DOptions::SetRotation(int Value) {
  SetInt(FRotation, Value);
}
void TView3DOptions::SetTilt(int Value) {
  SetInt(FTilt, Value);
}
void TView3DOptions::SetVertOffset(int Value) {
  SetInt(FVertOffset, Value);
}
void TView3DOptions::SetZoom(int Value) {
  SetInt(FZoom, Value);
}
void TView3DOptions::SetOrthogonal(bool Value) {
  if (FOrthogonal == Value) return;
  FOrthogonal = Value;
  Repaint();
}

void TView3DOptions::Assign(const TPersistent* Source) {
  auto* S = dynamic_cast<const TView3DOptions*>(Source);
  if (!S) return;
  FElevation = S->FElevation;
  FHorizOffset = S->FHorizOffset;
  FOrthogonal = S->FOrthogonal;
  FRotation = S->FRotation;
  FTilt = S->FTilt;
  FVertOffset = S->FVertOffset;
  FZoom = S->FZoom;
}

void TView3DOptions::Repaint() {
  if (FRepaint) FRepaint();
}

}  // namespace vex
