// xmplay: plays XM modules one after another on the sound device, through the same device ring
// and mixing thread as the shows, under one status line redrawn in place; keys steer it.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "player/render.h"
#include "tools/common/module_file.h"
#include "tools/common/toolkit.h"

namespace {

const char Usage[] =
    "usage: xmplay [--loop] FILE.xm...\n"
    "Plays the modules one after another on the sound device. A song ends when its order list\n"
    "wraps (--loop: never). Keys: q quits, n next, p previous, space pauses and resumes.\n"
    "The status line shows the title, order/row and time being heard, the channels and the\n"
    "mixing thread's share of one core.\n"
    "Exit status: 0 played, 1 no sound device or nothing could be played, 2 usage.\n";

// What the listener asked for while a song played.
enum class Next { Following, Previous, Quit };

std::atomic<bool> Interrupted{false};  // set from the signal handler, read by the play loop

void OnSignal(int) { Interrupted = true; }

// Keys arrive one at a time without Enter or echo while a terminal is the input; the settings
// found at start come back at exit.
struct Terminal {
  bool raw = false;
  termios saved{};
};

Terminal KeyInput;

void TerminalRaw() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &KeyInput.saved) != 0) return;
  termios raw = KeyInput.saved;
  raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  KeyInput.raw = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

void TerminalRestore() {
  if (KeyInput.raw) tcsetattr(STDIN_FILENO, TCSANOW, &KeyInput.saved);
}

bool KeysOpen = true;  // false once standard input has ended: no more keys to wait for

// The next key, or 0 when none came within the wait.
char WaitKey(int milliseconds) {
  if (!KeysOpen) {
    usleep(useconds_t(milliseconds) * 1000);
    return 0;
  }
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, milliseconds) <= 0) return 0;
  char key = 0;
  if (read(STDIN_FILENO, &key, 1) != 1) KeysOpen = false;
  return key;
}

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The mixing thread's CPU time against the wall clock, over the last second or so.
struct LoadMeter {
  clockid_t threadClock{};
  bool usable = false;
  double lastCpu = 0, lastWall = 0;
  double share = 0;  // percent of one core

  void Start() {
    usable = pthread_getcpuclockid(MixingThread.native_handle(), &threadClock) == 0;
    lastCpu = usable ? Seconds(threadClock) : 0;
    lastWall = Seconds(CLOCK_MONOTONIC);
  }

  void Update() {
    double wall = Seconds(CLOCK_MONOTONIC);
    if (!usable || wall - lastWall < 1.0) return;
    double cpu = Seconds(threadClock);
    share = 100.0 * (cpu - lastCpu) / (wall - lastWall);
    lastCpu = cpu;
    lastWall = wall;
  }
};

// The module's title from its header (20 bytes after the signature), else the file's name.
std::string TitleOf(const std::vector<uint8_t>& bytes, const std::string& file) {
  std::string title;
  for (size_t i = 17; i < 37 && i < bytes.size() && bytes[i]; ++i) title += char(bytes[i] >= 32 ? bytes[i] : ' ');
  while (!title.empty() && title.back() == ' ') title.pop_back();
  return title.empty() ? std::filesystem::path(file).filename().string() : title;
}

void ShowStatus(const std::string& title, const Song* song, const LoadMeter& meter, bool paused) {
  int32_t ms = GetTime(song);
  std::printf("\r\033[K%s  order %d/%d row %02d  %d:%02d.%d  %d ch  mixing %.2f%% of a core%s", title.c_str(),
              GetOrder(song), song->SongLength, GetRow(song), ms / 60000, ms / 1000 % 60, ms / 100 % 10,
              song->NumChannels, meter.share, paused ? "  [paused]" : "");
  std::fflush(stdout);
}

// SongPlay with standard error held back: the platform's own notice of a missing device speaks
// of a show playing on without sound, where xmplay says its one line and ends.
bool PlayQuietly(Song* song) {
  std::fflush(stderr);
  int saved = dup(STDERR_FILENO);
  int null = open("/dev/null", O_WRONLY);
  if (null >= 0) dup2(null, STDERR_FILENO);
  bool playing = SongPlay(song);
  if (saved >= 0) dup2(saved, STDERR_FILENO);
  if (saved >= 0) close(saved);
  if (null >= 0) close(null);
  return playing;
}

// Plays the loaded song until it wraps (unless looping), a key moves on, or a signal comes.
Next PlaySong(Song* song, const std::string& title, bool loop) {
  LoadMeter meter;
  meter.Start();
  bool paused = false;
  ShowStatus(title, song, meter, paused);
  for (;;) {
    char key = WaitKey(100);
    if (key == 'q' || Interrupted) return Next::Quit;
    if (key == 'n') return Next::Following;
    if (key == 'p') return Next::Previous;
    if (key == ' ') {
      paused = !paused;
      paused ? SongPause(song) : SongResume(song);
    }
    meter.Update();
    ShowStatus(title, song, meter, paused);
    if (!loop && GetOrderWraps(song) > 0) return Next::Following;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  bool loop = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(Usage, stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--loop")) {
      loop = true;
      continue;
    }
    if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::fprintf(stderr, "xmplay: unknown option %s\n", argv[i]);
      return 2;
    }
    files.push_back(argv[i]);
  }
  if (files.empty()) {
    std::fputs(Usage, stderr);
    return 2;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  TerminalRaw();
  int status = 1;  // until a song plays
  Next next = Next::Following;
  for (size_t index = 0; index < files.size() && next != Next::Quit;) {
    const std::string& file = files[index];
    std::vector<uint8_t> bytes;
    Song* song = LoadModuleFile("xmplay", file, bytes);
    if (!song) {
      // Going back past a refused first module turns round rather than stopping.
      if (next == Next::Previous && index == 0) next = Next::Following;
      index = next == Next::Previous ? index - 1 : index + 1;
      continue;
    }
    if (!PlayQuietly(song)) {
      SongFree(song);
      TerminalRestore();
      std::fprintf(stderr, "xmplay: no sound device could be opened\n");
      return 1;
    }
    status = 0;
    next = PlaySong(song, TitleOf(bytes, file), loop);
    SongFree(song);
    std::printf("\n");
    if (next == Next::Previous) {
      index = index > 0 ? index - 1 : 0;
    } else {
      ++index;
    }
  }
  TerminalRestore();
  return status;
}
