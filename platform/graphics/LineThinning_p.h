// Private to the platform layer: thinning one-pixel polylines column by column, and collecting
// consecutive LineTo calls into one polyline. The device canvases and the metafile canvas share it,
// so a line collected for the screen, a vector document or a metafile is thinned by the same rule.
#pragma once

#include <span>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Types.h"

namespace vex::lines {

// Whether drawing a pixel twice in this mode leaves it as drawing it once: the modes whose result
// does not depend on what is below, and OR and AND. Only for these can a polyline be thinned to
// the pixels it covers.
inline bool Idempotent(TPenMode Mode) {
  switch (Mode) {
    case pmBlack:
    case pmWhite:
    case pmCopy:
    case pmNotCopy:
    case pmMerge:
    case pmMask:
      return true;
    default:
      return false;
  }
}

// Whether the last vertex of a run Dev[First..Last] within one column is drawn by the segments of
// the run: it is when some earlier segment starts on its row and moves, or crosses its row.
inline bool LastRowDrawn(const std::vector<TPoint>& Dev, size_t First, size_t Last) {
  const int Row = Dev[Last].Y;
  for (size_t k = First; k < Last; ++k) {
    int A = Dev[k].Y, B = Dev[k + 1].Y;
    if ((A == Row && B != A) || (A < Row && Row < B) || (B < Row && Row < A)) return true;
  }
  return false;
}

// Thinned runs keep at most this many points: entry, the two extremes and exit.
constexpr size_t kReducedRun = 4;

// Replaces every run of consecutive device points in one pixel column by at most four: entry,
// the two extremes and exit. The segments of such a run are vertical, without their end points;
// together they cover every row between the extremes except, possibly, the exit row, and the
// thinned run covers the same. The exit row matters only for the polyline's last run, since
// otherwise the segment out of the column starts there; for that run the order of the extremes is
// chosen so the exit row is drawn exactly when it was. Segments between columns keep their end
// points and so their pixels.
inline void ReduceColumns(std::vector<TPoint>& Dev) {
  const size_t N = Dev.size();
  size_t Out = 0;
  for (size_t First = 0; First < N;) {
    const int X = Dev[First].X;
    size_t Last = First, LoAt = First, HiAt = First;
    while (Last + 1 < N && Dev[Last + 1].X == X) {
      ++Last;
      if (Dev[Last].Y < Dev[LoAt].Y) LoAt = Last;
      if (Dev[Last].Y > Dev[HiAt].Y) HiAt = Last;
    }
    if (Last - First < kReducedRun) {
      for (size_t k = First; k <= Last; ++k) Dev[Out++] = Dev[k];
    } else {
      const int Entry = Dev[First].Y, Exit = Dev[Last].Y, Lo = Dev[LoAt].Y, Hi = Dev[HiAt].Y;
      bool LoFirst = LoAt < HiAt;
      if (Last == N - 1 && Lo != Hi) {
        // Going to the exit's extreme first draws its row; reaching it last leaves it out.
        bool Drawn = LastRowDrawn(Dev, First, Last);
        if (Exit == Lo)
          LoFirst = Drawn;
        else if (Exit == Hi)
          LoFirst = !Drawn;
      }
      Dev[Out++] = {X, Entry};
      Dev[Out++] = {X, LoFirst ? Lo : Hi};
      Dev[Out++] = {X, LoFirst ? Hi : Lo};
      Dev[Out++] = {X, Exit};
    }
    First = Last + 1;
  }
  Dev.resize(Out);
}

// One run of ReduceColumns built point by point, for lines that arrive one point at a time: the
// first points while the run is short, else entry, extremes (and which came first) and exit, and
// whether the run's own segments draw the exit row. EmitTo gives what ReduceColumns makes of the
// run; Final for the run that ends the polyline.
class TColumnRun {
 public:
  bool Empty() const { return FCount == 0; }
  int X() const { return FX; }
  TPoint Back() const { return {FX, FExit}; }
  void Start(TPoint P) {
    FX = P.X;
    FCount = 1;
    FFirst[0] = P;
    FEntry = FLo = FHi = FExit = P.Y;
    FLoAt = FHiAt = 0;
    FExitDrawn = false;
  }
  // The next point of the run, in the same column.
  void Add(int Y) {
    // The segments so far draw every row between the extremes except perhaps the exit row (the
    // line passes every such row, and leaves each one it stops on but the last); the new segment
    // ends at Y, which it leaves out.
    FExitDrawn = Y >= FLo && Y <= FHi && (Y != FExit || FExitDrawn);
    if (FCount < static_cast<int>(kReducedRun)) FFirst[FCount] = {FX, Y};
    if (Y < FLo) {
      FLo = Y;
      FLoAt = FCount;
    }
    if (Y > FHi) {
      FHi = Y;
      FHiAt = FCount;
    }
    FExit = Y;
    ++FCount;
  }
  void EmitTo(std::vector<TPoint>& Out, bool Final) const {
    if (FCount <= static_cast<int>(kReducedRun)) {
      Out.insert(Out.end(), FFirst, FFirst + FCount);
      return;
    }
    bool LoFirst = FLoAt < FHiAt;
    if (Final && FLo != FHi) {
      // Going to the exit's extreme first draws its row; reaching it last leaves it out.
      if (FExit == FLo)
        LoFirst = FExitDrawn;
      else if (FExit == FHi)
        LoFirst = !FExitDrawn;
    }
    Out.push_back({FX, FEntry});
    Out.push_back({FX, LoFirst ? FLo : FHi});
    Out.push_back({FX, LoFirst ? FHi : FLo});
    Out.push_back({FX, FExit});
  }

 private:
  int FX = 0, FCount = 0;
  TPoint FFirst[kReducedRun];
  int FEntry = 0, FLo = 0, FHi = 0, FExit = 0;  // rows
  int FLoAt = 0, FHiAt = 0;                     // where in the run each extreme is first reached
  bool FExitDrawn = false;
};

// Consecutive LineTo calls with one pen, held back as one polyline. With thinning on, every pixel
// column the line has left is reduced at once (ReduceColumns), so a million points take the room of
// a few per column; the open column waits in its run until the line leaves it or is taken. The
// points are in whatever units the owner collects in (device pixels for the device canvases,
// logical units of an unscaled mapping for the metafile canvas).
class TLineCollector {
 public:
  bool Pending() const { return FPending; }
  const TPenData& Pen() const { return FPen; }
  bool Thinning() const { return FThin; }
  TPoint Back() const { return FThin ? FRun.Back() : FPoints.back(); }
  // Whether a line from A drawn with Pen continues the one held back.
  bool Continues(TPoint A, const TPenData& Pen) const { return FPending && Back() == A && FPen == Pen; }
  // Starts holding a polyline at A; whatever was held before is dropped (take it first).
  void Start(TPoint A, const TPenData& Pen, bool Thin) {
    FPending = true;
    FPen = Pen;
    FThin = Thin;
    FPoints.clear();
    if (FThin)
      FRun.Start(A);
    else
      FPoints.push_back(A);
  }
  void Add(TPoint B) {
    if (!FThin) {
      FPoints.push_back(B);
    } else if (B.X == FRun.X()) {
      FRun.Add(B.Y);
    } else {
      FRun.EmitTo(FPoints, false);
      FRun.Start(B);
    }
  }
  // Add for each point, each mapped by Map first.
  template <class MapFn>
  void AddAll(std::span<const TPoint> Points, MapFn&& Map) {
    if (!FThin) {
      for (TPoint P : Points) FPoints.push_back(Map(P));
      return;
    }
    // The open run works on a copy, so that its state stays in registers over the whole call.
    TColumnRun Run = FRun;
    for (TPoint P : Points) {
      P = Map(P);
      if (P.X == Run.X()) {
        Run.Add(P.Y);
      } else {
        Run.EmitTo(FPoints, false);
        Run.Start(P);
      }
    }
    FRun = Run;
  }
  // The polyline held, its open column thinned as the line's last; nothing is held afterwards. The
  // points stay valid until the next Start.
  std::vector<TPoint>& Finish() {
    if (FPending && FThin) FRun.EmitTo(FPoints, true);
    FPending = false;
    return FPoints;
  }

 private:
  bool FPending = false;
  bool FThin = false;
  TPenData FPen;
  std::vector<TPoint> FPoints;
  TColumnRun FRun;
};

}  // namespace vex::lines
