// The 3D view options of a chart panel: oblique or rotated projection, its angles, offsets and zoom.
#pragma once

#include <functional>

#include "platform/classes/Component.h"

namespace vex {

class TView3DOptions : public TPersistent {
  VEX_CLASS(TView3DOptions)
 public:
  // Repaint asks the owning panel to invalidate; the options must not outlive the panel.
  TView3DOptions(TComponent* APanel, std::function<void()> ARepaint);

  int Elevation() const { return FElevation; }  // degrees
  void SetElevation(int Value);
  int HorizOffset() const { return FHorizOffset; }  // pixels
  void SetHorizOffset(int Value);
  bool Orthogonal() const { return FOrthogonal; }
  void SetOrthogonal(bool Value);
  int Rotation() const { return FRotation; }  // degrees
  void SetRotation(int Value);
  int Tilt() const { return FTilt; }  // degrees
  void SetTilt(int Value);
  int VertOffset() const { return FVertOffset; }  // pixels
  void SetVertOffset(int Value);
  int Zoom() const { return FZoom; }  // percent
  void SetZoom(int Value);

  // Copies all seven values from other view options without repainting; other sources are
  // ignored silently.
  void Assign(const TPersistent* Source) override;
  void Repaint();
  TComponent* Panel() const { return FPanel; }

 protected:
  TPersistent* GetOwner() const override { return FPanel; }

 private:
  void SetInt(int& Field, int Value);

  TComponent* FPanel;
  std::function<void()> FRepaint;
  int FElevation = 345;
  int FHorizOffset = 0;
  bool FOrthogonal = true;
  int FRotation = 345;
  int FTilt = 0;
  int FVertOffset = 0;
  int FZoom = 100;
};

}  // namespace vex
