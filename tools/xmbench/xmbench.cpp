// xmbench: renders modules offline and prints the real-time factor (seconds of music per second
// of CPU) of this player, and of libxmp and libopenmpt on the same modules where they are built in.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "player/render.h"
#include "tools/common/toolkit.h"

#ifdef XMBENCH_LIBXMP
#include <xmp.h>
#endif
#ifdef XMBENCH_OPENMPT
#include <libopenmpt/libopenmpt.h>
#endif

namespace {

const char Usage[] =
    "usage: xmbench [--seconds S] [--repeat N] [--no-peers] [MODULE.xm | DIRECTORY]...\n"
    "Renders S seconds (default 60) of each module at 44100 Hz stereo, with linear interpolation,\n"
    "and prints seconds of music per CPU second for this player and each peer library built in,\n"
    "and for a whole xmrender run beside it (start, load, render, write a WAV): by the clock, the\n"
    "time a user waits, and by the CPU time of all its threads.\n"
    "Each render runs N times (default 3) in interleaved rounds and the fastest counts, so a busy\n"
    "machine disturbs less.\n"
    "A directory stands for the .xm files in it. A file that cannot be read or is refused is named\n"
    "on standard error and the run ends with status 1.\n";

constexpr int Peers = 2;
const char* const PeerNames[Peers] = {"libxmp", "libopenmpt"};

// Seconds on the given clock: this thread's CPU time, or the monotonic time a user waits.
double ClockSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double CpuSeconds() { return ClockSeconds(CLOCK_THREAD_CPUTIME_ID); }

// Keeps the fastest of the rounds: best is negative until the first one that ran.
void KeepFastest(double& best, double run) {
  if (run >= 0) best = best < 0 ? run : std::min(best, run);
}

// Keeps the rendered samples alive so the compiler cannot drop the work.
volatile int64_t Checksum;

void Consume(const int16_t* samples, size_t count) {
  int64_t sum = 0;
  for (size_t i = 0; i < count; i += 97) sum += samples[i];
  Checksum = Checksum + sum;
}

// CPU seconds to render the frames with this player; negative when the module is refused.
double RenderOurs(const std::vector<uint8_t>& bytes, int64_t frames) {
  Song* song = SongLoadBytes(bytes.data(), uint32_t(bytes.size()));
  if (!song) return -1;
  RenderStart(song);
  double start = CpuSeconds();
  for (int64_t done = 0; done < frames; done += BlockLength) Consume(RenderBlock(), size_t(2 * BlockLength));
  double used = CpuSeconds() - start;
  SongFree(song);
  return used;
}

double RenderPeer(int peer, const std::vector<uint8_t>& bytes, int64_t frames) {
  std::vector<int16_t> buffer(2 * 1024);
  double used = -1;
#ifdef XMBENCH_LIBXMP
  if (peer == 0) {
    xmp_context context = xmp_create_context();
    if (xmp_load_module_from_memory(context, bytes.data(), long(bytes.size())) == 0) {
      xmp_start_player(context, MixRate, 0);
      xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
      double start = CpuSeconds();
      for (int64_t done = 0; done < frames; done += 1024) {
        xmp_play_buffer(context, buffer.data(), int(buffer.size() * 2), 0);
        Consume(buffer.data(), buffer.size());
      }
      used = CpuSeconds() - start;
      xmp_end_player(context);
      xmp_release_module(context);
    }
    xmp_free_context(context);
  }
#endif
#ifdef XMBENCH_OPENMPT
  if (peer == 1) {
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr);
    if (module) {
      openmpt_module_set_repeat_count(module, -1);
      openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2);
      double start = CpuSeconds();
      for (int64_t done = 0; done < frames; done += 1024) {
        openmpt_module_read_interleaved_stereo(module, MixRate, 1024, buffer.data());
        Consume(buffer.data(), buffer.size());
      }
      used = CpuSeconds() - start;
      openmpt_module_destroy(module);
    }
  }
#endif
  (void)peer;
  (void)bytes;
  (void)frames;
  return used;
}

// The xmrender beside this program, which the whole-run figure times; empty when there is none.
std::string XmrenderPath() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  std::filesystem::path tool = self.parent_path() / "xmrender";
  return !error && std::filesystem::exists(tool, error) ? tool.string() : std::string();
}

// One whole xmrender run writing a WAV of the given length: the time a user waits for it, and
// the CPU time (user and system, all its threads) it took.
struct WholeRun {
  double wall = -1;  // negative when it could not run or failed
  double cpu = -1;
};

WholeRun RunXmrender(const std::string& tool, const std::string& module, double seconds) {
  std::string output = (std::filesystem::temp_directory_path() / ("xmbench-" + std::to_string(getpid()) + ".wav")).string();
  std::string length = std::to_string(seconds);
  std::fflush(nullptr);  // or the child's streams would write this process's pending output again
  double start = ClockSeconds(CLOCK_MONOTONIC);
  pid_t child = fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execl(tool.c_str(), tool.c_str(), module.c_str(), output.c_str(), "--seconds", length.c_str(), nullptr);
    _exit(127);
  }
  if (child < 0) return {};
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return {};
  double wall = ClockSeconds(CLOCK_MONOTONIC) - start;
  std::remove(output.c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  return {wall, cpu};
}

// Renders per engine and module; the fastest counts.
int Repeats = 3;

// --no-peers: this player alone, in process (no peers, no xmrender runs), for profiling.
bool PeersWanted = true;

bool PeerBuiltIn(int peer) {
  if (!PeersWanted) return false;
#ifdef XMBENCH_LIBXMP
  if (peer == 0) return true;
#endif
#ifdef XMBENCH_OPENMPT
  if (peer == 1) return true;
#endif
  (void)peer;
  return false;
}

// False, with one line on standard error, for a directory that holds no module.
bool AddPath(const std::filesystem::path& path, std::vector<std::string>& files) {
  std::error_code error;
  if (!std::filesystem::is_directory(path, error)) {
    files.push_back(path.string());
    return true;
  }
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (ext == ".xm") found.push_back(entry.path().string());
  }
  std::sort(found.begin(), found.end());
  files.insert(files.end(), found.begin(), found.end());
  if (found.empty()) std::fprintf(stderr, "xmbench: %s: no .xm files in this directory\n", path.c_str());
  return !found.empty();
}

struct Totals {
  double music = 0;
  double ours = 0;
  WholeRun whole{0, 0};     // xmrender runs
  double musicWhole = 0;    // music of the modules xmrender ran
  double peers[Peers] = {};
  double musicWithPeer[Peers] = {};
  double oursWithPeer[Peers] = {};
};

// The module's name, its music, and this player's figures in process and in a whole run.
void PrintOurs(const char* name, double music, double ours, double wholeMusic, WholeRun whole) {
  std::printf("%-28s %8.1f %10.1f", name, music, music / ours);
  if (whole.wall > 0) {
    std::printf(" %10.1f %8.1f", wholeMusic / whole.wall, wholeMusic / whole.cpu);
  } else {
    std::printf(" %10s %8s", "-", "-");
  }
}

void PrintRow(const char* name, double music, double ours, WholeRun whole, const double* peers) {
  PrintOurs(name, music, ours, music, whole);
  for (int p = 0; p < Peers; ++p) {
    if (!PeerBuiltIn(p)) continue;
    if (peers[p] > 0) {
      std::printf(" %10.1f %8.2f", music / peers[p], peers[p] / ours);
    } else {
      std::printf(" %10s %8s", "-", "-");
    }
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 60;
  std::vector<std::string> files;
  bool named = false;   // modules or directories were given
  bool failed = false;  // something named could not be used: the run ends with status 1
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(Usage, stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--repeat")) {
      if (!OptionWhole("xmbench", argc, argv, i, 1, 1000, &Repeats)) return 2;
      continue;
    }
    if (!std::strcmp(argv[i], "--no-peers")) {
      PeersWanted = false;
      continue;
    }
    if (!std::strcmp(argv[i], "--seconds")) {
      if (!OptionNumber("xmbench", argc, argv, i, 0.001, 86400, &seconds)) return 2;
      continue;
    }
    if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::fprintf(stderr, "xmbench: unknown option %s\n", argv[i]);
      return 2;
    }
    named = true;
    if (!AddPath(argv[i], files)) failed = true;
  }
  if (!named) {
    std::fputs(Usage, stderr);
    return 2;
  }
  int64_t frames = int64_t(seconds * MixRate);
  const std::string xmrender = XmrenderPath();
  std::printf("%-28s %8s %10s %10s %8s", "module", "seconds", "ours x", "xmrender x", "its cpu");
  for (int p = 0; p < Peers; ++p)
    if (PeerBuiltIn(p)) std::printf(" %9s x %8s", PeerNames[p], "ours/it");
  std::printf("\n");
  Totals totals;
  for (const std::string& file : files) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(file, bytes, error)) {
      std::fprintf(stderr, "xmbench: %s\n", error.c_str());
      failed = true;
      continue;
    }
    std::string name = std::filesystem::path(file).filename().string();
    // Interleaved rounds: each engine once per round, so a burst of load from elsewhere falls
    // on all of them alike.
    double ours = -1;
    WholeRun whole;
    double peers[Peers] = {-1, -1};
    for (int r = 0; r < Repeats; ++r) {
      double used = RenderOurs(bytes, frames);
      if (used < 0) break;
      KeepFastest(ours, used);
      for (int p = 0; p < Peers; ++p) KeepFastest(peers[p], PeerBuiltIn(p) ? RenderPeer(p, bytes, frames) : -1);
      WholeRun run = xmrender.empty() || !PeersWanted ? WholeRun{} : RunXmrender(xmrender, file, seconds);
      if (run.wall > 0) {
        KeepFastest(whole.wall, run.wall);
        KeepFastest(whole.cpu, run.cpu);
      }
    }
    if (ours < 0) {
      std::fprintf(stderr, "xmbench: %s: %s\n", file.c_str(), SongLoadError());
      failed = true;
      continue;
    }
    ours = std::max(ours, 1e-9);
    for (int p = 0; p < Peers; ++p) {
      if (peers[p] > 0) {
        totals.peers[p] += peers[p];
        totals.musicWithPeer[p] += seconds;
        totals.oursWithPeer[p] += ours;
      }
    }
    if (whole.wall > 0) {
      totals.whole.wall += whole.wall;
      totals.whole.cpu += whole.cpu;
      totals.musicWhole += seconds;
    }
    totals.music += seconds;
    totals.ours += ours;
    PrintRow(name.c_str(), seconds, ours, whole, peers);
  }
  if (totals.ours <= 0) return 1;  // nothing was rendered
  PrintOurs("total", totals.music, totals.ours, totals.musicWhole, totals.whole);
  for (int p = 0; p < Peers; ++p) {
    if (!PeerBuiltIn(p)) continue;
    if (totals.peers[p] > 0) {
      std::printf(" %10.1f %8.2f", totals.musicWithPeer[p] / totals.peers[p],
                  totals.peers[p] / totals.oursWithPeer[p]);
    } else {
      std::printf(" %10s %8s", "-", "-");
    }
  }
  std::printf("\n");
  return failed ? 1 : 0;
}
