// zimbrel's module as the build embeds it: the byte array of unit kelv_remi holds the file that
// ZIMBREL_MODULE names, and the no-argument MusicLoad builds a song from it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "music.h"
#include "song.h"

namespace {

TEST(Music, ZimbrelsEmbeddedModuleIsTheOptionsFileAndLoads) {
  std::ifstream in(ZIMBREL_MODULE, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(file.empty());
  EXPECT_TRUE(std::vector<uint8_t>(EmbeddedModule, EmbeddedModule + EmbeddedModule_size) == file);
  ASSERT_TRUE(MusicLoad());
  EXPECT_NE(SongSlot, nullptr);
  MusicFree();
}

}  // namespace
