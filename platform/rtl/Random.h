// A small reproducible pseudo-random generator with process-wide state, for sample data and
// anything else that must give the same sequence again for the same seed.
#pragma once

#include <cstdint>

#include <vexplot/Vex4CExport.h>

namespace vex {

// The generator is the 32-bit linear congruential generator
//   Seed := Seed * 134775813 + 1  (mod 2^32)
// and each call below advances it exactly once, then reads the new seed:
//   Random(Range) = (uint64(Seed) * Range) >> 32, in 0 .. Range - 1
//   Random()      = Seed / 2^32, in [0, 1)
// Taking the high bits keeps the poor low bits of an LCG out of the result. The seed starts at 0,
// so a program that never calls Randomize gets the same numbers on every run. Not for
// cryptography, and not synchronised: threads that share it must serialise their calls.
VEX4C_EXPORT uint32_t& RandSeed();

// 0 when Range <= 0; the generator still advances, so the numbers that follow do not depend on the
// ranges asked before.
VEX4C_EXPORT int Random(int Range);
VEX4C_EXPORT double Random();

// Seeds the generator from the clock.
VEX4C_EXPORT void Randomize();

}  // namespace vex
