// xmplay's keyboard: raw terminal mode and its restoration, and the decoding of keys and of the
// escape sequences the arrows send (ESC [ A..D, or ESC O A..D in application cursor mode).
#include "tools/xmplay/keys.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace {

struct Terminal {
  bool raw = false;
  bool cursorHidden = false;
  bool inputOpen = true;  // false once standard input has ended
  termios saved{};
};

Terminal Keys;

// One byte of input if it comes within the wait.
bool ReadByte(int milliseconds, char& byte) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, milliseconds) <= 0) return false;
  if (read(STDIN_FILENO, &byte, 1) == 1) return true;
  Keys.inputOpen = false;
  return false;
}

// The rest of an arrow's sequence follows its ESC at once; a lone ESC is no command.
KeyPress ReadEscape() {
  char introducer = 0, final = 0;
  if (!ReadByte(30, introducer) || (introducer != '[' && introducer != 'O')) return {};
  if (!ReadByte(30, final)) return {};
  switch (final) {
    case 'D': return {Command::SeekBack};
    case 'C': return {Command::SeekForward};
    case 'A': return {Command::OrderBack};
    case 'B': return {Command::OrderForward};
    default: return {};
  }
}

KeyPress Decode(char key) {
  if (key >= '1' && key <= '9') return {Command::Mute, key - '1'};
  switch (key) {
    case 'q': case 'Q': return {Command::Quit};
    case 'n': case 'N': return {Command::Next};
    case 'p': case 'P': return {Command::Previous};
    case ' ': return {Command::Pause};
    case '0': return {Command::Mute, 9};
    case '+': case '=': return {Command::VolumeUp};
    case '-': case '_': return {Command::VolumeDown};
    case '\033': return ReadEscape();
    default: return {};
  }
}

}  // namespace

void KeysRaw() {
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &Keys.saved) == 0) {
    termios raw = Keys.saved;
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO);  // ISIG stays: Ctrl+C still interrupts
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    Keys.raw = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
  }
  if (isatty(STDOUT_FILENO)) {
    std::fputs("\033[?25l", stdout);
    std::fflush(stdout);
    Keys.cursorHidden = true;
  }
}

void KeysRestore() {
  if (Keys.raw) tcsetattr(STDIN_FILENO, TCSANOW, &Keys.saved);
  Keys.raw = false;
  if (Keys.cursorHidden) {
    std::fputs("\033[?25h", stdout);
    std::fflush(stdout);
  }
  Keys.cursorHidden = false;
}

KeyPress WaitKey(int milliseconds) {
  if (!Keys.inputOpen) {
    usleep(useconds_t(milliseconds) * 1000);
    return {};
  }
  char key = 0;
  return ReadByte(milliseconds, key) ? Decode(key) : KeyPress{};
}
