// The framebuffer-object entry point types the platform loads by name; over OpenGL ES they are
// core, and the ES 3 header under GL/gl.h already carries them.
#pragma once

#include <GL/gl.h>
