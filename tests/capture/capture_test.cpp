// democap's recordings, run as a user runs them: short videos of each program read back with
// ffprobe and ffmpeg, their sound against the offline render, repeat runs, sheets, failures.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "player/render.h"
#include "player/song.h"
#include "tests/files.h"
#include "tests/pictures.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Each program democap records, with the module its build carries.
struct ProgramCase {
  const char* Name;
  const char* ModulePath;
  int MusicStartFrame;  // the recorded frame that starts the music when recording from the first
                        // frame; -1: any
};

const ProgramCase Programs[] = {
    {"Engine", ENGINE_MODULE, 0},  // the music starts with the show's first frame
    {"zimbrel", ZIMBREL_MODULE, 0},  // loaded and started before the first frame
    {"quindar", QUINDAR_MODULE, 2},  // started in the third loading frame
};

void PrintTo(const ProgramCase& program, std::ostream* out) { *out << program.Name; }

// The short recordings: 30 frames a second of show time (a frame step that is no whole number
// of nanoseconds) at 160 x 120, so that each takes a few seconds of wall-clock time. --from
// anchors the first frame at 1 s of show time.
constexpr int Fps = 30;
constexpr int SoundFramesPerFrame = 44100 / Fps;
constexpr int Width = 160, Height = 120;
constexpr double FromSeconds = 1, ToSeconds = 3;
constexpr int ExpectedFrames = static_cast<int>((ToSeconds - FromSeconds) * Fps);  // 60

using Result = CommandResult;  // Output holds standard output and error together

std::string Quote(const std::string& text) { return "'" + text + "'"; }

// Runs a shell command line and keeps what it printed on both streams.
Result RunShell(const std::string& command) { return RunCommand(command + " 2>&1"); }

Result Democap(const std::string& arguments) { return RunShell(Quote(DEMOCAP) + " " + arguments); }

fs::path Scratch(const std::string& name) {
  fs::path dir = fs::path(testing::TempDir()) / ("capture_" + name + "_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// ffprobe's key=value lines for one stream.
std::map<std::string, std::string> Probe(const fs::path& file, const char* stream) {
  Result probe = RunShell("ffprobe -v error -count_frames -select_streams " + std::string(stream) +
                     " -show_entries stream=codec_name,width,height,pix_fmt,sample_rate,channels,nb_read_frames"
                     " -of default=noprint_wrappers=1 " + Quote(file));
  std::map<std::string, std::string> fields;
  size_t start = 0;
  while (start < probe.Output.size()) {
    size_t end = probe.Output.find('\n', start);
    if (end == std::string::npos) end = probe.Output.size();
    const std::string line = probe.Output.substr(start, end - start);
    const size_t equals = line.find('=');
    if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
    start = end + 1;
  }
  return fields;
}

// The sound track decoded to interleaved 16-bit stereo.
std::vector<int16_t> DecodeSound(const fs::path& file, const fs::path& scratch) {
  const fs::path raw = scratch / "sound.raw";
  RunShell("ffmpeg -v error -y -i " + Quote(file) + " -map 0:a -f s16le " + Quote(raw));
  const std::vector<uint8_t> bytes = ReadFileBytes(raw);
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// The module rendered offline through the player's block path, from its start.
std::vector<int16_t> OfflineRender(const char* modulePath, size_t frames) {
  const std::vector<uint8_t> bytes = ReadFileBytes(modulePath);
  Song* song = SongLoadBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  std::vector<int16_t> samples;
  if (!song || !RenderStart(song)) return samples;
  while (samples.size() < frames * 2) {
    const int16_t* block = RenderBlock();
    samples.insert(samples.end(), block, block + 2 * BlockLength);
  }
  SongFree(song);
  samples.resize(frames * 2);
  return samples;
}

// Where in the render the track starts: the frame offset at which they agree throughout,
// or -1.
int64_t FindInRender(const std::vector<int16_t>& track, const std::vector<int16_t>& render) {
  for (size_t offset = 0; offset * 2 + track.size() <= render.size(); ++offset)
    if (std::equal(track.begin(), track.end(), render.begin() + static_cast<ptrdiff_t>(offset * 2)))
      return static_cast<int64_t>(offset);
  return -1;
}

class Capture : public testing::TestWithParam<ProgramCase> {
 protected:
  // democap PROGRAM --video DIR/NAME with the short recording's settings.
  static Result Record(const fs::path& out, const std::string& extra) {
    return Democap(std::string(GetParam().Name) + " --video " + Quote(out) + " --fps " + std::to_string(Fps) +
                   " --size " + std::to_string(Width) + "x" + std::to_string(Height) + " --quiet " + extra);
  }
};

TEST_P(Capture, AStretchHasItsFramesSizeAndTheSoundAsRenderedOffline) {
  const fs::path dir = Scratch(GetParam().Name);
  const fs::path first = dir / "first.mkv", second = dir / "second.mkv";
  const std::string stretch = "--from " + std::to_string(FromSeconds) + " --to " + std::to_string(ToSeconds);
  Result run = Record(first, stretch);
  ASSERT_EQ(run.Status, 0) << run.Output;
  EXPECT_TRUE(run.Output.find(".part") == std::string::npos) << run.Output;

  std::map<std::string, std::string> video = Probe(first, "v:0");
  EXPECT_EQ(video["codec_name"], "ffv1");
  EXPECT_EQ(video["width"], std::to_string(Width));
  EXPECT_EQ(video["height"], std::to_string(Height));
  EXPECT_EQ(video["nb_read_frames"], std::to_string(ExpectedFrames));
  std::map<std::string, std::string> sound = Probe(first, "a:0");
  EXPECT_EQ(sound["codec_name"], "flac");
  EXPECT_EQ(sound["sample_rate"], "44100");
  EXPECT_EQ(sound["channels"], "2");

  // As many sound frames as the video lasts, each the player's own: the show runs from
  // its start, so the track is a stretch of the render that began with the music.
  const std::vector<int16_t> track = DecodeSound(first, dir);
  ASSERT_EQ(track.size(), size_t{ExpectedFrames} * SoundFramesPerFrame * 2);
  const std::vector<int16_t> render = OfflineRender(GetParam().ModulePath, static_cast<size_t>(ToSeconds * 44100));
  EXPECT_GE(FindInRender(track, render), 0);
  EXPECT_GT(std::count_if(track.begin(), track.end(), [](int16_t s) { return s != 0; }), track.size() / 4);

  // The same run again gives the same file, byte for byte.
  run = Record(second, stretch);
  ASSERT_EQ(run.Status, 0) << run.Output;
  EXPECT_TRUE(ReadFileBytes(first) == ReadFileBytes(second));
  fs::remove_all(dir);
}

TEST_P(Capture, FromTheFirstFrameTheMusicStartsWhereTheProgramStartedIt) {
  const fs::path dir = Scratch(GetParam().Name);
  const fs::path out = dir / "start.mkv";
  const Result run = Record(out, "--to 2.5");
  ASSERT_EQ(run.Status, 0) << run.Output;
  const int frames = std::stoi(Probe(out, "v:0")["nb_read_frames"]);
  const std::vector<int16_t> track = DecodeSound(out, dir);
  ASSERT_EQ(track.size(), size_t(frames) * SoundFramesPerFrame * 2);
  // Silence until a frame's start, then the render from its first sample to the end.
  const auto firstSound = std::find_if(track.begin(), track.end(), [](int16_t s) { return s != 0; });
  ASSERT_NE(firstSound, track.end());
  const std::vector<int16_t> render = OfflineRender(GetParam().ModulePath, track.size() / 2);
  const auto renderSound = std::find_if(render.begin(), render.end(), [](int16_t s) { return s != 0; });
  const int64_t start = ((firstSound - track.begin()) - (renderSound - render.begin())) / 2;
  ASSERT_GE(start, 0);
  EXPECT_EQ(start % SoundFramesPerFrame, 0) << "the music starts " << start << " sound frames in";
  if (GetParam().MusicStartFrame >= 0) {
    EXPECT_EQ(start / SoundFramesPerFrame, GetParam().MusicStartFrame);
  }
  EXPECT_TRUE(std::equal(track.begin() + start * 2, track.end(), render.begin()));
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Programs, Capture, testing::ValuesIn(Programs),
                         [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.Name); });

TEST(CaptureH264, ASmallFileTheSameEveryRun) {
  const fs::path dir = Scratch("h264");
  const std::string common = " --fps 20 --size 160x120 --to 1.5 --quiet --h264 28";
  for (const char* name : {"a.mkv", "b.mkv"}) {
    const Result run = Democap("Engine --video " + Quote(dir / name) + common);
    ASSERT_EQ(run.Status, 0) << run.Output;
  }
  std::map<std::string, std::string> video = Probe(dir / "a.mkv", "v:0");
  EXPECT_EQ(video["codec_name"], "h264");
  EXPECT_EQ(video["pix_fmt"], "yuv420p");
  EXPECT_EQ(Probe(dir / "a.mkv", "a:0")["codec_name"], "flac");
  EXPECT_TRUE(ReadFileBytes(dir / "a.mkv") == ReadFileBytes(dir / "b.mkv"));
  fs::remove_all(dir);
}

TEST(CaptureSheet, FramesInRowsWithTheirTimes) {
  const fs::path dir = Scratch("sheet");
  const Result run = Democap("Engine --sheet " + Quote(dir / "sheet.png") + " --count 6 --to 2 --fps 20 --size 80x60");
  ASSERT_EQ(run.Status, 0) << run.Output;
  EXPECT_NE(run.Output.find("sheet of 6 frames"), std::string::npos) << run.Output;
  // Three columns and two rows of 80 x 60 frames, each with a 22-pixel label, 6 pixels apart.
  std::map<std::string, std::string> picture = Probe(dir / "sheet.png", "v:0");
  EXPECT_EQ(picture["width"], std::to_string(3 * (80 + 6) + 6));
  EXPECT_EQ(picture["height"], std::to_string(2 * (60 + 22 + 6) + 6));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

// The icon is the middle square of the frame --at saves from the same moment, each of its
// pixels the rounded mean of the 12 x 12 frame pixels under it.
TEST(CaptureIcon, TheMiddleSquareOfTheFrameShrunk) {
  const fs::path dir = Scratch("icon");
  const std::string at = " --fps 20 --quiet ";
  const Result frame = Democap("Engine --at 1 --png " + Quote(dir / "frame.png") + at);
  ASSERT_EQ(frame.Status, 0) << frame.Output;
  const Result icon = Democap("Engine --icon " + Quote(dir / "icon.png") + " --from 1 --size 64x64" + at);
  ASSERT_EQ(icon.Status, 0) << icon.Output;
  Picture full, small;
  ASSERT_TRUE(ReadPng((dir / "frame.png").string(), &full));
  ASSERT_TRUE(ReadPng((dir / "icon.png").string(), &small));
  ASSERT_EQ(small.Width, 64);
  ASSERT_EQ(small.Height, 64);
  const int side = std::min(full.Width, full.Height), step = side / 64;
  ASSERT_EQ(step * 64, side) << "a frame whose middle square is 64 blocks of whole pixels";
  const int left = (full.Width - side) / 2, top = (full.Height - side) / 2;
  int differing = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int sy = 0; sy < step; ++sy)
          for (int sx = 0; sx < step; ++sx)
            sum += full.Rgb[(static_cast<size_t>(top + y * step + sy) * full.Width + left + x * step + sx) * 3 + c];
        const int mean = (sum + step * step / 2) / (step * step);
        differing += small.Rgb[(static_cast<size_t>(y) * 64 + x) * 3 + c] != mean;
      }
  EXPECT_EQ(differing, 0);
  fs::remove_all(dir);
}

// Failures say why in one line, exit with status 2 and leave no file behind.
struct FailureCase {
  const char* Name;
  const char* Environment;  // put before the command
  const char* Arguments;    // each OUT stands for the same empty folder
  const char* Says;
};

const FailureCase Failures[] = {
    {"UnknownProgram", "", "Nosuch --video OUT/out.mkv", "no program named 'Nosuch'"},
    {"FfmpegMissing", "PATH=/nonexistent ", "Engine --video OUT/out.mkv --to 1", "ffmpeg not found"},
    {"FolderMissing", "", "Engine --video OUT/no/such/folder.mkv --to 1", "cannot write"},
    {"OutputIsAFolder", "", "Engine --video OUT --to 1", "it is a directory"},
    {"H264OddSize", "", "Engine --video OUT/out.mkv --h264 20 --size 161x121 --to 1", "even width and height"},
    {"SheetWithH264", "", "Engine --sheet OUT/out.png --h264 20", "--h264 goes with --video"},
    {"IconAndSheet", "", "Engine --icon OUT/icon.png --sheet OUT/sheet.png", "made by separate runs"},
    {"IconWithAFrame", "", "Engine --icon OUT/icon.png --at 1 --png OUT/frame.png", "go without --at"},
    {"FractionalFrameRate", "", "Engine --video OUT/out.mkv --fps 2.5", "--fps needs a whole number, not '2.5'"},
    {"TimeOutOfRange", "", "Engine --video OUT/out.mkv --to -1", "--to needs a number from 0.001 to 1e+06, not '-1'"},
};

void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.Name; }

class CaptureFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(CaptureFailure, SaysWhyInOneLineAndLeavesNoFile) {
  const FailureCase& failure = GetParam();
  const fs::path dir = Scratch(failure.Name);
  std::string arguments = failure.Arguments;
  for (size_t at = arguments.find("OUT"); at != std::string::npos; at = arguments.find("OUT", at + dir.string().size()))
    arguments.replace(at, 3, dir.string());
  const Result run = RunShell(std::string(failure.Environment) + Quote(DEMOCAP) + " " + arguments + " --quiet");
  EXPECT_EQ(run.Status, 2) << run.Output;
  std::string said = run.Output;
  // The GL driver's one line about itself comes before any frame is drawn.
  if (said.rfind("platform: GL_RENDERER", 0) == 0) said.erase(0, said.find('\n') + 1);
  EXPECT_NE(said.find(failure.Says), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Failures, CaptureFailure, testing::ValuesIn(Failures),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.Name); });

// An interrupted recording takes its temporary files with it.
TEST(CaptureInterrupted, LeavesNoFileBehind) {
  const fs::path dir = Scratch("interrupted");
  const std::string out = (dir / "out.mkv").string();
  const char* argv[] = {DEMOCAP, "Engine", "--video", out.c_str(), "--fps", "20", "--size", "160x120", "--quiet", nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, DEMOCAP, nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  // Once the video's own file exists, ffmpeg is at work on it.
  for (int i = 0; i < 6000 && !fs::exists(out + ".video.part"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(out + ".video.part"));
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  // ffmpeg was killed with it and cannot make its file again.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(fs::is_empty(dir)) << fs::directory_iterator(dir)->path();
  fs::remove_all(dir);
}

}  // namespace
