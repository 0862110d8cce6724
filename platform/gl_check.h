// The checking build's watch on GL errors: a debug context that names the call behind each
// error, and a look at the error flag after every presented frame.
#pragma once

#include <cstdio>
#include <cstdlib>

// Whether this build checks: the sanitizer build defines DEMOS_GL_CHECK for every file.
// Elsewhere the calls below cost nothing.
#ifdef DEMOS_GL_CHECK
constexpr bool GlChecking = true;
#else
constexpr bool GlChecking = false;
#endif

// The exit status of a run the check ends, on a GL error here or on a call the fixed-function
// layer does not offer (fixedgl/context.cpp): a test or a script tells it from a crash or from
// a program's own failure.
constexpr int GlCheckExitStatus = 3;

// Ends the run with that status once the line that names the cause is on standard error.
[[noreturn]] inline void GlCheckEndRun() {
  std::fflush(stderr);
  std::_Exit(GlCheckExitStatus);
}

// Asks for a debug context; before the window and context are made. Main thread.
void GlCheckRequestDebugContext();

// Installs the message callback on the current context. Main thread.
void GlCheckWatchContext();

// At each swap, before the frame is presented: a GL error raised while it was drawn ends the
// run (GlCheckEndRun) with one line that names the error and the call that raised it.
// Main thread.
void GlCheckFrame();
