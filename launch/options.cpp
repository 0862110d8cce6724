// The command line every show program takes, from one table of options: parsing, the help
// text and the start of the show with the display chosen.
#include "launch/options.h"

#include <cstdio>

const ShowProgram EngineProgram{
    "Engine", "a show of about a minute and a half: cubes, feedback and text on a 960 ms beat", 1024, 768};
const ShowProgram ZimbrelProgram{
    "zimbrel", "a glitch show of about four minutes: a cluster, a tunnel, stars and scan lines", 800, 600};
const ShowProgram QuindarProgram{
    "quindar", "a show of about seventy seconds: textured models and a closing scroll", 1024, 768};

namespace {

// Displays are few; a larger number is a typing slip, refused like any other bad value.
constexpr int MaxDisplay = 63;

// One row of the option table; apply receives the parsed display number, or 0 for an option that
// takes no value.
struct LaunchArgument {
  const char* name;
  const char* value;  // the value's name in the help text; null: the option takes none
  const char* help;
  void (*apply)(LaunchOptions* options, int value);
};

// The table's order is the order of the option lines in --help. FindArgument matches whole
// arguments, so "--display=1" counts as unknown.
const LaunchArgument Arguments[] = {
    {"--window", nullptr, "in a resizable window of the show's size, the picture kept at 4:3",
     [](LaunchOptions* options, int) { options->choice.windowed = true; }},
    {"--display", "N", "full screen on display N (0 is the first; with --window, the window opens there)",
     [](LaunchOptions* options, int value) { options->choice.display = value; }},
    {"--help", nullptr, "this text", [](LaunchOptions* options, int) { options->action = LaunchAction::Help; }},
};

const LaunchArgument* FindArgument(const std::string& text) {
  for (const LaunchArgument& argument : Arguments) {
    if (text == argument.name) return &argument;
  }
  return nullptr;
}

// A display number: decimal digits only, 0 to MaxDisplay; -1 for anything else.
int ParseDisplayNumber(const char* text) {
  // A null or empty value is refused like a non-digit, so "--display ''" fails.
  if (!text || *text == '\0') return -1;
  int value = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return -1;
    value = value * 10 + (*c - '0');
    // The bound is checked after each digit, so a long number fails before it can overflow. For
    // "64": 6, then 64 > 63, so -1. Leading zeros pass: "007" gives 7.
    if (value > MaxDisplay) return -1;
  }
  return value;
}

// The result is built fresh, so a failure carries no display choice from the options already read.
LaunchOptions Failure(const ShowProgram& program, const std::string& what) {
  LaunchOptions failed{};
  failed.action = LaunchAction::Fail;
  failed.error = std::string(program.name) + ": " + what;
  return failed;
}

}  // namespace

LaunchOptions ParseLaunchArguments(const ShowProgram& program, int argc, const char* const* argv) {
  LaunchOptions options{};
  options.action = LaunchAction::Run;
  // Parsing starts after argv[0]. --help does not stop it, so a bad argument after --help still
  // fails. A repeated --display overwrites the earlier one.
  for (int i = 1; i < argc; ++i) {
    const std::string text = argv[i];
    const LaunchArgument* argument = FindArgument(text);
    if (!argument) return Failure(program, "unknown argument \"" + text + "\" (--help lists the options)");
    int value = 0;
    if (argument->value) {
      // An option that takes a value but is the last argument fails here rather than reading past
      // argv.
      if (i + 1 >= argc) return Failure(program, text + " needs a display number (0 is the first)");
      // The pre-increment consumes the value, so the number is never looked up as an option
      // itself.
      value = ParseDisplayNumber(argv[++i]);
      if (value < 0) return Failure(program, text + " takes a display number (0 is the first), not \"" + argv[i] + "\"");
    }
    argument->apply(&options, value);
  }
  return options;
}

std::string LaunchHelp(const ShowProgram& program) {
  const std::string size = std::to_string(program.width) + " x " + std::to_string(program.height);
  std::string text = std::string("usage: ") + program.name + " [--window] [--display N]\n" + program.name + ": " +
                     program.about + ".\n" + "It plays full screen on the first display, its picture " + size +
                     " scaled to fit, and ends by itself.\n\n";
  for (const LaunchArgument& argument : Arguments) {
    std::string left = std::string("  ") + argument.name + (argument.value ? std::string(" ") + argument.value : "");
    // This pads the option column to 16 characters, so the help texts line up. "  --display N" is
    // 13 characters and gets 3 spaces; a longer name would be cut off.
    left.resize(16, ' ');
    text += left + argument.help + "\n";
  }
  text +=
      "\nKeys: Esc ends the show; Alt+Enter switches between full screen and a window.\n"
      "DEMOS_VERBOSE=1 prints start-up details (the GL renderer) on standard error.\n";
  return text;
}

int LaunchShow(const ShowProgram& program, int argc, char** argv, int (*entry)()) {
  const LaunchOptions options = ParseLaunchArguments(program, argc, argv);
  if (options.action == LaunchAction::Help) {
    std::fputs(LaunchHelp(program).c_str(), stdout);
    return 0;
  }
  if (options.action == LaunchAction::Fail) {
    std::fprintf(stderr, "%s\n", options.error.c_str());
    return 2;
  }
  // Display 0 is always there to ask for: without a display the show goes its usual way.
  if (options.choice.display > 0) {
    const int count = DisplayCount();
    // Displays are numbered from 0. On a desktop with two displays, "--display 2" gives 2 >= 2 and
    // fails with status 2.
    if (options.choice.display >= count) {
      std::fprintf(stderr, "%s: there is no display %d (this desktop has %d, numbered from 0)\n", program.name,
                   options.choice.display, count);
      return 2;
    }
  }
  // The choice is handed over before entry runs, so the show starts with it already set.
  DisplayChoose(options.choice);
  return entry();
}
