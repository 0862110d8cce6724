// The files a recording writes: made under temporary names beside the final one, the result
// renamed only when complete, so a failure or an interrupt never leaves half a file behind.
#pragma once
#include <sys/types.h>

#include <string>

// Creates (empty) the temporary file for path and arranges that an interrupt, termination or
// hang-up removes the temporary files and stops the encoder: from here on those signals are
// taken by a thread of their own. False, with one line on standard error, when it cannot be
// written. Main thread, before the show starts any thread.
bool OutputFileBegin(const char* path);

// The temporary name the result is written under.
const std::string& OutputFileTemporaryPath();

// A further temporary file beside the result for one part of it, removed with the rest:
// path.PART.part. Its name; empty (with a line said) when it cannot be made.
const std::string& OutputFileScratch(const char* part);

// Holds interrupts back (true) until released (false): around starting an encoder and handing
// its process over, so that an interrupt comes either before it exists or once it is known.
void OutputFileHoldInterrupts(bool hold);

// The encoder process, killed on an interrupt; 0 for none. Between OutputFileHoldInterrupts.
void OutputFileSetEncoder(pid_t pid);

// Moves the finished result to its name and removes the scratch files; false (and all of
// them removed) when that fails.
bool OutputFileCommit();

// Removes the temporary files.
void OutputFileDiscard();
