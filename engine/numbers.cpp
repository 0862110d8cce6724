// Small helpers the scenes share: integer-to-text formatting and the degree conversion.
// Both are pure functions with no GL or platform dependency.
#include "numbers.h"

namespace engine {

IntText FormatInt(int32_t value) {
  // Widen first so that the most negative value still has a magnitude to print.
  int64_t wide = value;
  uint64_t magnitude = wide < 0 ? static_cast<uint64_t>(-wide) : static_cast<uint64_t>(wide);
  char reversed[10];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  IntText text{};
  int at = 0;
  if (wide < 0) text.Chars[at++] = '-';
  while (count > 0) text.Chars[at++] = reversed[--count];
  text.Chars[at] = '\0';
  return text;
}

long double DegreesToRadians(long double x) { return x * 0.017453292519943295769L; }

}  // namespace engine
