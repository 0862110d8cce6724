# Writes INPUT as a C++ byte array named SYMBOL with its size SYMBOL_size into OUTPUT.
# Run at build time by demos_add_resources: cmake -DINPUT= -DOUTPUT= -DSYMBOL= -P embed.cmake
file(READ ${INPUT} hex HEX)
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
