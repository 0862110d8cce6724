// web_frames APPROVED_DIR CAPTURED_DIR: compares the frames a browser drew (CAPTURED_DIR/SHOW/
// FRAME.png, taken by tests/web/show_frames.mjs) with the shows' approved record, reduced.
// Prints one line a frame and writes FRAME-difference.png beside it; status 1 when one fails.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "tests/frames/frame_record.h"

namespace {

namespace fs = std::filesystem;

// The browser's software WebGL (SwiftShader) rasterizes a little differently from llvmpipe: edges
// land a pixel over and colours round another way, which moves a block's mean by a few units.
// What a viewer would see moves it by far more: see the figures in README (the browser tests).
constexpr int WebReducedTolerance = 24;
constexpr int64_t WebBlockBudget = 8;  // blocks that may move past the tolerance in one frame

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
    const Picture reduced = Reduce(full, record.BlockSide);
    const Difference difference = Compare(record.Reduced[index], reduced, WebReducedTolerance);
    const bool fails = difference.Over > WebBlockBudget;
    std::printf("%s %8.4f s (frame %lld, %s): largest %3d, %lld blocks past %d%s\n", record.Show.c_str(), sample->Seconds,
                static_cast<long long>(frame), sample->Why.c_str(), difference.Largest,
                static_cast<long long>(difference.Over), WebReducedTolerance, fails ? "  FAILED" : "");
    fs::path picture = path;
    picture.replace_filename(path.stem().string() + "-difference.png");
    WritePng(picture.string(), Enlarge(DifferencePicture(record.Reduced[index], reduced, 4), record.BlockSide));
    if (fails) ++outcome->failed;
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
