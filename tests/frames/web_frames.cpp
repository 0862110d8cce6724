// web_frames APPROVED_DIR CAPTURED_DIR: compares the frames a browser drew (CAPTURED_DIR/SHOW/
// FRAME.png, taken by tests/web/show_frames.mjs) with the shows' approved record, reduced.
// Prints one line a frame and writes FRAME-difference.png beside it; status 1 when one fails.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/frames/frame_record.h"

namespace {

namespace fs = std::filesystem;

// The browser's software WebGL (SwiftShader) rasterizes a little differently from llvmpipe: edges
// land a pixel over and filtered texels round another way. Frames drawn afresh each time move a
// block mean (8 x 8 pixels; 16 x 16 for zimbrel) by 22 at most at the moments compared, and by 27
// at most over every five seconds of quindar, zimbrel's first ninety and Engine's cube rows; one
// letter changed in quindar's closing text moves a block by 32, a wrong light colour or a turn
// rate a tenth off by 165 and more.
constexpr int FineTolerance = 28;
constexpr int64_t FineBlockBudget = 0;

// Engine's spinner draws every frame over a copy of the last, so those differences are carried
// on, frame after frame, until edges take other colours and blocks move by up to 48 (its tunnel,
// zooming into itself, carries them to 253, and is compared only where it starts). There the
// frame is compared in blocks of 64 x 64 pixels, where the carried differences stay within 26
// (40 to 56 s) while a wrong tint moves six blocks past 32. A greeting is small beside a block,
// so a missing one gets through there; the fine check guards Engine's intro lines and credits.
constexpr int CoarseSide = 64;
constexpr int CoarseTolerance = 32;

struct Outcome {
  int frames = 0;
  int failed = 0;
};

const Sample* SampleOfFrame(const Record& record, int64_t frame, size_t* index) {
  for (size_t i = 0; i < record.Samples.size(); ++i) {
    if (record.Samples[i].Frame == frame) {
      *index = i;
      return &record.Samples[i];
    }
  }
  return nullptr;
}

// checks.txt, written beside the frames: "FRAME coarse" for a frame of a feedback scene.
std::map<int64_t, bool> CoarseFrames(const fs::path& capturedDir) {
  std::map<int64_t, bool> coarse;
  std::ifstream in(capturedDir / "checks.txt");
  int64_t frame = 0;
  std::string check;
  while (in >> frame >> check) coarse[frame] = check == "coarse";
  return coarse;
}

// The frame's difference from its sample, and whether it stays within the check's tolerance.
bool WithinTolerance(const Picture& approved, const Picture& actual, int blockSide, bool coarse, Difference* difference) {
  if (!coarse) {
    *difference = Compare(approved, actual, FineTolerance);
    return difference->Over <= FineBlockBudget;
  }
  const int factor = CoarseSide / blockSide;
  *difference = Compare(Reduce(approved, factor), Reduce(actual, factor), CoarseTolerance);
  return difference->Over == 0;
}

void CompareShow(const fs::path& approvedDir, const fs::path& capturedDir, Outcome* outcome) {
  Record record;
  std::string error;
  if (!ReadRecord(approvedDir.string(), &record, &error)) {
    std::printf("%s: %s\n", capturedDir.filename().c_str(), error.c_str());
    ++outcome->failed;
    return;
  }
  std::map<int64_t, fs::path> frames;
  for (const fs::directory_entry& entry : fs::directory_iterator(capturedDir)) {
    const std::string stem = entry.path().stem().string();
    if (entry.path().extension() == ".png" && !stem.empty() && stem.find_first_not_of("0123456789") == std::string::npos)
      frames[std::stoll(stem)] = entry.path();
  }
  const std::map<int64_t, bool> coarseFrames = CoarseFrames(capturedDir);
  for (const auto& [frame, path] : frames) {
    ++outcome->frames;
    size_t index = 0;
    const Sample* sample = SampleOfFrame(record, frame, &index);
    Picture full;
    if (!sample || !ReadPng(path.string(), &full) || full.Width != record.Width || full.Height != record.Height) {
      std::printf("%s frame %lld: %s\n", record.Show.c_str(), static_cast<long long>(frame),
                  sample ? "unreadable, or not the show's size" : "no approved sample of this frame");
      ++outcome->failed;
      continue;
    }
    const bool coarse = coarseFrames.contains(frame) && coarseFrames.at(frame);
    const Picture reduced = Reduce(full, record.BlockSide);
    Difference difference;
    const bool within = WithinTolerance(record.Reduced[index], reduced, record.BlockSide, coarse, &difference);
    std::printf("%s %8.4f s (frame %lld, %s): %s blocks: largest %3d, %lld past %d%s\n", record.Show.c_str(),
                sample->Seconds, static_cast<long long>(frame), sample->Why.c_str(), coarse ? "64-pixel" : "record's",
                difference.Largest, static_cast<long long>(difference.Over), coarse ? CoarseTolerance : FineTolerance,
                within ? "" : "  FAILED");
    fs::path picture = path;
    picture.replace_filename(path.stem().string() + "-difference.png");
    WritePng(picture.string(), Enlarge(DifferencePicture(record.Reduced[index], reduced, 4), record.BlockSide));
    if (!within) ++outcome->failed;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: web_frames APPROVED_DIR CAPTURED_DIR\n");
    return 2;
  }
  Outcome outcome;
  for (const fs::directory_entry& entry : fs::directory_iterator(argv[2])) {
    if (entry.is_directory()) CompareShow(fs::path(argv[1]) / entry.path().filename(), entry.path(), &outcome);
  }
  std::printf("%d frames compared, %d failed\n", outcome.frames, outcome.failed);
  return outcome.frames > 0 && outcome.failed == 0 ? 0 : 1;
}
