// The output side without a device: ring geometry, tempo to tick length, float to 16-bit
// conversion, the block clock with its carried remainder, and the device position's wrap.
#include <gtest/gtest.h>

#include "player_fixtures.h"

namespace {

// At 44100 Hz a block is 884 frames (884 / 44.1 = 20.04 ms), and the ring of 100 blocks holds 884
// x 100 = 88400 frames, about two seconds.
TEST(Output, RingGeometryAt44100Hz) {
  SongPtr song = LoadXm(EmptyModule());
  ASSERT_TRUE(RenderStart(song.get()));
  EXPECT_EQ(BlockLength, 884);
  EXPECT_EQ(RingLength, 88400);
  EXPECT_EQ(BlockCount, 100);
  EXPECT_EQ(RampLength, 128);
  // Each frame takes 4 bytes, two 16-bit channels, so the ring is 88400 x 4 bytes.
  EXPECT_EQ(RingLength * 4, 353600);  // bytes of the wave ring
  EXPECT_EQ(reinterpret_cast<uintptr_t>(MixBuffer) % 16, 0u);
  SongStop(song.get());
}

struct TempoCase {
  int32_t bpm;
  int32_t samplesPerTick;
};

class Tempos : public testing::TestWithParam<TempoCase> {};

TEST_P(Tempos, GiveTheTickLength) {
  Song song{};
  SetBPM(song, GetParam().bpm);
  EXPECT_EQ(song.SamplesPerTick, GetParam().samplesPerTick);
}

// Every expected length fits 110250 / bpm rounded half up: 125 gives 882, and 32 gives 3445.3, so
// 3445. A tempo below 1 is taken as 1, and a result below 1 is raised to 1.
INSTANTIATE_TEST_SUITE_P(Output, Tempos,
                         testing::Values(TempoCase{125, 882}, TempoCase{32, 3445}, TempoCase{250, 441},
                                         TempoCase{255, 432},
                                         TempoCase{100, 1103},   // 1102.5: a half rounds up
                                         TempoCase{4, 27563},    // 27562.5
                                         TempoCase{1, 110250},
                                         TempoCase{0, 110250},   // no tempo: taken as 1
                                         TempoCase{-5, 110250},
                                         TempoCase{1000000, 1}));  // never a tick of 0 samples

// SetBPM stores the corrected tempo, so BPM reads back as 1 after a call with 0.
TEST(Output, SetBPMStoresTheTempoItUses) {
  Song song{};
  SetBPM(song, 0);
  EXPECT_EQ(song.BPM, 1);
  SetBPM(song, 140);
  EXPECT_EQ(song.BPM, 140);
}

// The count is in frames: 4 frames give 8 interleaved samples. Halves go to the even neighbour
// (2.5 to 2, 3.5 to 4, -1.5 to -2), and anything outside the int16 range is held at that range's
// end.
TEST(Output, ConvertBlockRoundsToEvenAndClips) {
  const float in[] = {40000.0f, -40000.0f, 2.5f, 3.5f, -0.5f, -1.5f, 32767.4f, -32768.6f};
  const int16_t expected[] = {32767, -32768, 2, 4, 0, -2, 32767, -32768};
  int16_t out[8] = {};
  ConvertBlock(out, in, 4);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], expected[i]) << in[i];
}

// Blocks of 884 frames meet ticks of 882. The first block starts a tick at frame 0 and another at
// 882, which leaves 880 of the second tick. The next block uses those 880 and 4 more, so a third
// tick starts and 878 of it remain, while TimeMs gains 20 per block.
TEST(Output, TicksCarryAcrossBlocksAndTimeSumsRoundedStretches) {
  SongPtr song = LoadXm(EmptyModule());
  ASSERT_TRUE(RenderStart(song.get()));
  ASSERT_EQ(song->SamplesPerTick, 882);
  RenderBlock();  // 882 + 2: two ticks started, 880 left
  EXPECT_EQ(song->SamplesLeft, 880);
  EXPECT_EQ(song->TimeMs, 20);  // 20 + 0
  EXPECT_EQ(int32_t{PositionRing[0].TimeMs}, 20);  // a copy: the record is packed
  RenderBlock();  // 880 + 4
  EXPECT_EQ(song->SamplesLeft, 878);
  EXPECT_EQ(song->TimeMs, 40);
  EXPECT_EQ(WriteBlock, 2);
  SongStop(song.get());
}

// After BlockCount blocks WriteBlock is back at 0, so the 101st block is written into the memory
// of the first.
TEST(Output, RenderWrapsTheRingAfter100Blocks) {
  SongPtr song = LoadXm(EmptyModule());
  ASSERT_TRUE(RenderStart(song.get()));
  const int16_t* first = RenderBlock();
  for (int i = 1; i < BlockCount; ++i) RenderBlock();
  EXPECT_EQ(WriteBlock, 0);
  EXPECT_EQ(RenderBlock(), first);
  SongStop(song.get());
}

// Without RenderStart or SongPlay, and even for a null song, each position query gives 0.
TEST(Output, PositionQueriesWithoutPlaybackAreZero) {
  SongPtr song = LoadXm(EmptyModule());
  EXPECT_EQ(GetOrder(nullptr), 0);
  EXPECT_EQ(GetRow(song.get()), 0);
  EXPECT_EQ(GetTime(song.get()), 0);
}

// Positions count bytes, 4 per frame. Widening carries the 32-bit counter's wrap, so 0xFFFFFF00
// followed by 0x100 are 0x200 apart instead of far backwards. Block of the first: 0xFFFFFF00 / 4 =
// 1073741760 frames, mod 88400 = 35360, / 884 = block 40.
TEST(Output, DevicePositionKeepsMovingAcrossItsWrap) {
  SongPtr song = LoadXm(EmptyModule());
  ASSERT_TRUE(RenderStart(song.get()));
  uint64_t before = WidenDevicePosition(0xFFFFFF00u);
  uint64_t after = WidenDevicePosition(0x00000100u);
  EXPECT_EQ(after - before, 0x200u);
  EXPECT_EQ(PlayingBlock(after), int32_t((after / 4) % 88400) / 884);
  EXPECT_EQ(PlayingBlock(before), 40);
  SongStop(song.get());
}

// SongStop reports true for a song that never played and for a second stop. Only a null song makes
// SongStop or SongPlay fail.
TEST(Output, StopTwiceAndStopOfASongNeverPlayedReturnTrue) {
  SongPtr song = LoadXm(EmptyModule());
  EXPECT_TRUE(SongStop(song.get()));
  EXPECT_TRUE(SongStop(song.get()));
  EXPECT_FALSE(SongStop(nullptr));
  EXPECT_FALSE(SongPlay(nullptr));
}

}  // namespace
