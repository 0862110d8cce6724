// A quiet terminal: start-up details only when DEMOS_VERBOSE=1 asks for them, and the system
// libraries' own messages kept off standard error while the platform probes the system.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/internal.h"

bool VerboseOn() {
  static const bool on = [] {
    const char* value = std::getenv("DEMOS_VERBOSE");
    return value && std::strcmp(value, "1") == 0;
  }();
  return on;
}

QuietStandardError::QuietStandardError() {
  if (VerboseOn()) return;
  const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (sink < 0) return;
  std::fflush(stderr);
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ >= 0) dup2(sink, STDERR_FILENO);
  close(sink);
}

QuietStandardError::~QuietStandardError() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}
