// layerbench: runs `democap SHOW --bench` of the desktop build and of the layer build (OpenGL ES
// through fixedgl/) in turn, and prints for each show one line comparing their rates by second.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/frame_rates.h"
#include "tools/common/toolkit.h"

extern char** environ;

namespace {

const char* const Usage =
    "usage: layerbench [--runs N] [--desktop DEMOCAP] [--layer DEMOCAP] [SHOW...]\n"
    "\n"
    "Runs each show (default: Engine quindar zimbrel) whole with `democap SHOW --bench` of the\n"
    "desktop build and of the layer build, one after the other, N times each (default 3), keeps\n"
    "each virtual second's fastest rate of the runs, and prints one line a show: each build's\n"
    "median and slowest second in frames per wall-clock second, and the worst ratio of layer to\n"
    "desktop in any second, with how many seconds the layer was slower.\n"
    "\n"
    "  --desktop DEMOCAP   the desktop build's democap (default: beside layerbench)\n"
    "  --layer DEMOCAP     the layer build's (default: build-gles/bin/democap of the same tree)\n"
    "\n"
    "Both draw with Mesa's llvmpipe unless the environment names another driver, and with no\n"
    "display or sound device (SDL's offscreen and dummy drivers). Run it on a quiet machine.\n";

struct Options {
  int Runs = 3;
  std::string Desktop;
  std::string Layer;
  std::vector<std::string> Shows;
};

// The democaps of this tree: the desktop build's beside this program (build/bin), the layer
// build's in build-gles/bin, where scripts/test puts each.
void FindDemocaps(Options& options) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path bin = error ? std::filesystem::path(".") : self.parent_path();
  if (options.Desktop.empty()) options.Desktop = (bin / "democap").string();
  if (options.Layer.empty()) options.Layer = (bin / ".." / ".." / "build-gles" / "bin" / "democap").lexically_normal().string();
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const char* value = nullptr;
    if (std::strcmp(argv[i], "--runs") == 0) {
      if (!OptionWhole("layerbench", argc, argv, i, 1, 100, &options.Runs)) return false;
    } else if (std::strcmp(argv[i], "--desktop") == 0 || std::strcmp(argv[i], "--layer") == 0) {
      const bool desktop = std::strcmp(argv[i], "--desktop") == 0;
      if (!OptionText("layerbench", argc, argv, i, &value)) return false;
      (desktop ? options.Desktop : options.Layer) = value;
    } else if (argv[i][0] == '-') {
      std::fprintf(stderr, "layerbench: unknown option %s\n\n%s", argv[i], Usage);
      return false;
    } else {
      options.Shows.push_back(argv[i]);
    }
  }
  if (options.Shows.empty()) options.Shows = {"Engine", "quindar", "zimbrel"};
  FindDemocaps(options);
  return true;
}

// Runs democap SHOW --bench (no shell between: the show's name is an argument, nothing more) and
// returns what it printed on standard error; empty when it could not run.
std::string RunBench(const std::string& democap, const std::string& show) {
  int pipe[2];
  if (::pipe(pipe) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipe[0]);
  std::vector<char*> args = {const_cast<char*>(democap.c_str()), const_cast<char*>(show.c_str()),
                             const_cast<char*>("--bench"), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, democap.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe[1]);
  std::string output;
  char block[4096];
  for (ssize_t got; spawned == 0 && (got = read(pipe[0], block, sizeof block)) > 0;) output.append(block, got);
  close(pipe[0]);
  int status = 0;
  if (spawned == 0) waitpid(child, &status, 0);
  return output;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("%s", Usage);
    return 0;
  }
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  for (const std::string& democap : {options.Desktop, options.Layer}) {
    if (access(democap.c_str(), X_OK) != 0) {
      std::fprintf(stderr, "layerbench: %s: %s (build it first)\n", democap.c_str(), std::strerror(errno));
      return 1;
    }
  }
  // The same headless drivers for both builds, so that only the pipeline differs; a driver the
  // caller names is kept.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setenv("GALLIUM_DRIVER", "llvmpipe", 0);
  for (const std::string& show : options.Shows) {
    std::vector<double> rates[2];  // desktop, layer
    for (int run = 0; run < options.Runs; ++run) {
      // One build after the other in each round, so that a slower spell of the machine falls on both.
      for (int build = 0; build < 2; ++build) {
        const std::string output = RunBench(build == 0 ? options.Desktop : options.Layer, show);
        const std::vector<double> measured = ParseRates(output);
        if (measured.empty()) {
          std::fprintf(stderr, "layerbench: %s: the %s build's democap measured nothing: %s\n", show.c_str(),
                       build == 0 ? "desktop" : "layer", output.substr(0, output.find('\n')).c_str());
          return 1;
        }
        KeepFastest(rates[build], measured);
      }
    }
    const std::vector<double>& desktop = rates[0];
    const std::vector<double>& layer = rates[1];
    std::printf("%s\n", DescribeComparison(show, desktop, layer).c_str());
    std::fflush(stdout);
  }
  return 0;
}
