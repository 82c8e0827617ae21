// Scope guards for drawing state. A routine that changes the chart canvas' clip, text alignment,
// projection, pen or font for a few calls holds one of these, and the state comes back when the
// scope ends, also when a host's event handler throws from inside it: otherwise the canvas would
// stay clipped, centred or flat, and the next picture drawn on it would inherit that. TScopeExit is
// the general form, for undo steps that are not canvas state.
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

#include <vexplot/Vex4CExport.h>

#include "VexCanvas.h"

namespace vex {

namespace detail {

// How every guard below runs its undo step. On the normal path an undo step that fails reports its
// error as a direct call would. While an exception unwinds the scope, that first error is the one
// the caller gets and the undo step's own is dropped: a second exception in flight would end the
// process.
class VEX4C_EXPORT TUndoOnExit {
 public:
  TUndoOnExit(const TUndoOnExit&) = delete;
  TUndoOnExit& operator=(const TUndoOnExit&) = delete;

 protected:
  TUndoOnExit() = default;
  ~TUndoOnExit() = default;
  template <class F>
  void Undo(F&& Step) const {
    if (std::uncaught_exceptions() > FUncaught) {
      try {
        Step();
      } catch (...) {
      }
    } else {
      Step();
    }
  }

 private:
  int FUncaught = std::uncaught_exceptions();
};

}  // namespace detail

// Runs Action when the scope ends, however it ends.
template <class F>
class [[nodiscard]] TScopeExit : detail::TUndoOnExit {
 public:
  explicit TScopeExit(F Action) : FAction(std::move(Action)) {}
  ~TScopeExit() noexcept(false) {
    if (FArmed) Undo(FAction);
  }
  // Runs the action now rather than at the end of the scope (and only now).
  void Run() {
    if (std::exchange(FArmed, false)) FAction();
  }
  // Ends the guard without running the action: for steps that undo only a failure.
  void Release() { FArmed = false; }

 private:
  F FAction;
  bool FArmed = true;
};

// Clips the chart canvas to a box of the plot (from depth Z0 to Z1) for the scope; with Enabled
// false it leaves the clip alone. The chart draws unclipped between such scopes, so the scope ends
// by removing the clip.
class [[nodiscard]] TClipGuard : detail::TUndoOnExit {
 public:
  TClipGuard(TCanvas3D& Canvas, const TRect& Box, int Z0, int Z1, bool Enabled = true)
      : FCanvas(Enabled ? &Canvas : nullptr) {
    if (FCanvas) FCanvas->ClipToBox(Box, Z0, Z1);
  }
  ~TClipGuard() noexcept(false) {
    if (FCanvas) Undo([this] { FCanvas->RemoveClip(); });
  }

 private:
  TCanvas3D* FCanvas;  // null: nothing was clipped
};

// Sets the text alignment for the scope and puts the one from before back at its end.
class [[nodiscard]] TTextAlignGuard : detail::TUndoOnExit {
 public:
  TTextAlignGuard(TVexCanvas& Canvas, unsigned Align) : FCanvas(Canvas), FSaved(Canvas.GetTextAlign()) {
    Canvas.SetTextAlign(Align);
  }
  ~TTextAlignGuard() noexcept(false) {
    Undo([this] { FCanvas.SetTextAlign(FSaved); });
  }

 private:
  TVexCanvas& FCanvas;
  unsigned FSaved;
};

// Draws flat (no projection) for the scope: titles and legend are laid on the picture, not in depth.
class [[nodiscard]] TSuspend3DGuard : detail::TUndoOnExit {
 public:
  explicit TSuspend3DGuard(TCanvas3D& Canvas) : FCanvas(Canvas) { Canvas.Suspend3D(); }
  ~TSuspend3DGuard() noexcept(false) {
    Undo([this] { FCanvas.Resume3D(); });
  }

 private:
  TCanvas3D& FCanvas;
};

// Keeps the attributes of a pen, brush or font and puts them back when the scope ends; the scope
// may change them freely meanwhile.
template <class TObj>
class [[nodiscard]] TAttributesGuard : detail::TUndoOnExit {
 public:
  using TData = std::decay_t<decltype(std::declval<const TObj&>().Data())>;
  explicit TAttributesGuard(TObj& Object) : FObject(Object), FSaved(Object.Data()) {}
  ~TAttributesGuard() noexcept(false) {
    Undo([this] { FObject.SetData(FSaved); });
  }
  const TData& Saved() const { return FSaved; }

 private:
  TObj& FObject;
  TData FSaved;
};

using TPenGuard = TAttributesGuard<TPen>;
using TFontGuard = TAttributesGuard<TFont>;

}  // namespace vex
