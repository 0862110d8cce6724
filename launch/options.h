// The command line every show program takes: --window, --display N and --help, read through
// one table; each program brings only its name, its size and a line about itself.
#pragma once
#include <string>

#include "platform/window.h"

// What --help says about a program and the size its window takes.
struct ShowProgram {
  const char* name;   // the program's name, as typed
  const char* about;  // one sentence: what the show is
  int width;          // the show's picture in pixels
  int height;
};

extern const ShowProgram EngineProgram;
extern const ShowProgram ZimbrelProgram;
extern const ShowProgram QuindarProgram;

enum class LaunchAction {
  Run,   // start the show with the display choice
  Help,  // print the help text, status 0
  Fail,  // print the error line, status 2
};

struct LaunchOptions {
  LaunchAction action;
  DisplayChoice choice;
  std::string error;  // Fail: the one line, without its newline
};

// Reads the arguments after the program's name; the last --display given counts.
LaunchOptions ParseLaunchArguments(const ShowProgram& program, int argc, const char* const* argv);

// The text of --help: what the program is, how to watch it, its keys and options.
std::string LaunchHelp(const ShowProgram& program);

// A program's main: reads the command line, answers --help and bad arguments (a display that
// does not exist among them), and otherwise runs the entry with the display chosen.
int LaunchShow(const ShowProgram& program, int argc, char** argv, int (*entry)());
