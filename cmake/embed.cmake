# Writes INPUT (its first LIMIT bytes, when given) as a C++ byte array named SYMBOL with its size
# SYMBOL_size into OUTPUT. Run at build time: cmake -DINPUT= -DOUTPUT= -DSYMBOL= -P embed.cmake
if(DEFINED LIMIT)
  file(READ ${INPUT} hex LIMIT ${LIMIT} HEX)
else()
  file(READ ${INPUT} hex HEX)
endif()
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Forty bytes a line keeps the generated file readable in an editor.
string(REGEX REPLACE "((0x..,){40})" "\\1\n" bytes "${bytes}")
if(size EQUAL 0)
  set(bytes "0")
endif()
file(WRITE ${OUTPUT}.tmp
"// Generated from ${INPUT}.
#include <cstdint>
extern const uint8_t ${SYMBOL}[];
extern const uint32_t ${SYMBOL}_size;
alignas(16) const uint8_t ${SYMBOL}[] = {
${bytes}};
const uint32_t ${SYMBOL}_size = ${size};
")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
