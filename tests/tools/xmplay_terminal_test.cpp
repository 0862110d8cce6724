// xmplay on a pseudo-terminal, as a listener runs it: each key changes what the status line
// shows, and every way out (q, Ctrl+C, the end of the list, nothing playable) gives the
// terminal back as it was, echo, line editing and cursor included.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "assets/xmwriter.h"

namespace {

namespace fs = std::filesystem;

// What the last status line drawn says.
struct Status {
  bool Seen = false;
  int Seconds = 0;
  int Order = 0;
  int Volume = 0;
  std::string Muted;
  bool Paused = false;
};

// One status line's text, or Seen false when the text is not one.
Status ParseStatus(const std::string& text) {
  Status status;
  int minutes = 0, seconds = 0, used = 0;
  if (std::sscanf(text.c_str(), "%d:%d [%*[#.]] %*s  order %d/%*d row %*d  vol %d%%%n", &minutes, &seconds,
                  &status.Order, &status.Volume, &used) != 4 || used == 0)
    return status;
  status.Seen = true;
  status.Seconds = minutes * 60 + seconds;
  const size_t muted = text.find("  muted ");
  if (muted != std::string::npos) status.Muted = text.substr(muted + 8, text.find("  ", muted + 8) - muted - 8);
  status.Paused = text.find("[paused]") != std::string::npos;
  return status;
}

// The last status line drawn: lines end at a line feed or a carriage return, and the cursor
// moves (ESC [ n A) that start a redraw are left out.
Status LastStatus(const std::string& output) {
  Status last;
  size_t at = 0;
  while (at < output.size()) {
    size_t end = output.find_first_of("\r\n", at);
    if (end == std::string::npos) end = output.size();
    std::string text = output.substr(at, end - at);
    while (text.size() > 1 && text[0] == '\033' && text[1] == '[') {
      const size_t letter = text.find_first_of("ABCDHJKlh", 2);
      text.erase(0, letter == std::string::npos ? text.size() : letter + 1);
    }
    Status status = ParseStatus(text);
    if (status.Seen) last = status;
    at = end + 1;
  }
  return last;
}

// xmplay running with a pseudo-terminal as its input and output.
class OnTerminal {
 public:
  explicit OnTerminal(const std::string& arguments) {
    termios settings{};
    cfmakeraw(&settings);
    settings.c_lflag |= ICANON | ECHO | ISIG;
    settings.c_oflag |= OPOST | ONLCR;
    settings.c_cc[VINTR] = 3;
    settings.c_cc[VMIN] = 1;
    winsize size{};
    size.ws_col = 120;
    size.ws_row = 40;
    pid_ = forkpty(&master_, nullptr, &settings, &size);
    if (pid_ == 0) {
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      const std::string command = std::string(TOOLS_BIN) + "/xmplay " + arguments;
      execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~OnTerminal() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool Started() const { return pid_ > 0; }

  void Send(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), ssize_t(keys.size())); }

  // Reads until the condition holds on what came so far, or five seconds pass.
  bool WaitFor(const std::function<bool(const std::string&)>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition(output_)) {
      if (std::chrono::steady_clock::now() > deadline || !ReadSome(50)) return condition(output_);
    }
    return true;
  }

  bool WaitForStatus(const std::function<bool(const Status&)>& condition) {
    return WaitFor([&](const std::string& out) {
      Status status = LastStatus(out);
      return status.Seen && condition(status);
    });
  }

  // Reads what is left and returns the exit status; -1 when it did not end within five seconds.
  int Exit() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      ReadSome(20);
      if (std::chrono::steady_clock::now() > deadline) return -1;
    }
    ended_ = true;
    while (ReadSome(20)) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The terminal's settings now, as the next program on it would find them.
  termios Settings() const {
    termios now{};
    tcgetattr(master_, &now);
    return now;
  }

  const std::string& Output() const { return output_; }

 private:
  bool ReadSome(int milliseconds) {
    pollfd input{master_, POLLIN, 0};
    if (poll(&input, 1, milliseconds) < 0) return false;
    if (!(input.revents & POLLIN)) return (input.revents & (POLLHUP | POLLERR)) == 0;
    char chunk[4096];
    const ssize_t got = read(master_, chunk, sizeof chunk);
    if (got <= 0) return false;
    output_.append(chunk, size_t(got));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
  std::string output_;
};

void ExpectTerminalGivenBack(const OnTerminal& terminal) {
  const termios now = terminal.Settings();
  EXPECT_TRUE(now.c_lflag & ICANON);
  EXPECT_TRUE(now.c_lflag & ECHO);
  const std::string& out = terminal.Output();
  const size_t hidden = out.rfind("\033[?25l"), shown = out.rfind("\033[?25h");
  if (hidden != std::string::npos) {
    EXPECT_NE(shown, std::string::npos) << "the cursor stays hidden";
    EXPECT_GT(shown, hidden) << "the cursor stays hidden";
  }
}

class XmplayTerminal : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("xmplay_terminal_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const char* name) const { return (dir / name).string(); }

  // Four orders of 64 rows at speed 6 on two channels: 30.7 s, 7.7 s an order.
  std::string LongSong() {
    XmPattern pattern = XmMakePattern(64, 2);
    for (int row = 0; row < 64; row += 8) {
      XmAt(pattern, row, 0) = XmCell{XmNote("C-4"), 1, 0, 0, 0};
      XmAt(pattern, row + 4, 1) = XmCell{XmNote("G-4"), 1, 0, 0, 0};
    }
    XmModule module = XmSimpleModule(pattern, {XmSingleSampleInstrument(XmSineWave())});
    module.Name = "long";
    module.Orders = {0, 0, 0, 0};
    EXPECT_TRUE(XmWriteFile(module, Path("long.xm")));
    return Path("long.xm");
  }

  fs::path dir;
};

TEST_F(XmplayTerminal, KeysSeekMoveOrdersChangeTheVolumeMuteAndPause) {
  OnTerminal xmplay("--meters " + LongSong());
  ASSERT_TRUE(xmplay.Started());
  ASSERT_TRUE(xmplay.WaitForStatus([](const Status&) { return true; })) << xmplay.Output();
  struct Step {
    const char* name;
    const char* keys;
    std::function<bool(const Status&)> shows;
  };
  const Step steps[] = {
      {"right arrow: 10 s on", "\033[C", [](const Status& s) { return s.Seconds >= 10 && s.Order == 1; }},
      {"left arrow: 10 s back", "\033[D", [](const Status& s) { return s.Seconds < 5 && s.Order == 0; }},
      {"down arrow: the next order", "\033[B", [](const Status& s) { return s.Order == 1 && s.Seconds >= 7; }},
      {"down again, in application mode", "\033OB", [](const Status& s) { return s.Order == 2; }},
      {"up arrow: the order before", "\033[A", [](const Status& s) { return s.Order == 1 && s.Seconds < 15; }},
      {"+ twice", "++", [](const Status& s) { return s.Volume == 110; }},
      {"-", "-", [](const Status& s) { return s.Volume == 105; }},
      {"2 mutes channel 2", "2", [](const Status& s) { return s.Muted == "2"; }},
      {"1 mutes channel 1 too", "1", [](const Status& s) { return s.Muted == "1 2"; }},
      {"2 again unmutes it", "2", [](const Status& s) { return s.Muted == "1"; }},
      {"3 names no channel of this song", "3", [](const Status& s) { return s.Muted == "1"; }},
      {"space pauses", " ", [](const Status& s) { return s.Paused; }},
      {"space resumes", " ", [](const Status& s) { return !s.Paused; }},
  };
  for (const Step& step : steps) {
    xmplay.Send(step.keys);
    EXPECT_TRUE(xmplay.WaitForStatus(step.shows)) << step.name;
  }
  EXPECT_NE(xmplay.Output().find(" 1 [") , std::string::npos) << "no channel meters";
  EXPECT_NE(xmplay.Output().find("muted"), std::string::npos);
  xmplay.Send("q");
  EXPECT_EQ(xmplay.Exit(), 0);
  ExpectTerminalGivenBack(xmplay);
}

// Every way out gives the terminal back: a key, an interrupt, the list played to its end, and
// a list of which nothing could be played.
TEST_F(XmplayTerminal, EveryWayOutGivesTheTerminalBack) {
  XmModule brief = XmSimpleModule(XmMakePattern(4, 1), {});
  brief.Speed = 1;
  ASSERT_TRUE(XmWriteFile(brief, Path("brief.xm")));
  XmModule refused = XmSimpleModule(XmMakePattern(64, 2), {});
  refused.StatedChannels = 34;
  ASSERT_TRUE(XmWriteFile(refused, Path("wide.xm")));
  struct Case {
    const char* name;
    std::string arguments;
    const char* keys;  // sent once the song plays; none when it ends by itself
    int status;
  };
  const Case cases[] = {
      {"q", LongSong(), "q", 0},
      {"Ctrl+C", LongSong(), "\003", 0},
      {"end of the list", Path("brief.xm"), "", 0},
      {"module refused", Path("wide.xm"), "", 1},
  };
  for (const Case& c : cases) {
    OnTerminal xmplay(c.arguments);
    ASSERT_TRUE(xmplay.Started());
    if (*c.keys) {
      ASSERT_TRUE(xmplay.WaitForStatus([](const Status&) { return true; })) << c.name;
      xmplay.Send(c.keys);
    }
    EXPECT_EQ(xmplay.Exit(), c.status) << c.name << "\n" << xmplay.Output();
    ExpectTerminalGivenBack(xmplay);
  }
}

}  // namespace
