// Contiguous storage of doubles that grows in place where it can. Large blocks are grown with
// realloc, which remaps the pages of a block the C library has mapped instead of copying them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>

#include <vexplot/Vex4CExport.h>

namespace vex {

class VEX4C_EXPORT TValueArray {
 public:
  TValueArray() = default;
  ~TValueArray() { std::free(FData); }
  TValueArray(const TValueArray&) = delete;
  TValueArray& operator=(const TValueArray&) = delete;

  size_t size() const { return FSize; }
  size_t capacity() const { return FCapacity; }
  bool empty() const { return FSize == 0; }
  double* data() { return FData; }
  const double* data() const { return FData; }
  double& operator[](size_t I) { return FData[I]; }
  double operator[](size_t I) const { return FData[I]; }
  double back() const { return FData[FSize - 1]; }
  const double* begin() const { return FData; }
  const double* end() const { return FData + FSize; }
  std::span<const double> span() const { return {FData, FSize}; }

  void push_back(double V) {
    if (FSize == FCapacity) Grow(FSize + 1);
    FData[FSize++] = V;
  }
  // N values copied from P at the end.
  void append(const double* P, size_t N) {
    if (N == 0) return;
    if (N > FCapacity - FSize) Grow(FSize + N);
    std::memcpy(FData + FSize, P, N * sizeof(double));
    FSize += N;
  }
  // Keeps the first N values (N <= size()).
  void truncate(size_t N) { FSize = N; }
  void insert(size_t At, double V) {
    if (FSize == FCapacity) Grow(FSize + 1);
    std::memmove(FData + At + 1, FData + At, (FSize - At) * sizeof(double));
    FData[At] = V;
    ++FSize;
  }
  void erase(size_t At) {
    std::memmove(FData + At, FData + At + 1, (FSize - At - 1) * sizeof(double));
    --FSize;
  }
  void clear() { FSize = 0; }
  void reserve(size_t N) {
    if (N > FCapacity) Reallocate(N);
  }
  // Gives back the storage beyond N values (and everything when N is 0).
  void shrink_to(size_t N) {
    if (N < FSize) N = FSize;
    if (N == 0) {
      std::free(FData);
      FData = nullptr;
      FCapacity = 0;
    } else if (N < FCapacity) {
      Reallocate(N);
    }
  }

 private:
  // Out of line: the appends that inline this class stay small.
  void Grow(size_t Needed);
  void Reallocate(size_t N);

  double* FData = nullptr;
  size_t FSize = 0;
  size_t FCapacity = 0;
};

}  // namespace vex
