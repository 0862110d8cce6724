// The vector mixer and converter against the plain scalar reference: every module of the shared
// folder (when present) renders sample for sample the same through the widest paths the CPU
// has, through the narrower ones, and through the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "player_fixtures.h"
#include "tests/files.h"

namespace {

namespace fs = std::filesystem;

enum class Path { Widest, Narrow, Reference };

std::vector<int16_t> RenderSeconds(const std::vector<uint8_t>& bytes, double seconds, Path path) {
  std::vector<int16_t> samples;
  SongPtr song = LoadBytes(bytes);
  if (!song) return samples;
  ReferenceMix = path == Path::Reference;
  NarrowMix = path == Path::Narrow;
  RenderStart(song.get());
  while (samples.size() < size_t(seconds * MixRate) * 2) {
    const int16_t* block = RenderBlock();
    samples.insert(samples.end(), block, block + 2 * BlockLength);
  }
  SongStop(song.get());
  ReferenceMix = false;
  NarrowMix = false;
  return samples;
}

std::vector<fs::path> ModulesUnder(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (ext == ".xm") found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Songs play long enough to pass through their loops, ramps and ping-pong turns many times;
// the short test modules end within a few seconds.
double SecondsFor(const fs::path& file) { return file.parent_path().filename() == "songs" ? 120.0 : 20.0; }

TEST(ReferenceMix, EverySharedModuleRendersTheSameThroughEveryPath) {
  const fs::path folder = SHARED_MODULES;
  if (!fs::is_directory(folder)) GTEST_SKIP() << folder << " is absent";
  int rendered = 0;
  for (const fs::path& file : ModulesUnder(folder)) {
    std::vector<uint8_t> bytes = ReadFileBytes(file);
    std::vector<int16_t> plain = RenderSeconds(bytes, SecondsFor(file), Path::Reference);
    for (Path path : {Path::Widest, Path::Narrow}) {
      std::vector<int16_t> fast = RenderSeconds(bytes, SecondsFor(file), path);
      ASSERT_EQ(fast.size(), plain.size()) << file;
      auto [a, b] = std::mismatch(fast.begin(), fast.end(), plain.begin());
      EXPECT_TRUE(a == fast.end()) << file << (path == Path::Widest ? " (widest)" : " (narrow)")
                                   << ": first difference at frame " << (a - fast.begin()) / 2;
    }
    rendered += plain.empty() ? 0 : 1;
  }
  EXPECT_GT(rendered, 0) << "no module of " << folder << " loaded";
}

}  // namespace
