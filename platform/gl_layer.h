// Where the platform meets the OpenGL ES build's fixed-function layer: the context profile to
// ask SDL for, and the layer context kept beside each GL context. On desktop GL they do nothing.
#pragma once

#include <SDL.h>

#ifdef DEMOS_GLES
#include "fixedgl/fixedgl.h"
#else
struct FixedContext;
inline FixedContext* FixedGlCreate(void* (*)(const char*)) { return nullptr; }
inline void FixedGlMakeCurrent(FixedContext*) {}
inline void FixedGlDestroy(FixedContext*) {}
inline void FixedGlFlush() {}
#endif

// Before the GL library is loaded: the ES build asks for an OpenGL ES 2 context (SDL then
// loads the ES library and binds EGL's ES API); the desktop build keeps SDL's default.
inline void RequestLayerContextProfile() {
#ifdef DEMOS_GLES
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#endif
}

// Framebuffer objects are core in OpenGL ES 2; desktop GL offers them by extension.
inline bool LayerHasCoreFramebuffers() {
#ifdef DEMOS_GLES
  return true;
#else
  return false;
#endif
}
