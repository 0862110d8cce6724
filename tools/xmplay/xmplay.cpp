// xmplay: plays XM modules one after another on the sound device, through the same device ring
// and mixing thread as the shows, under a status line redrawn in place; keys steer it.
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "player/listen.h"
#include "player/render.h"
#include "tools/common/module_file.h"
#include "tools/common/toolkit.h"
#include "tools/xmplay/keys.h"
#include "tools/xmplay/screen.h"

namespace {

const char Usage[] =
    "usage: xmplay [--loop] [--meters] FILE.xm...\n"
    "       xmplay --info FILE.xm...\n"
    "Plays the modules one after another on the sound device. Before each song a header gives\n"
    "the file, title, tracker, channels, patterns, instruments and length: the time until the\n"
    "order list wraps (a song that loops back on itself: its first pass). A song ends there\n"
    "(--loop: never). The status line shows the time heard and the length around a progress\n"
    "bar, the order and row, the volume, the muted channels, and the mixing thread's share of\n"
    "one core (mixing); --meters adds a level bar per channel: the loudest value it sent to the\n"
    "mix in the 20 ms being heard, on a decibel scale down to -48 dB.\n"
    "--info prints the header and the instrument and sample names, one a line, and exits.\n"
    "Keys: q quits, n next song, p previous, space pauses and resumes, left and right arrows\n"
    "seek 10 s back and on, up and down go to the previous and next order, + and - change the\n"
    "volume in steps of 5% (0 to 200%), 1..9 and 0 mute and unmute channels 1..10. A seek lands\n"
    "on the start of the row playing at that time, as the song would have reached it. The volume\n"
    "carries over to the next song, the mutes do not.\n"
    "On a terminal the status is redrawn in place; elsewhere it comes as plain lines, every 10 s\n"
    "and at each change.\n"
    "Exit status: 0 played, 1 no sound device or nothing could be played, 2 usage.\n";

constexpr int32_t SeekMs = 10000;
constexpr int VolumeStep = 5;
constexpr int32_t PlainLineMs = 10000;  // plain status lines, when not on a terminal
// Keys pressed in quick succession build on the target just asked for, which the heard
// position reaches only some 50 ms later.
constexpr double RepeatWindow = 0.5;

// What the listener asked for while a song played.
enum class Next { Following, Previous, Quit };

std::atomic<bool> Interrupted{false};  // set from the signal handler, read by the play loop

void OnSignal(int) { Interrupted = true; }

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

int32_t LengthMs(Song* song) {
  const int64_t frames = SongLengthFrames(song);
  return frames < 0 ? -1 : FramesToMs(frames);
}

// One song on the device: its length, what the keys asked for, and how the screen shows it.
struct Playing {
  Song* song = nullptr;
  int32_t lengthMs = -1;
  bool meters = false;
  bool paused = false;
  LoadMeter load;
  Display display;
  int32_t seekTarget = 0;  // the last time or order asked for, and when
  int orderTarget = 0;
  double seekAt = -1, orderAt = -1;
  int32_t nextPlainLine = PlainLineMs;
  double logChangeAt = -1;  // when to log the last change as a plain line, once it is heard
};

PlayState StateOf(const Playing& p) {
  PlayState state;
  state.TimeMs = GetTime(p.song);
  state.LengthMs = p.lengthMs;
  state.Order = GetOrder(p.song);
  state.Orders = p.song->SongLength;
  state.Row = GetRow(p.song);
  state.Volume = OutputVolumePercent();
  state.Channels = p.song->NumChannels;
  state.Mutes = MutedChannelMask();
  state.Load = p.load.share;
  state.Paused = p.paused;
  return state;
}

void Show(Playing& p) {
  PlayState state = StateOf(p);
  std::vector<std::string> lines{StatusLine(state, p.display.Width)};
  if (p.meters) {
    uint16_t levels[MaxChannels];
    GetChannelLevels(levels);
    std::vector<std::string> meters = MeterLines(levels, state.Channels, state.Mutes, p.display.Width, p.display.Height);
    lines.insert(lines.end(), meters.begin(), meters.end());
  }
  Draw(p.display, lines);
  const bool changed = p.logChangeAt >= 0 && Seconds(CLOCK_MONOTONIC) >= p.logChangeAt;
  if (state.TimeMs >= p.nextPlainLine || changed) {
    Log(p.display, lines[0]);
    p.nextPlainLine = (state.TimeMs / PlainLineMs + 1) * PlainLineMs;
    p.logChangeAt = -1;
  }
}

// Where the status is not redrawn in place, a change the listener made gets a plain line once
// it is heard: the mixing thread takes it some 50 ms after the key.
constexpr double ChangeHeardAfter = 0.1;
void LogChange(Playing& p) { p.logChangeAt = Seconds(CLOCK_MONOTONIC) + ChangeHeardAfter; }

void SeekBy(Playing& p, int32_t ms) {
  const double now = Seconds(CLOCK_MONOTONIC);
  const int32_t from = now - p.seekAt < RepeatWindow ? p.seekTarget : GetTime(p.song);
  p.seekTarget = std::max(from + ms, 0);
  p.seekAt = now;
  SongSeek(p.song, p.seekTarget);
}

void MoveOrder(Playing& p, int by) {
  const double now = Seconds(CLOCK_MONOTONIC);
  const int from = now - p.orderAt < RepeatWindow ? p.orderTarget : GetOrder(p.song);
  p.orderTarget = std::clamp(from + by, 0, int(p.song->SongLength));
  p.orderAt = now;
  SongSeekOrder(p.song, p.orderTarget);
}

// Carries out one key; true when it ends the song, with what comes next.
bool Obey(Playing& p, const KeyPress& key, Next& next) {
  switch (key.What) {
    case Command::Quit: next = Next::Quit; return true;
    case Command::Next: next = Next::Following; return true;
    case Command::Previous: next = Next::Previous; return true;
    case Command::Pause:
      p.paused = !p.paused;
      p.paused ? SongPause(p.song) : SongResume(p.song);
      break;
    case Command::SeekBack: SeekBy(p, -SeekMs); break;
    case Command::SeekForward: SeekBy(p, SeekMs); break;
    case Command::OrderBack: MoveOrder(p, -1); break;
    case Command::OrderForward: MoveOrder(p, 1); break;
    case Command::VolumeUp: SetOutputVolume(OutputVolumePercent() + VolumeStep); break;
    case Command::VolumeDown: SetOutputVolume(OutputVolumePercent() - VolumeStep); break;
    case Command::Mute:
      if (key.Channel >= p.song->NumChannels) return false;
      SetMutedChannels(MutedChannelMask() ^ (uint32_t(1) << key.Channel));
      break;
    case Command::None: return false;
  }
  LogChange(p);
  return false;
}

// Plays the loaded song until it wraps (unless looping), a key moves on, or a signal comes.
Next PlaySong(Song* song, int32_t lengthMs, bool loop, bool meters) {
  Playing p;
  p.song = song;
  p.lengthMs = lengthMs;
  p.meters = meters;
  p.display = OpenDisplay();
  p.load.Start();
  Next next = Next::Following;
  for (;;) {
    Show(p);
    KeyPress key = WaitKey(50);
    if (Interrupted) {
      next = Next::Quit;
      break;
    }
    if (Obey(p, key, next)) break;
    p.load.Update();
    if (!loop && GetOrderWraps(song) > 0) break;
  }
  Show(p);
  Log(p.display, StatusLine(StateOf(p), p.display.Width));
  Finish(p.display);
  return next;
}

// --info: the header and the names of each module; 1 when any could not be read or loaded.
int PrintInfo(const std::vector<std::string>& files) {
  int status = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    std::vector<uint8_t> bytes;
    Song* song = LoadModuleFile("xmplay", files[i], bytes);
    if (!song) {
      status = 1;
      continue;
    }
    if (i > 0) std::printf("\n");
    PrintHeader(stdout, FactsOf(*song, files[i], LengthMs(song)));
    PrintNames(stdout, *song);
    SongFree(song);
  }
  return status;
}

int PlayAll(const std::vector<std::string>& files, bool loop, bool meters) {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGHUP, OnSignal);
  KeysRaw();
  SetChannelMeters(meters);
  int status = 1;  // until a song plays
  Next next = Next::Following;
  for (size_t index = 0; index < files.size() && next != Next::Quit && !Interrupted;) {
    const std::string& file = files[index];
    std::vector<uint8_t> bytes;
    Song* song = LoadModuleFile("xmplay", file, bytes);
    if (!song) {
      // Going back past a refused first module turns round rather than stopping.
      if (next == Next::Previous && index == 0) next = Next::Following;
      index = next == Next::Previous ? index - 1 : index + 1;
      continue;
    }
    const int32_t lengthMs = LengthMs(song);
    PrintHeader(stdout, FactsOf(*song, file, lengthMs));
    std::fflush(stdout);
    SetMutedChannels(0);
    if (!PlayQuietly(song)) {
      SongFree(song);
      KeysRestore();
      std::fprintf(stderr, "xmplay: no sound device could be opened\n");
      return 1;
    }
    status = 0;
    next = PlaySong(song, lengthMs, loop, meters);
    SongFree(song);
    if (next == Next::Previous) {
      index = index > 0 ? index - 1 : 0;
    } else {
      ++index;
    }
  }
  KeysRestore();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  bool loop = false, meters = false, info = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(Usage, stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--loop")) {
      loop = true;
    } else if (!std::strcmp(argv[i], "--meters")) {
      meters = true;
    } else if (!std::strcmp(argv[i], "--info")) {
      info = true;
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::fprintf(stderr, "xmplay: unknown option %s\n", argv[i]);
      return 2;
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.empty()) {
    std::fputs(Usage, stderr);
    return 2;
  }
  return info ? PrintInfo(files) : PlayAll(files, loop, meters);
}
