// The recording's output files: temporary names beside the final one, the result renamed
// when complete, and all of them removed by a watcher thread if the run is interrupted.
#include "output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

// The result and at most two parts (video and sound).
constexpr int MaxFiles = 3;

// Guards the names and the encoder against the watcher, which removes them on an interrupt.
std::mutex guard;
std::string finalPath;
std::string temporaryPaths[MaxFiles];
int fileCount = 0;
pid_t encoderPid = 0;

sigset_t Interrupts() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
  return set;
}

// The interrupts are held back in every thread (each inherits the mask of the main thread,
// which sets it before the show starts any) and taken here alone: the encoder goes first,
// so that it cannot make a file again, then the files, then the process, by the signal.
void Watch() {
  const sigset_t set = Interrupts();
  int signal = 0;
  sigwait(&set, &signal);
  guard.lock();
  if (encoderPid > 0 && kill(encoderPid, SIGKILL) == 0) waitpid(encoderPid, nullptr, 0);
  for (int i = 0; i < fileCount; ++i) unlink(temporaryPaths[i].c_str());
  ::signal(signal, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  raise(signal);
}

bool Create(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    std::fprintf(stderr, "democap: cannot write %s: %s\n", finalPath.c_str(), std::strerror(errno));
    return false;
  }
  close(fd);
  temporaryPaths[fileCount++] = path;
  return true;
}

void RemoveAll(int from) {
  for (int i = from; i < fileCount; ++i) unlink(temporaryPaths[i].c_str());
  fileCount = from;
}

}  // namespace

bool OutputFileBegin(const char* path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    std::fprintf(stderr, "democap: cannot write %s: it is a directory\n", path);
    return false;
  }
  const sigset_t set = Interrupts();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(Watch).detach();
  std::lock_guard<std::mutex> lock(guard);
  finalPath = path;
  fileCount = 0;
  return Create(finalPath + ".part");
}

const std::string& OutputFileTemporaryPath() { return temporaryPaths[0]; }

const std::string& OutputFileScratch(const char* part) {
  static const std::string none;
  std::lock_guard<std::mutex> lock(guard);
  if (fileCount >= MaxFiles || !Create(finalPath + "." + part + ".part")) return none;
  return temporaryPaths[fileCount - 1];
}

void OutputFileHoldInterrupts(bool hold) {
  if (hold) {
    guard.lock();
  } else {
    guard.unlock();
  }
}

void OutputFileSetEncoder(pid_t pid) { encoderPid = pid; }

bool OutputFileCommit() {
  std::lock_guard<std::mutex> lock(guard);
  const bool renamed = std::rename(temporaryPaths[0].c_str(), finalPath.c_str()) == 0;
  if (!renamed) std::fprintf(stderr, "democap: cannot write %s: %s\n", finalPath.c_str(), std::strerror(errno));
  RemoveAll(renamed ? 1 : 0);
  return renamed;
}

void OutputFileDiscard() {
  std::lock_guard<std::mutex> lock(guard);
  RemoveAll(0);
}
