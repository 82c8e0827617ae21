#include "engine/ValueArray.h"

#include <sys/mman.h>

#include <cstdint>

namespace vex {

namespace {

// Blocks of at least this many bytes are backed by 2 MiB pages where the system allows it: a
// series of millions of points then takes one page fault per 2 MiB instead of one per 4 KiB,
// which is most of the time it takes to fill fresh memory (loading a chart file, for one).
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kHugeBlock = 4 * kHugePage;

void AdviseHugePages(void* P, size_t Bytes) {
#ifdef MADV_HUGEPAGE
  if (Bytes < kHugeBlock) return;
  // Only the whole 2 MiB pages inside the block: the advice needs aligned ranges.
  const uintptr_t Begin = (reinterpret_cast<uintptr_t>(P) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t End = (reinterpret_cast<uintptr_t>(P) + Bytes) & ~(kHugePage - 1);
  // Advice only: where it is refused the block works as it is.
  if (End > Begin) (void)::madvise(reinterpret_cast<void*>(Begin), End - Begin, MADV_HUGEPAGE);
#else
  (void)P;
  (void)Bytes;
#endif
}

}  // namespace

void TValueArray::Grow(size_t Needed) {
  if (Needed < FSize) throw std::bad_alloc();  // the count wrapped around
  size_t Next = FCapacity < 16 ? 16 : FCapacity + FCapacity / 2;
  Reallocate(Next < Needed ? Needed : Next);
}

void TValueArray::Reallocate(size_t N) {
  if (N > SIZE_MAX / sizeof(double)) throw std::bad_alloc();
  auto* P = static_cast<double*>(std::realloc(FData, N * sizeof(double)));
  if (!P) throw std::bad_alloc();
  AdviseHugePages(P, N * sizeof(double));
  FData = P;
  FCapacity = N;
}

}  // namespace vex
