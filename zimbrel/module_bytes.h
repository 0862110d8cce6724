// The music module built into the program: the build writes its bytes as EmbeddedModule with
// EmbeddedModule_size beside it (whatever XM file ZIMBREL_MODULE names).
#pragma once
#include <cstdint>

#include "player/music.h"

namespace zimbrel {

// The module byte the readout shows at an index; 0 past the end.
inline uint8_t ModuleByte(int32_t index) {
  return index >= 0 && static_cast<uint32_t>(index) < EmbeddedModule_size ? EmbeddedModule[index] : 0;
}

}  // namespace zimbrel
