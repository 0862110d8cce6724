// The texts of the show: the phrase pairs, the closing respects list and the title phrases.
// Trailing spaces are part of a text: each moves its line 3 cells.
#pragma once
#include <cstdint>

namespace zimbrel {

constexpr int32_t PhraseCount = 8;
constexpr int32_t RespectCount = 19;

// Phrase entry 1 .. 8.
const char* Phrase(int32_t entry);

// Respects entry 0 .. 18: the heading, an empty entry, fifteen nicknames, the closing phrase twice.
extern const char* const Respects[RespectCount];

}  // namespace zimbrel
