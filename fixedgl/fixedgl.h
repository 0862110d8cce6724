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

// Keeps the colour buffer's alpha at one for the rest of the current layer context's life: its
// alpha is cleared to one now, no colour mask writes it again, and a copy of the frame buffer
// into an RGB texture takes the frame buffer's alpha along (one, so the texels sample the same).
// For a program that asked for no alpha on a frame buffer that has one: a browser copies an RGBA
// frame buffer into an RGBA texture directly, but into an RGB one on a slow converting path.
// Call it right after FixedGlCreate, before anything is drawn.
void FixedGlKeepAlphaAtOne();

// Draws what the current layer context has gathered, before the platform changes the frame
// buffer under it (binding, blitting or reading it).
void FixedGlFlush();
