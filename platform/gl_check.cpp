// GL errors in the checking build: the driver's debug messages say which call raised an error
// ("GL_INVALID_ENUM in glEnable(...)"), the error flag says that one was raised this frame.
#include "platform/gl_check.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

// The GL_KHR_debug entry points and names this file needs; GL 1.1 headers do not carry them.
using DebugCallback = void (*)(unsigned source, unsigned type, unsigned id, unsigned severity,
                               int length, const char* message, const void* user);
using DebugMessageCallback = void (*)(DebugCallback callback, const void* user);
constexpr GLenum DebugOutput = 0x92E0;
constexpr GLenum DebugOutputSynchronous = 0x8242;
constexpr GLenum DebugTypeError = 0x824C;

// The first error message since the last frame was checked: the call that raised the flag.
char FirstError[512];

void OnDebugMessage(unsigned, unsigned type, unsigned, unsigned, int, const char* message, const void*) {
  if (type == DebugTypeError && FirstError[0] == '\0') std::snprintf(FirstError, sizeof FirstError, "%s", message);
}

const char* ErrorName(GLenum error) {
  switch (error) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "GL error";
  }
}

}  // namespace

void GlCheckRequestDebugContext() {
  if (GlChecking) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
}

void GlCheckWatchContext() {
  if (!GlChecking) return;
  auto install = reinterpret_cast<DebugMessageCallback>(SDL_GL_GetProcAddress("glDebugMessageCallback"));
  if (!install) return;  // no debug output: the flag alone still fails the run, unnamed
  glEnable(DebugOutput);
  glEnable(DebugOutputSynchronous);
  install(OnDebugMessage, nullptr);
}

void GlCheckFrame() {
  if (!GlChecking) return;
  static long long frame = 0;
  ++frame;
  GLenum error = glGetError();
  if (error == GL_NO_ERROR) {
    FirstError[0] = '\0';
    return;
  }
  std::fprintf(stderr, "platform: %s in frame %lld: %s\n", ErrorName(error), frame,
               FirstError[0] ? FirstError : "(the driver named no call)");
  GlCheckEndRun();
}
