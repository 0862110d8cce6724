// What the platform calls to run the fixed-function layer on an OpenGL ES context: one layer
// context per GL context, made current with it and destroyed before it.
#pragma once

struct FixedContext;

// Loads the ES entry points (once) and makes a layer context for the GL context current now,
// and makes it current; null when the ES calls or the programs are missing.
FixedContext* FixedGlCreate(void* (*loader)(const char* name));

// After the GL context was made current, or with null when none is.
void FixedGlMakeCurrent(FixedContext* context);

// With its GL context current: frees the buffers, programs and atlas.
void FixedGlDestroy(FixedContext* context);

// Draws what the current layer context has gathered, before the platform changes the frame
// buffer under it (binding, blitting or reading it).
void FixedGlFlush();
