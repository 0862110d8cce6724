// The texts of the show: the phrase pairs, the closing respects list and the title phrases.
// The nicknames and the number are invented for this show.
#include "texts.h"

namespace zimbrel {

namespace {

const char* const Phrases[PhraseCount] = {
    "DEMO NOT FOUND", "42", "GAMES KILL DEMOSCENE", "MY LOOZER DEMO",
    "318604275", "NULL  ", "ZERO  ", "QWERTY ",
};

}  // namespace

const char* Phrase(int32_t entry) { return Phrases[entry - 1]; }

const char* const Respects[RespectCount] = {
    "RESPECTS      ",
    "",
    "GLIMBOR ",   // entries 2 and 3 are the same
    "GLIMBOR ",
    "TREXAL",
    "KWOMPIX",
    "ZURDLE  ",
    "FENNOK7",
    "BRAXUL  ",
    "OPLIMAN",
    "MUXTRO ",
    "QUELV9",
    "DRISKAN ",
    "PELMOTH",
    "VOSHKEL ",
    "NIBLORT",
    "YARVEN  ",
    "KEEP IT GLOW",
    "KEEP IT GLOW  ",
};

}  // namespace zimbrel
