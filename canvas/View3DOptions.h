// The 3D view options of a chart panel: oblique or rotated projection, its angles, offsets and zoom.
#pragma once

#include <functional>

#include <vexplot/Vex4CExport.h>

#include "../platform/classes/Component.h"

namespace vex {

class VEX4C_EXPORT TView3DOptions : public TPersistent {
  VEX_CLASS(TView3DOptions)
 public:
  // Repaint asks the owning panel to invalidate; the options must not outlive the panel.
  TView3DOptions(TComponent* APanel, std::function<void()> ARepaint);

  int Elevation() const { return FData.Elevation; }  // degrees
  void SetElevation(int Value);
  int HorizOffset() const { return FData.HorizOffset; }  // pixels
  void SetHorizOffset(int Value);
  bool Orthogonal() const { return FData.Orthogonal; }
  void SetOrthogonal(bool Value);
  int Rotation() const { return FData.Rotation; }  // degrees
  void SetRotation(int Value);
  int Tilt() const { return FData.Tilt; }  // degrees
  void SetTilt(int Value);
  int VertOffset() const { return FData.VertOffset; }  // pixels
  void SetVertOffset(int Value);
  int Zoom() const { return FData.Zoom; }  // percent
  void SetZoom(int Value);

  // Copies all seven values from other view options without repainting; other sources are
  // ignored silently.
  void Assign(const TPersistent* Source) override;
  void Repaint();
  TComponent* Panel() const { return FPanel; }

 protected:
  TPersistent* GetOwner() const override { return FPanel; }

 private:
  // The seven values, kept together so that Assign copies them in one step.
  struct TData {
    int Elevation = 345;  // degrees
    int HorizOffset = 0;  // pixels
    bool Orthogonal = true;
    int Rotation = 345;  // degrees
    int Tilt = 0;        // degrees
    int VertOffset = 0;  // pixels
    int Zoom = 100;      // percent
  };

  TComponent* FPanel;
  std::function<void()> FRepaint;
  TData FData;
};

}  // namespace vex
