// What the platform calls to run the fixed-function layer on an OpenGL ES context: one layer
// context per GL context, made current with it and destroyed before it.
#pragma once

struct FixedContext;

// Loads the ES entry points (once) and makes a layer context for the GL context current now,
// and makes it current; null, said on standard error, when an ES entry point is missing. No
// shader program is built here: each variant is built when a draw first needs it, and one the
// driver refuses is named on standard error and its draws are skipped.
FixedContext* FixedGlCreate(void* (*loader)(const char* name));

// After the GL context was made current, or with null when none is.
void FixedGlMakeCurrent(FixedContext* context);

// With its GL context current: frees the buffers, programs and atlas.
void FixedGlDestroy(FixedContext* context);

// Draws what the current layer context has gathered, before the platform changes the frame
// buffer under it (binding, blitting or reading it).
void FixedGlFlush();
