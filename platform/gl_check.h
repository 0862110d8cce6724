// The checking build's watch on GL errors: a debug context that names the call behind each
// error, and a look at the error flag after every presented frame.
#pragma once

// Whether this build checks (the sanitizer build, DEMOS_GL_CHECK); elsewhere the two calls
// below cost nothing.
bool GlCheckOn();

// Asks for a debug context; before the window and context are made. Main thread.
void GlCheckRequestDebugContext();

// Installs the message callback on the current context. Main thread.
void GlCheckWatchContext();

// At each swap, before the frame is presented: a GL error raised while it was drawn ends the
// process with status 3 and one line that names the error and the call that raised it.
// Main thread.
void GlCheckFrame();
