// Small helpers the scenes share: integer-to-text formatting and the degree conversion.
// Both are pure functions with no GL or platform dependency.
#pragma once
#include <cstdint>

namespace engine {

// A formatted integer held by value, so that the per-frame readout allocates nothing.
struct IntText {
  char Chars[12];  // at most "-2147483648" and the terminating zero
};

// Decimal digits, a leading "-" for negative values, no padding.
IntText FormatInt(int32_t value);

// x * pi / 180 in extended precision.
long double DegreesToRadians(long double x);

}  // namespace engine
