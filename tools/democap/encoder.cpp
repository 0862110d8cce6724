// The ffmpeg processes behind a video recording: their command lines with fixed settings, the
// pipe the frames go through (descriptor 3 in ffmpeg) and the waits for their ends.
#include "encoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int VideoInputFd = 3;
// Above the descriptor the child gets, so that the dup onto it is never a dup onto itself.
constexpr int FirstPipeFd = 10;
// A frame of 1024 x 768 is 3 MB; big pipes let ffmpeg take it in a few reads.
constexpr int PipeBytes = 1 << 20;

// The whole command line. Everything that could differ between two runs is fixed: the
// bit-exact flags keep version strings and random identifiers out of the file, and the
// encoders' thread counts are set, since x264's output depends on its thread count.
std::vector<std::string> Arguments(const EncoderSettings& settings) {
  const std::string size = std::to_string(settings.Width) + "x" + std::to_string(settings.Height);
  const bool h264 = settings.H264Crf >= 0;
  const bool resize = settings.OutWidth != settings.Width || settings.OutHeight != settings.Height;
  const bool smaller = settings.OutWidth <= settings.Width && settings.OutHeight <= settings.Height;
  // The frames arrive bottom row first; vflip only turns the row order round, with no copy.
  std::string filters = "vflip";
  if (resize || h264) {
    filters += ",scale=";
    if (resize)
      filters += std::to_string(settings.OutWidth) + ":" + std::to_string(settings.OutHeight) +
                 ":flags=" + (smaller ? "area" : "bicubic") + ":";
    // H.264 in BT.709 limited range, said in the file, as players assume at this size.
    filters += h264 ? "out_color_matrix=bt709:out_range=tv,format=yuv420p" : "";
    if (filters.back() == ':') filters.pop_back();
  }
  std::vector<std::string> args = {
      "ffmpeg", "-hide_banner", "-nostdin", "-nostats", "-loglevel", "error", "-y", "-filter_threads", "1",
      "-f", "rawvideo", "-pix_fmt", "bgr0", "-video_size", size, "-framerate", std::to_string(settings.FramesPerSecond),
      "-i", "pipe:" + std::to_string(VideoInputFd), "-vf", filters};
  if (h264) {
    args.insert(args.end(), {"-c:v", "libx264", "-preset", "veryfast", "-crf", std::to_string(settings.H264Crf),
                             "-threads", "2", "-colorspace", "bt709", "-color_primaries", "bt709",
                             "-color_trc", "bt709", "-color_range", "tv"});
  } else {
    args.insert(args.end(), {"-c:v", "ffv1", "-level", "3", "-slices", "4", "-threads", "2"});
  }
  args.insert(args.end(), {"-fflags", "+bitexact", "-flags:v", "+bitexact", "-map_metadata", "-1", "-f", "matroska",
                           settings.Path});
  return args;
}

std::vector<std::string> JoinArguments(const char* videoPath, const char* soundPath, const char* outPath) {
  return {"ffmpeg", "-hide_banner", "-nostdin", "-nostats", "-loglevel", "error", "-y",
          "-i", videoPath, "-f", "s16le", "-ar", "44100", "-ac", "2", "-i", soundPath,
          "-map", "0:v", "-map", "1:a", "-c:v", "copy", "-c:a", "flac",
          "-fflags", "+bitexact", "-flags:a", "+bitexact", "-map_metadata", "-1", "-f", "matroska", outPath};
}

// The pipe's write end stays with democap; the read end goes to ffmpeg as descriptor 3.
bool MakePipe(int* readEnd, int* writeEnd) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  *readEnd = fcntl(fds[0], F_DUPFD_CLOEXEC, FirstPipeFd);
  *writeEnd = fcntl(fds[1], F_DUPFD_CLOEXEC, FirstPipeFd);
  close(fds[0]);
  close(fds[1]);
  fcntl(*writeEnd, F_SETPIPE_SZ, PipeBytes);
  return *readEnd >= 0 && *writeEnd >= 0;
}

// Starts ffmpeg with the arguments, pipeRead (when not -1) as its descriptor 3, nothing on
// its standard input and output, and its standard error (errors only) shared with democap.
pid_t Spawn(const std::vector<std::string>& args, int pipeRead) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (pipeRead >= 0) posix_spawn_file_actions_adddup2(&actions, pipeRead, VideoInputFd);
  // ffmpeg starts with no signal held back and broken pipes fatal again, whatever democap does.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, "ffmpeg", &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error == 0) return pid;
  std::fprintf(stderr, "democap: cannot start ffmpeg: %s\n", std::strerror(error));
  return 0;
}

bool Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ClosePipe(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

}  // namespace

bool EncoderAvailable() {
  const char* path = std::getenv("PATH");
  std::string directories = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= directories.size()) {
    size_t end = directories.find(':', start);
    if (end == std::string::npos) end = directories.size();
    std::string directory = directories.substr(start, end - start);
    if (directory.empty()) directory = ".";
    if (access((directory + "/ffmpeg").c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

bool EncoderStart(const EncoderSettings& settings, Encoder* encoder) {
  int pipeRead = -1;
  if (!MakePipe(&pipeRead, &encoder->VideoFd)) {
    std::fprintf(stderr, "democap: cannot make a pipe for ffmpeg: %s\n", std::strerror(errno));
    return false;
  }
  encoder->Pid = Spawn(Arguments(settings), pipeRead);
  close(pipeRead);
  if (encoder->Pid == 0) ClosePipe(&encoder->VideoFd);
  return encoder->Pid != 0;
}

bool EncoderWriteFrame(Encoder* encoder, const uint8_t* pixels, size_t size) {
  const auto start = std::chrono::steady_clock::now();
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(encoder->VideoFd, pixels + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  encoder->WriteSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return true;
}

bool EncoderFinish(Encoder* encoder) {
  ClosePipe(&encoder->VideoFd);
  const bool ok = Wait(encoder->Pid);
  encoder->Pid = 0;
  return ok;
}

void EncoderAbort(Encoder* encoder) {
  ClosePipe(&encoder->VideoFd);
  if (encoder->Pid <= 0) return;
  kill(encoder->Pid, SIGKILL);
  Wait(encoder->Pid);
  encoder->Pid = 0;
}

bool EncoderJoin(const char* videoPath, const char* soundPath, const char* outPath, Encoder* encoder) {
  encoder->Pid = Spawn(JoinArguments(videoPath, soundPath, outPath), -1);
  return encoder->Pid != 0;
}

double EncoderProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
