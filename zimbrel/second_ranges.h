// Stretches of the timeline in whole seconds, inclusive at both ends, and the look-ups over
// the tables of them that the timeline and the updates are written as.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>

namespace zimbrel {

struct SecondRange {
  int32_t First, Last;
};

// From a second to the end of the show.
constexpr int32_t LastSecond = std::numeric_limits<int32_t>::max();

constexpr bool InRange(int32_t s, SecondRange range) { return s >= range.First && s <= range.Last; }

template <size_t N>
constexpr bool InRanges(int32_t s, const SecondRange (&ranges)[N]) {
  for (const SecondRange& range : ranges)
    if (InRange(s, range)) return true;
  return false;
}

}  // namespace zimbrel
