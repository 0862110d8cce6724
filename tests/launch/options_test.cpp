// The shows' command line: a table of good and bad arguments with what each asks for, the
// help text of each program, and a display that does not exist refused before the show starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch/options.h"

namespace {

// One row of the argument table. The windowed and display fields are compared only when the action
// is Run or Help, so Fail rows fill them with false and 0.
struct ArgumentCase {
  std::vector<const char*> args;  // after the program's name
  LaunchAction action;
  bool windowed;
  int display;
  const char* error;  // Fail only: the line as printed
};

// The rows fix these rules. A repeated --display keeps the last number, so 1 then 3 gives 3. A
// --window before --help is still reported. A word after --help, an option joined with "=", or a
// short option fails. A display number that is negative, empty, has letters, or has eleven digits
// is refused with the text as given.
const ArgumentCase ArgumentCases[] = {
    {{}, LaunchAction::Run, false, 0, ""},
    {{"--window"}, LaunchAction::Run, true, 0, ""},
    {{"--display", "0"}, LaunchAction::Run, false, 0, ""},
    {{"--display", "2"}, LaunchAction::Run, false, 2, ""},
    {{"--window", "--display", "1"}, LaunchAction::Run, true, 1, ""},
    {{"--display", "1", "--display", "3"}, LaunchAction::Run, false, 3, ""},
    {{"--help"}, LaunchAction::Help, false, 0, ""},
    {{"--window", "--help"}, LaunchAction::Help, true, 0, ""},
    {{"--fullscreen"}, LaunchAction::Fail, false, 0, "Engine: unknown argument \"--fullscreen\" (--help lists the options)"},
    {{"-h"}, LaunchAction::Fail, false, 0, "Engine: unknown argument \"-h\" (--help lists the options)"},
    {{"--window=1"}, LaunchAction::Fail, false, 0, "Engine: unknown argument \"--window=1\" (--help lists the options)"},
    {{"--help", "extra"}, LaunchAction::Fail, false, 0, "Engine: unknown argument \"extra\" (--help lists the options)"},
    {{"--display"}, LaunchAction::Fail, false, 0, "Engine: --display needs a display number (0 is the first)"},
    {{"--display", "-1"}, LaunchAction::Fail, false, 0,
     "Engine: --display takes a display number (0 is the first), not \"-1\""},
    {{"--display", "one"}, LaunchAction::Fail, false, 0,
     "Engine: --display takes a display number (0 is the first), not \"one\""},
    {{"--display", "1x"}, LaunchAction::Fail, false, 0,
     "Engine: --display takes a display number (0 is the first), not \"1x\""},
    {{"--display", ""}, LaunchAction::Fail, false, 0, "Engine: --display takes a display number (0 is the first), not \"\""},
    {{"--display", "99999999999"}, LaunchAction::Fail, false, 0,
     "Engine: --display takes a display number (0 is the first), not \"99999999999\""},
};

class Arguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(Arguments, ReadAsTheTableSays) {
  const ArgumentCase& c = GetParam();
  // The program's name goes at index 0, as a real argv has it, so the table's rows list only the
  // arguments after it.
  std::vector<const char*> argv{"Engine"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  const LaunchOptions options = ParseLaunchArguments(EngineProgram, static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(options.action, c.action);
  if (c.action == LaunchAction::Fail) {
    EXPECT_EQ(options.error, c.error);
    // After a failure the table fixes only the action and the message, so the choice fields are
    // not compared.
    return;
  }
  EXPECT_EQ(options.choice.windowed, c.windowed);
  EXPECT_EQ(options.choice.display, c.display);
}

// ValuesIn runs ReadAsTheTableSays once for each row of ArgumentCases.
INSTANTIATE_TEST_SUITE_P(Table, Arguments, testing::ValuesIn(ArgumentCases));

// One program and the window size its help text must mention.
struct HelpCase {
  const ShowProgram* program;
  const char* size;
};

const HelpCase HelpCases[] = {
    {&EngineProgram, "1024 x 768"},
    {&ZimbrelProgram, "800 x 600"},
    {&QuindarProgram, "1024 x 768"},
};

class Help : public testing::TestWithParam<HelpCase> {};

TEST_P(Help, SaysWhatTheProgramIsHowToWatchItAndItsKeys) {
  const std::string help = LaunchHelp(*GetParam().program);
  const std::string name = GetParam().program->name;
  // rfind with position 0 only matches at the start, so a result of 0 means the help begins with
  // the usage line.
  EXPECT_EQ(help.rfind("usage: " + name + " [--window] [--display N]\n", 0), 0u) << help;
  EXPECT_NE(help.find(name + ": " + GetParam().program->about), std::string::npos);
  EXPECT_NE(help.find(GetParam().size), std::string::npos);
  // Each of these option and key texts must appear somewhere in the help, in any order.
  for (const char* needed : {"--window", "--display N", "--help", "Esc ends the show",
                             "Alt+Enter switches between full screen and a window", "DEMOS_VERBOSE=1"}) {
    EXPECT_NE(help.find(needed), std::string::npos) << needed;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, Help, testing::ValuesIn(HelpCases));

// What the entry saw of the display choice; -1 while it has not run.
int EntryDisplayWindowed = -1;

// Entry passed to LaunchShow. It records whether DisplayShownInWindow reported a window, and
// returns 7, the status the table expects back whenever the entry ran.
int RecordingEntry() {
  EntryDisplayWindowed = DisplayShownInWindow() ? 1 : 0;
  return 7;
}

// Rows where the entry runs expect 7. The --help row expects 0, and a bad argument or a missing
// display expects 2 with no entry run.
struct LaunchCase {
  std::vector<const char*> args;
  int status;
  int entryWindowed;  // what the entry saw, -1 when it must not run
  const char* output;  // the start of standard output
  const char* error;   // standard error, whole
};

// The offscreen video driver of the tests has one display, display 0.
const LaunchCase LaunchCases[] = {
    {{}, 7, 0, "", ""},
    {{"--window"}, 7, 1, "", ""},
    {{"--display", "0"}, 7, 0, "", ""},
    {{"--display", "1"}, 2, -1, "", "Engine: there is no display 1 (this desktop has 1, numbered from 0)\n"},
    {{"--help"}, 0, -1, "usage: Engine ", ""},
    {{"--bogus"}, 2, -1, "", "Engine: unknown argument \"--bogus\" (--help lists the options)\n"},
};

class Launch : public testing::TestWithParam<LaunchCase> {};

TEST_P(Launch, RunsTheEntryOnlyForAShowToWatch) {
  const LaunchCase& c = GetParam();
  std::vector<char*> argv{const_cast<char*>("Engine")};
  for (const char* arg : c.args) argv.push_back(const_cast<char*>(arg));
  // The global outlives each row. Without this reset, a value left by the previous row would hide
  // an entry that should not have run.
  EntryDisplayWindowed = -1;
  // Both streams are captured before the launch, so the help text and the error line are gathered.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = LaunchShow(EngineProgram, static_cast<int>(argv.size()), argv.data(), RecordingEntry);
  const std::string output = testing::internal::GetCapturedStdout();
  const std::string error = testing::internal::GetCapturedStderr();
  // Sets the display choice back to a default one, so a --window row does not carry its choice
  // into the next row or later tests.
  DisplayChoose(DisplayChoice{});
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(EntryDisplayWindowed, c.entryWindowed);
  // An empty expected output matches any output, because rfind of "" at position 0 always returns
  // 0.
  EXPECT_EQ(output.rfind(c.output, 0), 0u) << output;
  // Standard error is compared whole, including its final newline.
  EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(Table, Launch, testing::ValuesIn(LaunchCases));

}  // namespace
