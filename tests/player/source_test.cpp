// The source layer and the song slot: MemRead and MemSeek at the edges, the callback set, and
// the four program operations on an empty and a loaded slot.
#include <gtest/gtest.h>

#include <cstring>

#include "player/music.h"
#include "player_fixtures.h"

// A minimal module for the no-argument MusicLoad: header only, one order, two channels.
namespace {
// Builds the 336-byte image at compile time. Bytes not set stay 0, and the 17 signature characters
// are copied without the string's closing zero.
constexpr std::array<uint8_t, 336> MinimalImage() {
  std::array<uint8_t, 336> b{};
  const char signature[] = "Extended Module: ";
  for (int i = 0; i < 17; ++i) b[i] = uint8_t(signature[i]);
  // The header size is a little-endian field in bytes 60 and 61: 20 + 1 x 256 = 276.
  b[60] = 20;  // header size 276
  b[61] = 1;
  b[64] = 1;    // song length
  b[68] = 2;    // channels
  b[74] = 1;    // linear frequencies
  b[76] = 6;    // speed
  b[78] = 125;  // BPM
  return b;
}
constexpr std::array<uint8_t, 336> Image = MinimalImage();
}  // namespace

// The macros spell the constexpr array out element by element, 48 per IMAGE48, so seven of them
// fill a plain array of 7 x 48 = 336 bytes. EmbeddedModule and its size are defined at global
// scope, outside the unnamed namespace, so they have external linkage.
#define IMAGE4(i) Image[i], Image[i + 1], Image[i + 2], Image[i + 3]
#define IMAGE16(i) IMAGE4(i), IMAGE4(i + 4), IMAGE4(i + 8), IMAGE4(i + 12)
#define IMAGE48(i) IMAGE16(i), IMAGE16(i + 16), IMAGE16(i + 32)
const uint8_t EmbeddedModule[] = {IMAGE48(0),   IMAGE48(48),  IMAGE48(96), IMAGE48(144),
                                  IMAGE48(192), IMAGE48(240), IMAGE48(288)};
const uint32_t EmbeddedModule_size = sizeof EmbeddedModule;

namespace {

// Each byte holds its own index mod 256, so a read's result shows where in the source it came
// from.
std::vector<uint8_t> Bytes(size_t n) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i);
  return b;
}

// From Pos 96 of a 100-byte source only bytes 96..99 are copied, and Pos stops at Size.
TEST(MemSource, ReadNearTheEndCopiesWhatIsLeft) {
  std::vector<uint8_t> data = Bytes(100);
  MemSource source{100, 96, data.data()};
  uint8_t buffer[10] = {};
  EXPECT_EQ(MemRead(buffer, 10, &source), 4);  // Size - 4: 4 bytes
  EXPECT_EQ(buffer[0], 96);
  EXPECT_EQ(buffer[3], 99);
  EXPECT_EQ(source.Pos, 100u);
  EXPECT_EQ(MemRead(buffer, 10, &source), 0);  // at the end: nothing
}

// A count of -1 copies nothing and leaves Pos where it was.
TEST(MemSource, NegativeReadCountCopiesNothing) {
  std::vector<uint8_t> data = Bytes(100);
  MemSource source{100, 10, data.data()};
  uint8_t buffer[4] = {};
  EXPECT_EQ(MemRead(buffer, -1, &source), 0);
  EXPECT_EQ(source.Pos, 10u);
}

struct SeekCase {
  const char* what;
  uint32_t pos;
  int32_t offset;
  uint8_t mode;
  uint32_t expected;
};

class MemSeeks : public testing::TestWithParam<SeekCase> {};

// The data pointer is null, so seeking and telling may only touch Pos. MemTell reports that same
// position as a signed value.
TEST_P(MemSeeks, StayWithinTheSource) {
  const SeekCase& c = GetParam();
  MemSource source{100, c.pos, nullptr};
  MemSeek(&source, c.offset, c.mode);
  EXPECT_EQ(source.Pos, c.expected);
  EXPECT_EQ(MemTell(&source), int32_t(c.expected));
}

// Mode 0 sets Pos from the start, mode 1 moves it from Pos, and mode 2 from Size. Any result
// outside 0..Size ends at Size, even one before the start. Mode 3 moves nothing but still clamps a
// Pos already past Size.
INSTANTIATE_TEST_SUITE_P(
    MemSource, MemSeeks,
    testing::Values(SeekCase{"mode 0", 50, 20, 0, 20},
                    SeekCase{"mode 0 past the end ends at Size", 50, 150, 0, 100},
                    SeekCase{"mode 1 forward", 50, 20, 1, 70},
                    SeekCase{"mode 1 back past the start ends at Size", 50, -60, 1, 100},
                    SeekCase{"mode 2 offset 0 is Size", 50, 0, 2, 100},
                    SeekCase{"mode 2 back", 50, -30, 2, 70},
                    SeekCase{"mode 3 leaves Pos", 50, 20, 3, 50},
                    SeekCase{"mode 3 still clamps", 150, 0, 3, 100}));

// An open callback that fails every time.
void* NullOpen(const char*) { return nullptr; }

// One null member leaves all five callbacks null, after which SongPlay and SourceOpen both refuse.
TEST(SourceLayer, OneNullCallbackClearsAllFiveAndPlayRefuses) {
  SetFileCallbacks(nullptr, MemClose, MemRead, MemSeek, MemTell);
  EXPECT_EQ(OpenFunc, nullptr);
  EXPECT_EQ(CloseFunc, nullptr);
  EXPECT_EQ(ReadFunc, nullptr);
  EXPECT_EQ(SeekFunc, nullptr);
  EXPECT_EQ(TellFunc, nullptr);
  Song song{};
  EXPECT_FALSE(SongPlay(&song));
  EXPECT_EQ(SourceOpen("anything"), nullptr);
}

// Each Source call accepts a null source: reads and tells give 0, and seek and close just return.
TEST(SourceLayer, NullSourceReadsNothing) {
  uint8_t buffer[4];
  EXPECT_EQ(SourceRead(buffer, 4, nullptr), 0);
  EXPECT_EQ(SourceTell(nullptr), 0);
  SourceSeek(nullptr, 3, 0);
  SourceClose(nullptr);
}

// SongLoad returns null when the open callback gives null.
TEST(SourceLayer, AnOpenThatFailsLoadsNoSong) {
  SetFileCallbacks(NullOpen, MemClose, MemRead, MemSeek, MemTell);
  EXPECT_EQ(SongLoad("x"), nullptr);
}

// SongSlot is global, so this test needs it empty on entry. MusicPlay and MusicStop report false
// on an empty slot, and MusicFree leaves it null.
TEST(SongSlot, EmptySlotOperationsDoNothing) {
  ASSERT_EQ(SongSlot, nullptr);
  EXPECT_FALSE(MusicPlay());
  EXPECT_FALSE(MusicStop());
  MusicFree();
  EXPECT_EQ(SongSlot, nullptr);
}

// A resource that cannot be found still makes MusicLoad return true, yet the slot stays null, so
// MusicPlay then fails.
TEST(SongSlot, MissingResourceLeavesTheSlotEmptyButReportsTrue) {
  EXPECT_TRUE(MusicLoad("NO-SUCH-RESOURCE", "MUSIC"));
  EXPECT_EQ(SongSlot, nullptr);
  EXPECT_FALSE(MusicPlay());
}

// MusicLoad with no arguments loads the image above, whose 2 channels and 125 BPM come from bytes
// 68 and 78. Any later load, named or not, returns false and keeps the first song. MusicFree then
// empties the slot again, the state later tests of the slot need.
TEST(SongSlot, EmbeddedModuleLoadsAndASecondLoadIsRefused) {
  ASSERT_TRUE(MusicLoad());
  ASSERT_NE(SongSlot, nullptr);
  Song* first = SongSlot;
  EXPECT_EQ(first->NumChannels, 2);
  EXPECT_EQ(first->DefaultBPM, 125);
  EXPECT_EQ(first->NumPatterns, 1);
  EXPECT_FALSE(MusicLoad());
  EXPECT_FALSE(MusicLoad("TITLE", "MUSIC"));
  EXPECT_EQ(SongSlot, first);
  MusicFree();
  EXPECT_EQ(SongSlot, nullptr);
}

}  // namespace
