// The modules as the builds embed them: zimbrel's byte array of unit kelv_remi and quindar's
// resource MAINMUSIC hold the files their options name, and MusicLoad builds songs from them.
#include <gtest/gtest.h>

#include <vector>

#include "player/device.h"
#include "player/music.h"
#include "player/state.h"
#include "tests/files.h"

namespace {

TEST(Music, ZimbrelsEmbeddedModuleIsTheOptionsFileAndLoads) {
  std::vector<uint8_t> file = ReadFileBytes(ZIMBREL_MODULE);
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(std::vector<uint8_t>(EmbeddedModule, EmbeddedModule + EmbeddedModule_size) == file);
  ASSERT_TRUE(MusicLoad());
  EXPECT_NE(SongSlot, nullptr);
  MusicFree();
}

TEST(Music, QuindarsResourceIsTheOptionsFileAndLoads) {
  std::vector<uint8_t> file = ReadFileBytes(QUINDAR_MODULE);
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(ResourceFind("MAINMUSIC", "MUSIC", &data, &size));
  EXPECT_TRUE(std::vector<uint8_t>(data, data + size) == file);
  ASSERT_TRUE(MusicLoad("mainmusic", "music"));  // the names quindar asks for
  EXPECT_NE(SongSlot, nullptr);
  MusicFree();
}

}  // namespace
