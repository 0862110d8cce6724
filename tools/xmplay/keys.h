// xmplay's keyboard: the terminal in raw mode while it plays (keys without Enter or echo, the
// cursor hidden), back as it was on every way out, and keys read as the commands they stand for.
#pragma once

enum class Command {
  None,
  Quit,          // q
  Next,          // n
  Previous,      // p
  Pause,         // space
  SeekBack,      // left arrow
  SeekForward,   // right arrow
  OrderBack,     // up arrow
  OrderForward,  // down arrow
  VolumeUp,      // + (or =)
  VolumeDown,    // - (or _)
  Mute,          // 1..9 and 0: channels 1..10
};

struct KeyPress {
  Command What = Command::None;
  int Channel = 0;  // Mute: 0-based channel
};

// Raw mode when standard input is a terminal; the cursor is hidden only when standard output is
// one too. Restore puts both back and is harmless to call twice or after nothing was changed.
void KeysRaw();
void KeysRestore();

// The next key, or None when none came within the wait (or input has ended: then it just waits).
KeyPress WaitKey(int milliseconds);
