// A chart canvas that draws as usual and also writes down each drawing operation a series asks of
// it, with its arguments and the pen and brush in force, so that tests can check the geometry a
// series produces. Operations that other operations use inside are recorded only at the outside.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "canvas/VexCanvas.h"

namespace vex::test {

// Lets a test draw on a working canvas and then read back, call by call, what was asked of it.
// Each override opens a TScope before it forwards to the base class; the scope's constructor
// appends a TSpyCall to Calls unless another override is still running, and its destructor leaves
// the nesting level again. The shared counter FDepth is what hides the calls a base method makes
// back into these overrides. A test draws, then reads the list through Of or Ops, which return
// copies in call order; Reset empties it between drawings.
struct TSpyCall {
  std::string Op;
  // Follows the parameter list, with bools as 0 or 1, points and rectangles flattened to
  // coordinates, and values kept in Reals left out. The order differs between shapes: Cube gives
  // Left, Right, Top, Bottom, while Pyramid gives Left, Top, Right, Bottom after its Vertical
  // flag.
  std::vector<int> Args;
  // Stays empty except for PieSlice3D and FillGradient, which fill it just after the record is
  // pushed.
  std::vector<double> Reals;  // angles of pie slices
  // These four defaults are repeated in TScope's constructor, so a change here must be made there
  // too. They remain in the record when the canvas has no pen or no brush.
  TColor PenColor = clBlack;
  bool PenVisible = true;
  TColor BrushColor = clWhite;
  TBrushStyle BrushStyle = bsSolid;
};

class TSpyCanvas3D : public TVexCanvas3D {
 public:
  std::vector<TSpyCall> Calls;
  // Turning this off stops new records, but drawing and the nesting count go on. Turned on in the
  // middle of an outer operation, it records nothing until that operation has ended, because
  // FDepth is still above 0.
  bool Recording = true;

  void Reset() { Calls.clear(); }
  // Compares the whole name, so "Line" does not find "LineAtDepth". A name that was not recorded
  // gives an empty list, and the copies outlive a later Reset.
  std::vector<TSpyCall> Of(const std::string& Op) const {
    std::vector<TSpyCall> R;
    for (const TSpyCall& C : Calls)
      if (C.Op == Op) R.push_back(C);
    return R;
  }
  std::vector<std::string> Ops() const {
    std::vector<std::string> R;
    for (const TSpyCall& C : Calls) R.push_back(C.Op);
    return R;
  }

  // 2D
  void SetPixel(int X, int Y, TColor Color) override {
    TScope S(*this, "SetPixel", {X, Y, static_cast<int>(Color)});
    // The class name in front is needed: a plain SetPixel would dispatch to this override again
    // and recurse without end. The same holds for the other overrides.
    TVexCanvas3D::SetPixel(X, Y, Color);
  }
  void Ellipse(int X1, int Y1, int X2, int Y2) override {
    TScope S(*this, "Ellipse", {X1, Y1, X2, Y2});
    TVexCanvas3D::Ellipse(X1, Y1, X2, Y2);
  }
  void LineTo(int X, int Y) override {
    TScope S(*this, "LineTo", {X, Y});
    TVexCanvas3D::LineTo(X, Y);
  }
  void MoveTo(int X, int Y) override {
    TScope S(*this, "MoveTo", {X, Y});
    TVexCanvas3D::MoveTo(X, Y);
  }
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override {
    TScope S(*this, "Pie", {X1, Y1, X2, Y2, X3, Y3, X4, Y4});
    TVexCanvas3D::Pie(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  }
  using TVexCanvas3D::Rectangle;
  // Declaring this override hides whatever other Rectangle overloads the base has; the
  // using-declaration keeps them callable. Polygon needs the same.
  void Rectangle(int X1, int Y1, int X2, int Y2) override {
    TScope S(*this, "Rectangle", {X1, Y1, X2, Y2});
    TVexCanvas3D::Rectangle(X1, Y1, X2, Y2);
  }
  void HorizLine2D(int X0, int X1, int Y) override {
    TScope S(*this, "HorizLine2D", {X0, X1, Y});
    TVexCanvas3D::HorizLine2D(X0, X1, Y);
  }
  void VertLine2D(int X, int Y0, int Y1) override {
    TScope S(*this, "VertLine2D", {X, Y0, Y1});
    TVexCanvas3D::VertLine2D(X, Y0, Y1);
  }
  void Line(int X0, int Y0, int X1, int Y1) override {
    TScope S(*this, "Line", {X0, Y0, X1, Y1});
    TVexCanvas3D::Line(X0, Y0, X1, Y1);
  }
  using TVexCanvas3D::Polygon;
  void Polygon(std::span<const TPoint> Points, int LastIndex) override {
    std::vector<int> A;
    // LastIndex is inclusive, so Points must hold at least LastIndex + 1 entries: with 2, three
    // points are read and Args gets six numbers, X before Y. With -1 Args stays empty.
    for (int I = 0; I <= LastIndex; ++I) {
      A.push_back(Points[static_cast<size_t>(I)].X);
      A.push_back(Points[static_cast<size_t>(I)].Y);
    }
    TScope S(*this, "Polygon", std::move(A));
    TVexCanvas3D::Polygon(Points, LastIndex);
  }
  void FillRect(const TRect& R) override {
    TScope S(*this, "FillRect", {R.Left, R.Top, R.Right, R.Bottom});
    TVexCanvas3D::FillRect(R);
  }

  // 3D
  void Pixel3D(int X, int Y, int Z, TColor Color) override {
    TScope S(*this, "Pixel3D", {X, Y, Z, static_cast<int>(Color)});
    TVexCanvas3D::Pixel3D(X, Y, Z, Color);
  }
  void Cube(int Left, int Right, int Top, int Bottom, int Z0, int Z1, bool DarkSides) override {
    TScope S(*this, "Cube", {Left, Right, Top, Bottom, Z0, Z1, DarkSides});
    TVexCanvas3D::Cube(Left, Right, Top, Bottom, Z0, Z1, DarkSides);
  }
  void HorizLineAtDepth(int Left, int Right, int Y, int Z) override {
    TScope S(*this, "HorizLineAtDepth", {Left, Right, Y, Z});
    TVexCanvas3D::HorizLineAtDepth(Left, Right, Y, Z);
  }
  void VertLineAtDepth(int X, int Top, int Bottom, int Z) override {
    TScope S(*this, "VertLineAtDepth", {X, Top, Bottom, Z});
    TVexCanvas3D::VertLineAtDepth(X, Top, Bottom, Z);
  }
  void EllipseAtDepth(int X1, int Y1, int X2, int Y2, int Z) override {
    TScope S(*this, "EllipseAtDepth", {X1, Y1, X2, Y2, Z});
    TVexCanvas3D::EllipseAtDepth(X1, Y1, X2, Y2, Z);
  }
  void LineAtDepth(int X0, int Y0, int X1, int Y1, int Z) override {
    TScope S(*this, "LineAtDepth", {X0, Y0, X1, Y1, Z});
    TVexCanvas3D::LineAtDepth(X0, Y0, X1, Y1, Z);
  }
  void MoveTo3D(int X, int Y, int Z) override {
    TScope S(*this, "MoveTo3D", {X, Y, Z});
    TVexCanvas3D::MoveTo3D(X, Y, Z);
  }
  void LineTo3D(int X, int Y, int Z) override {
    TScope S(*this, "LineTo3D", {X, Y, Z});
    TVexCanvas3D::LineTo3D(X, Y, Z);
  }
  void PieSlice3D(int XCentre, int YCentre, int XRadius, int YRadius, int Z0, int Z1, double StartAngle,
                  double EndAngle, bool DarkSides, bool DrawSides) override {
    TScope S(*this, "PieSlice3D", {XCentre, YCentre, XRadius, YRadius, Z0, Z1, DarkSides, DrawSides});
    // Only when the scope has recorded this call is Calls.back() its record; otherwise it would be
    // an earlier one, or nothing at all in an empty list. The angles go to Reals because Args
    // holds whole numbers.
    if (S.Outer) Calls.back().Reals = {StartAngle, EndAngle};
    TVexCanvas3D::PieSlice3D(XCentre, YCentre, XRadius, YRadius, Z0, Z1, StartAngle, EndAngle, DarkSides,
                             DrawSides);
  }
  void DepthPlane(TPoint A, TPoint B, int Z0, int Z1) override {
    TScope S(*this, "DepthPlane", {A.X, A.Y, B.X, B.Y, Z0, Z1});
    TVexCanvas3D::DepthPlane(A, B, Z0, Z1);
  }
  void QuadAtDepth(TPoint P1, TPoint P2, TPoint P3, TPoint P4, int Z) override {
    TScope S(*this, "QuadAtDepth", {P1.X, P1.Y, P2.X, P2.Y, P3.X, P3.Y, P4.X, P4.Y, Z});
    TVexCanvas3D::QuadAtDepth(P1, P2, P3, P4, Z);
  }
  void QuadAcrossDepth(TPoint P1, TPoint P2, TPoint P3, TPoint P4, int Z0, int Z1) override {
    TScope S(*this, "QuadAcrossDepth", {P1.X, P1.Y, P2.X, P2.Y, P3.X, P3.Y, P4.X, P4.Y, Z0, Z1});
    TVexCanvas3D::QuadAcrossDepth(P1, P2, P3, P4, Z0, Z1);
  }
  void Pyramid(bool Vertical, int Left, int Top, int Right, int Bottom, int Z0, int Z1,
               bool DarkSides) override {
    TScope S(*this, "Pyramid", {Vertical, Left, Top, Right, Bottom, Z0, Z1, DarkSides});
    TVexCanvas3D::Pyramid(Vertical, Left, Top, Right, Bottom, Z0, Z1, DarkSides);
  }
  void RectAtDepth(const TRect& R, int Z) override {
    TScope S(*this, "RectAtDepth", {R.Left, R.Top, R.Right, R.Bottom, Z});
    TVexCanvas3D::RectAtDepth(R, Z);
  }
  void HorizFace(int Left, int Y, int Right, int Z0, int Z1) override {
    TScope S(*this, "HorizFace", {Left, Y, Right, Z0, Z1});
    TVexCanvas3D::HorizFace(Left, Y, Right, Z0, Z1);
  }
  void SideFace(int X, int Top, int Bottom, int Z0, int Z1) override {
    TScope S(*this, "SideFace", {X, Top, Bottom, Z0, Z1});
    TVexCanvas3D::SideFace(X, Top, Bottom, Z0, Z1);
  }
  void Cylinder(bool Vertical, int Left, int Top, int Right, int Bottom, int Z0, int Z1,
                bool DarkCover) override {
    TScope S(*this, "Cylinder", {Vertical, Left, Top, Right, Bottom, Z0, Z1, DarkCover});
    TVexCanvas3D::Cylinder(Vertical, Left, Top, Right, Bottom, Z0, Z1, DarkCover);
  }
  void Arrow(bool Filled, TPoint From, TPoint To, int HeadWidth, int HeadLength, int Z) override {
    TScope S(*this, "Arrow", {Filled, From.X, From.Y, To.X, To.Y, HeadWidth, HeadLength, Z});
    TVexCanvas3D::Arrow(Filled, From, To, HeadWidth, HeadLength, Z);
  }
  // Args: the rectangle, then the direction; Reals: the two colours.
  void FillGradient(const TRect& R, TColor A, TGradientDirection Direction, TColor B) override {
    TScope S(*this, "FillGradient", {R.Left, R.Top, R.Right, R.Bottom, Direction});
    if (S.Outer) Calls.back().Reals = {static_cast<double>(A), static_cast<double>(B)};
    TVexCanvas3D::FillGradient(R, A, Direction, B);
  }
  void TriangleAtDepth(TPoint P1, TPoint P2, TPoint P3, int Z) override {
    TScope S(*this, "TriangleAtDepth", {P1.X, P1.Y, P2.X, P2.Y, P3.X, P3.Y, Z});
    TVexCanvas3D::TriangleAtDepth(P1, P2, P3, Z);
  }

 private:
  // How many overrides are running inside one another; 0 means the next call comes from outside.
  int FDepth = 0;
  // Records the call when it is the outermost one, and keeps the calls made inside it out.
  struct TScope {
    TSpyCanvas3D& C;
    bool Outer;
    TScope(TSpyCanvas3D& AC, const char* Op, std::vector<int> Args)
        : C(AC), Outer(AC.FDepth == 0 && AC.Recording) {
      if (Outer) {
        // The braces fill the members by position, so this list must follow the declaration order
        // of TSpyCall.
        TSpyCall Call{Op, std::move(Args), {}, clBlack, true, clWhite, bsSolid};
        // Pen and brush are read before the base method runs, so the record shows what the caller
        // had set even if the drawing changes them.
        if (C.Pen()) {
          Call.PenColor = C.Pen()->Color();
          Call.PenVisible = C.Pen()->Style() != psClear;
        }
        if (C.Brush()) {
          Call.BrushColor = C.Brush()->Color();
          Call.BrushStyle = C.Brush()->Style();
        }
        C.Calls.push_back(std::move(Call));
      }
      // Counts unrecorded calls too, because the destructor decrements without a condition. If a
      // Cube takes the count from 0 to 1 and calls Polygon inside, Polygon sees 1, records
      // nothing, and the count goes to 2 and back to 0 as both return.
      ++C.FDepth;
    }
    // Runs also when the base method throws, so a failed drawing does not make later calls look
    // nested.
    ~TScope() { --C.FDepth; }
    // A copied scope would decrement FDepth a second time.
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;
  };
};

}  // namespace vex::test
