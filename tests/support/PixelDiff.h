// Compares two pictures of one size pixel by pixel.
#pragma once

#include "platform/graphics/Bitmap.h"

namespace vex::test {

// How many pixels of A and B differ; both must have the same size.
inline int DifferingPixels(const TBitmap& A, const TBitmap& B) {
  int N = 0;
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X) N += A.Pixel(X, Y) != B.Pixel(X, Y);
  return N;
}

}  // namespace vex::test
