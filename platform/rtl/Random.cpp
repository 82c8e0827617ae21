#include "platform/rtl/Random.h"

#include <chrono>

namespace vex {

namespace {

constexpr uint32_t kMultiplier = 134775813u;

uint32_t NextSeed() {
  uint32_t& Seed = RandSeed();
  Seed = Seed * kMultiplier + 1u;
  return Seed;
}

}  // namespace

uint32_t& RandSeed() {
  static uint32_t Seed = 0;
  return Seed;
}

int Random(int Range) {
  const uint64_t Seed = NextSeed();
  if (Range <= 0) return 0;
  return static_cast<int>((Seed * static_cast<uint64_t>(Range)) >> 32);
}

double Random() {
  return NextSeed() / 4294967296.0;
}

void Randomize() {
  const auto Ticks = std::chrono::system_clock::now().time_since_epoch().count();
  // Fold the high half in, so that the seed depends on the whole clock reading and not only on its
  // low 32 bits, which repeat every few seconds.
  const uint64_t T = static_cast<uint64_t>(Ticks);
  RandSeed() = static_cast<uint32_t>(T ^ (T >> 32));
}

}  // namespace vex
