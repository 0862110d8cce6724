// The OpenGL ES 2 entry points, looked up once through the loader the platform hands over
// (SDL's, which asks EGL or the ES library itself, never the layer's own names).
#include "fixedgl/es.h"

EsCalls es{};

bool EsLoad(void* (*loader)(const char* name)) {
  bool complete = true;
#define FIXEDGL_ES_LOAD(type, name, symbol)                    \
  es.name = reinterpret_cast<type>(loader(symbol));           \
  complete = complete && es.name != nullptr;
  FIXEDGL_ES_CALLS(FIXEDGL_ES_LOAD)
#undef FIXEDGL_ES_LOAD
  return complete;
}
