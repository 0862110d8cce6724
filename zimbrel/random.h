// The program's one pseudo-random generator: integer draws in [0, n) and real draws in [0, 1).
// Seeded from the performance counter; a test may put a source of its own in its place.
#pragma once
#include <cstdint>

namespace zimbrel {

// The 32 bits behind one draw; range is n for Random(n) and 0 for a real draw.
using RandomSource = uint32_t (*)(int32_t range);

// Where every draw takes its bits: SeededBits unless a test swapped in its own.
extern RandomSource RandomBits;

uint32_t SeededBits(int32_t range);

// Restarts the seeded sequence from the low 32 bits of the performance counter.
void SeedRandom();

int32_t Random(int32_t n);  // uniform over 0 .. n - 1; 0 for n below 1
float RandomReal();         // uniform in [0, 1): the r of the scenes

}  // namespace zimbrel
