// The program's one pseudo-random generator: a 64-bit counter stirred into 32 output bits
// (splitmix64), so a seed from the virtual clock repeats a capture exactly.
#include "random.h"

#include "platform/clock.h"

namespace zimbrel {

RandomSource RandomBits = SeededBits;

namespace {

uint64_t State = 0;

}  // namespace

uint32_t SeededBits(int32_t) {
  State += 0x9E3779B97F4A7C15ull;
  uint64_t z = State;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

void SeedRandom() { State = static_cast<uint32_t>(ClockCounter()); }

int32_t Random(int32_t n) {
  if (n < 1) return 0;
  // The bits scaled onto 0 .. n - 1; the bias is below n / 2^32.
  return static_cast<int32_t>((static_cast<uint64_t>(RandomBits(n)) * static_cast<uint32_t>(n)) >> 32);
}

float RandomReal() {
  // 24 bits fill a float's mantissa exactly, so the largest value stays below 1.
  return static_cast<float>(RandomBits(0) >> 8) * (1.0f / 16777216.0f);
}

}  // namespace zimbrel
