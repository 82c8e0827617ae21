#include "engine/ValueArray.h"

namespace vex {

void TValueArray::Grow(size_t Needed) {
  if (Needed < FSize) throw std::bad_alloc();  // the count wrapped around
  size_t Next = FCapacity < 16 ? 16 : FCapacity + FCapacity / 2;
  Reallocate(Next < Needed ? Needed : Next);
}

void TValueArray::Reallocate(size_t N) {
  if (N > SIZE_MAX / sizeof(double)) throw std::bad_alloc();
  auto* P = static_cast<double*>(std::realloc(FData, N * sizeof(double)));
  if (!P) throw std::bad_alloc();
  FData = P;
  FCapacity = N;
}

}  // namespace vex
