// The tools given input they cannot use: an empty file, a directory, a file that cannot be read,
// a module the player refuses, an output that fills up. Each says so in one line and ends with
// status 1. And what xmrender writes is, block for block, what the player renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/xmwriter.h"
#include "player/render.h"
#include "tests/files.h"

namespace {

namespace fs = std::filesystem;

// Runs a tool's command line; output holds its standard error, or with errorsOnly false both
// streams.
CommandResult RunTool(const std::string& command, bool errorsOnly = true) {
  return RunCommand(command + (errorsOnly ? " 2>&1 >/dev/null" : " 2>&1"));
}

std::string Tool(const char* name) { return std::string(TOOLS_BIN) + "/" + name; }

class Tools : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tools_test_" + std::to_string(getpid()));
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "empty.xm").close();
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const char* name) const { return (dir / name).string(); }
  fs::path dir;
};

// A file that opens but cannot be read, whoever runs the test: the process's own memory
// from address 0 answers every read with an I/O error.
const char* const Unreadable = "/proc/self/mem";

TEST_F(Tools, UnusableInputGivesOneLineAndStatusOne) {
  const std::string inputs[] = {Path("empty.xm"), Path("folder"), Unreadable};
  for (const std::string& input : inputs) {
    const std::string commands[] = {
        Tool("xmrender") + " " + input + " " + Path("out.wav"),
        Tool("xmbench") + " --no-peers --repeat 1 --seconds 0.1 " + input,
        Tool("xmcompare") + " " + input + " " + input,
        "SDL_AUDIODRIVER=dummy " + Tool("xmplay") + " " + input + " </dev/null",
    };
    for (const std::string& command : commands) {
      CommandResult result = RunTool(command);
      EXPECT_EQ(result.Status, 1) << command << "\n" << result.Output;
      EXPECT_EQ(std::count(result.Output.begin(), result.Output.end(), '\n'), 1) << command << "\n" << result.Output;
    }
  }
  EXPECT_FALSE(fs::exists(Path("out.wav")));
}

TEST_F(Tools, XmrenderNamesTheFileAndWhyItIsRefused) {
  XmModule module = XmSimpleModule(XmMakePattern(64, 2), {});
  module.StatedChannels = 34;
  ASSERT_TRUE(XmWriteFile(module, Path("song.xm")));
  CommandResult result = RunTool(Tool("xmrender") + " " + Path("song.xm") + " " + Path("out.wav"));
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Output, "xmrender: " + Path("song.xm") + ": 34 channels; this player takes at most 32\n");
  EXPECT_FALSE(fs::exists(Path("out.wav")));
}

TEST_F(Tools, XmrenderWritesTheFormatItsOutputNames) {
  XmPattern pattern = XmMakePattern(16, 1);
  XmAt(pattern, 0, 0) = XmCell{XmNote("C-4"), 1, 0, 0, 0};
  ASSERT_TRUE(XmWriteFile(XmSimpleModule(pattern, {XmSingleSampleInstrument(XmSineWave())}), Path("tone.xm")));
  for (const char* name : {"tone.wav", "tone.flac"}) {
    CommandResult result = RunTool(Tool("xmrender") + " " + Path("tone.xm") + " " + Path(name) + " --seconds 0.5");
    EXPECT_EQ(result.Status, 0) << result.Output;
  }
  // Both hold the same 16-bit samples: xmcompare finds them identical.
  CommandResult compared = RunTool(Tool("xmcompare") + " " + Path("tone.wav") + " " + Path("tone.flac"), false);
  EXPECT_EQ(compared.Status, 0);
  EXPECT_NE(compared.Output.find("left  correlation 1.0000, largest level difference +0.0 dB"), std::string::npos)
      << compared.Output;
  EXPECT_EQ(RunTool(Tool("xmrender") + " " + Path("tone.xm") + " " + Path("tone.mp3")).Status, 1);
  // An output that cannot be made: one line naming it and why, and nothing left behind.
  CommandResult missing = RunTool(Tool("xmrender") + " " + Path("tone.xm") + " " + Path("no/such/folder.wav"));
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Output.find("folder.wav: No such file or directory"), std::string::npos) << missing.Output;
  EXPECT_EQ(std::count(missing.Output.begin(), missing.Output.end(), '\n'), 1) << missing.Output;
  EXPECT_EQ(RunTool(Tool("xmrender") + " " + Path("tone.xm") + " " + Path("x.wav") + " --seconds -1").Status, 2);
}

// A render long enough to pass through the writer's chunks several times over, the last one
// part full, holds every block in order: the WAV's data is what the player's block path gives.
TEST_F(Tools, XmrenderWritesALongRenderBlockForBlock) {
  XmPattern pattern = XmMakePattern(64, 1);
  const char* notes[] = {"C-4", "E-4", "G-4", "C-5"};
  for (int i = 0; i < 4; ++i) XmAt(pattern, i * 16, 0) = XmCell{XmNote(notes[i]), 1, 0, 0, 0};
  ASSERT_TRUE(XmWriteFile(XmSimpleModule(pattern, {XmSingleSampleInstrument(XmSineWave())}), Path("tune.xm")));
  CommandResult result = RunTool(Tool("xmrender") + " " + Path("tune.xm") + " " + Path("tune.wav") + " --seconds 7.3");
  ASSERT_EQ(result.Status, 0) << result.Output;

  std::vector<uint8_t> file = ReadFileBytes(Path("tune.wav"));
  const uint8_t tag[] = {'d', 'a', 't', 'a'};
  auto at = std::search(file.begin(), file.end(), std::begin(tag), std::end(tag));
  ASSERT_NE(at, file.end());
  const size_t start = size_t(at - file.begin()) + 8;
  const size_t frames = (file.size() - start) / 4;
  ASSERT_EQ(frames, size_t(7.3 * MixRate + 0.5));

  std::vector<uint8_t> module = ReadFileBytes(Path("tune.xm"));
  Song* song = SongLoadBytes(module.data(), uint32_t(module.size()));
  ASSERT_NE(song, nullptr);
  ASSERT_TRUE(RenderStart(song));
  size_t differing = 0;
  for (size_t done = 0; done < frames; done += BlockLength) {
    const int16_t* block = RenderBlock();
    size_t values = 2 * std::min(size_t(BlockLength), frames - done);
    differing += std::memcmp(block, file.data() + start + 4 * done, 2 * values) != 0;
  }
  SongStop(song);
  SongFree(song);
  EXPECT_EQ(differing, 0u);
}

// An output that fills up is a failure: one line, status 1, and nothing left under its name.
TEST_F(Tools, XmrenderReportsAFullDisk) {
  XmPattern pattern = XmMakePattern(16, 1);
  XmAt(pattern, 0, 0) = XmCell{XmNote("C-4"), 1, 0, 0, 0};
  ASSERT_TRUE(XmWriteFile(XmSimpleModule(pattern, {XmSingleSampleInstrument(XmSineWave())}), Path("tone.xm")));
  fs::create_symlink("/dev/full", dir / "full.wav");
  CommandResult result = RunTool(Tool("xmrender") + " " + Path("tone.xm") + " " + Path("full.wav") + " --seconds 5");
  EXPECT_EQ(result.Status, 1);
  EXPECT_NE(result.Output.find("full.wav: No space left on device"), std::string::npos) << result.Output;
  EXPECT_EQ(std::count(result.Output.begin(), result.Output.end(), '\n'), 1) << result.Output;
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "full.wav")));
}

// ---- xmplay, on SDL's dummy device, which plays in real time with no sound card ----

// A tone module with the given title: 64 rows at speed 6 (7.7 s), or 4 rows at speed 1
// (40 ms), which ends almost at once when the order list wraps.
void WriteTitledTone(const std::string& path, const char* title, bool brief) {
  XmPattern pattern = XmMakePattern(brief ? 4 : 64, 1);
  XmAt(pattern, 0, 0) = XmCell{XmNote("C-4"), 1, 0, 0, 0};
  XmModule module = XmSimpleModule(pattern, {XmSingleSampleInstrument(XmSineWave())});
  module.Name = title;
  module.Speed = brief ? 1 : 6;
  ASSERT_TRUE(XmWriteFile(module, path));
}

// The titles of the songs played, in order, from the header each one starts with.
std::vector<std::string> SongsPlayed(const std::string& output) {
  std::vector<std::string> titles;
  const std::string label = "title:       ";
  for (size_t at = 0; (at = output.find("\n" + label, at)) != std::string::npos; ++at) {
    const size_t start = at + 1 + label.size();
    titles.push_back(output.substr(start, output.find('\n', start) - start));
  }
  return titles;
}

TEST_F(Tools, XmplayWithNoSoundDeviceSaysSoInOneLine) {
  WriteTitledTone(Path("one.xm"), "one", false);
  CommandResult result = RunTool("SDL_AUDIODRIVER=no_such_driver " + Tool("xmplay") + " " + Path("one.xm") + " </dev/null");
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Output, "xmplay: no sound device could be opened\n");
}

TEST_F(Tools, XmplayPlaysEachSongUntilItsOrderListWrapsAndNamesARefusedOne) {
  WriteTitledTone(Path("one.xm"), "one", true);
  WriteTitledTone(Path("two.xm"), "two", true);
  XmModule refused = XmSimpleModule(XmMakePattern(64, 2), {});
  refused.StatedChannels = 34;
  ASSERT_TRUE(XmWriteFile(refused, Path("wide.xm")));
  const std::string command = "SDL_AUDIODRIVER=dummy " + Tool("xmplay") + " " + Path("one.xm") + " " +
                              Path("wide.xm") + " " + Path("two.xm") + " </dev/null";
  CommandResult errors = RunTool(command);
  EXPECT_EQ(errors.Status, 0);
  EXPECT_EQ(errors.Output, "xmplay: " + Path("wide.xm") + ": 34 channels; this player takes at most 32\n");
  CommandResult all = RunTool(command, false);
  std::vector<std::string> songs = SongsPlayed(all.Output);
  EXPECT_EQ(songs, (std::vector<std::string>{"one", "two"})) << all.Output;
}

// Keys come through a pipe here, one read at a time, as a terminal delivers them.
TEST_F(Tools, XmplayKeysMoveBetweenSongsPauseAndQuit) {
  WriteTitledTone(Path("one.xm"), "one", false);
  WriteTitledTone(Path("two.xm"), "two", false);
  WriteTitledTone(Path("three.xm"), "three", false);
  struct Case {
    const char* keys;
    std::vector<std::string> songs;
    bool paused;
  };
  const Case cases[] = {
      {"q", {"one"}, false},
      {"nq", {"one", "two"}, false},
      {"nnq", {"one", "two", "three"}, false},
      {"npq", {"one", "two", "one"}, false},
      {"pq", {"one", "one"}, false},  // previous on the first song starts it again
      {" q", {"one"}, true},
  };
  for (const Case& c : cases) {
    CommandResult result = RunTool(std::string("printf '") + c.keys + "' | SDL_AUDIODRIVER=dummy " + Tool("xmplay") + " " +
                                Path("one.xm") + " " + Path("two.xm") + " " + Path("three.xm"),
                            false);
    EXPECT_EQ(result.Status, 0) << c.keys;
    EXPECT_EQ(SongsPlayed(result.Output), c.songs) << "keys '" << c.keys << "'\n" << result.Output;
    EXPECT_EQ(result.Output.find("[paused]") != std::string::npos, c.paused) << c.keys;
    // Not on a terminal: plain lines, no control codes.
    EXPECT_EQ(result.Output.find('\033'), std::string::npos) << c.keys;
    EXPECT_EQ(result.Output.find('\r'), std::string::npos) << c.keys;
  }
}

TEST_F(Tools, XmplayInfoPrintsTheHeaderAndTheNames) {
  XmSample low = XmSineWave(), high = XmSquareWave();
  low.Name = "low sine";
  high.Name = "high square";
  XmInstrument both;
  both.Name = "two samples";
  both.Samples = {low, high};
  XmPattern pattern = XmMakePattern(16, 3);
  XmModule module = XmSimpleModule(pattern, {both, XmSingleSampleInstrument(XmSineWave(), "alone")});
  module.Name = "named things";
  module.Tracker = "FastTracker v2.00";
  module.Speed = 3;
  module.Orders = {0, 0, 0};
  ASSERT_TRUE(XmWriteFile(module, Path("named.xm")));
  CommandResult result = RunTool(Tool("xmplay") + " --info " + Path("named.xm"), false);
  EXPECT_EQ(result.Status, 0);
  // Three orders of 16 rows at speed 3, 882 frames a tick: 2.88 s.
  EXPECT_EQ(result.Output, "file:        " + Path("named.xm") +
                               "\n"
                               "title:       named things\n"
                               "tracker:     FastTracker v2.00\n"
                               "channels:    3\n"
                               "patterns:    1\n"
                               "instruments: 2\n"
                               "length:      0:02 (3 orders)\n"
                               "instrument   1: two samples\n"
                               "    sample  1: low sine\n"
                               "    sample  2: high square\n"
                               "instrument   2: alone\n"
                               "    sample  1: sine\n");
}

}  // namespace
