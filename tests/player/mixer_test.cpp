// The mixer on voices set up by hand: one-shot ends, forward and ping-pong loops, gain ramps,
// the paired-frame path against odd spans, silent voices, and voices at the format's edges.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "player_fixtures.h"

namespace {

// A sample as the loader leaves it: Length values and the guard values, the first after the loop.
struct OwnedSample {
  std::vector<int16_t> values;
  Sample sample{};
  OwnedSample(std::vector<int16_t> data, uint32_t loopStart, uint32_t loopLength, uint8_t mode) {
    uint32_t length = uint32_t(data.size());
    values = std::move(data);
    values.resize(length + GuardValues, 0);
    sample.Data = values.data();
    sample.Length = length;
    sample.LoopMode = mode;
    sample.LoopStart = mode == 1 ? 0 : loopStart;
    sample.LoopLength = mode == 1 ? length : loopLength;
    sample.Bits = 16;
    uint32_t end = sample.LoopStart + sample.LoopLength;
    if (mode == 2) values[end] = values[sample.LoopStart];
    if (mode == 4) values[end] = values[end - 1];
  }
};

// The loop written out again past its end up to repeatEnd, as the loader does for short loops.
void RepeatLoop(OwnedSample& owned, uint32_t repeatEnd) {
  Sample& sample = owned.sample;
  uint32_t end = sample.LoopStart + sample.LoopLength;
  owned.values.resize(std::max<size_t>(owned.values.size(), repeatEnd + GuardValues));
  for (uint32_t k = end; k < repeatEnd + GuardValues; ++k) owned.values[k] = owned.values[k - sample.LoopLength];
  sample.Data = owned.values.data();
  sample.RepeatEnd = repeatEnd;
}

std::vector<int16_t> Constant(size_t n, int16_t value) { return std::vector<int16_t>(n, value); }

std::vector<int16_t> Rising(size_t n) {
  std::vector<int16_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = int16_t(i * 10);
  return v;
}

constexpr uint32_t Half = 0x80000000u;

class Mixer : public testing::Test {
 protected:
  SongPtr song;
  void SetUp() override {
    song = LoadXm(EmptyModule());
    ASSERT_TRUE(song);
    ASSERT_TRUE(RenderStart(song.get()));
    std::memset(Voices, 0, sizeof Voices);
  }
  void TearDown() override { SongStop(song.get()); }

  // A voice already at its gains (no ramp pending), moving forward.
  Voice& Steady(int index, const Sample& sample, int32_t left, int32_t right, uint32_t position,
                uint32_t fraction, uint32_t stepInt, uint32_t stepFrac = 0) {
    Voice& v = Voices[index];
    v = Voice{};
    v.Index = index;
    v.Sample = &sample;
    v.LeftVolume = v.LastLeft = left;
    v.RightVolume = v.LastRight = right;
    v.RampLeft = left * 256;
    v.RampRight = right * 256;
    v.Position = position;
    v.Fraction = fraction;
    v.StepInt = stepInt;
    v.StepFrac = stepFrac;
    v.Direction = 1;
    return v;
  }
  float Left(int frame) const { return MixBuffer[2 * frame]; }
  float Right(int frame) const { return MixBuffer[2 * frame + 1]; }
};

TEST_F(Mixer, OneShotOf1000ValuesMixesExactly1000FramesThenStops) {
  OwnedSample s(Constant(1000, 1000), 0, 0, 1);
  Voice& v = Steady(0, s.sample, 255, 255, 0, 0, 1);
  MixVoices(0, 1200);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Left(i), 1000.0f) << i;  // frame 999 reads the guard 0 with weight 0
  for (int i = 1000; i < 1200; ++i) ASSERT_EQ(Left(i), 0.0f) << i;
  EXPECT_EQ(v.Sample, nullptr);
  EXPECT_EQ(v.Position, 0u);
  EXPECT_EQ(v.Fraction, 0u);
}

TEST_F(Mixer, ForwardLoopWrapsByItsLengthKeepingTheFraction) {
  OwnedSample s(Rising(200), 100, 50, 2);
  Voice& v = Steady(0, s.sample, 255, 0, 140, Half / 2, 3);  // 140.25, step 3.0
  MixVoices(0, 4);  // 140.25, 143.25, 146.25, 149.25
  EXPECT_FLOAT_EQ(Left(3), 1490 + (1000 - 1490) * 0.25f);  // partner of 149 is the guard, value 100
  EXPECT_EQ(v.Position, 102u);  // 152.25 - 50
  EXPECT_EQ(v.Fraction, Half / 2);
  MixVoices(4, 1);
  EXPECT_FLOAT_EQ(Left(4), 1022.5f);
}

TEST_F(Mixer, PingPongTurnsAtBothEnds) {
  OwnedSample s(Rising(40), 10, 10, 4);
  Voice& v = Steady(0, s.sample, 255, 255, 19, 0, 1);
  MixVoices(0, 1);  // reaches 20.0 forward
  EXPECT_EQ(v.Position, 19u);
  EXPECT_EQ(v.Fraction, 0xFFFFFFFFu);  // 20 - 2^-32
  EXPECT_EQ(v.Direction, 2);
  MixVoices(1, 10);  // back down to 10 - 2^-32
  EXPECT_EQ(v.Position, 10u);
  EXPECT_EQ(v.Fraction, 0u);
  EXPECT_EQ(v.Direction, 1);
  for (int i = 1; i < 11; ++i) EXPECT_GE(Left(i), 100.0f) << i;  // never below the loop start's value
}

// Moving back onto the loop start exactly turns there, not one step before it; a turn from
// below the start lands a hair short of the mirror image, as at the end.
TEST_F(Mixer, PingPongTurnAtTheStartHoldsTheStart) {
  struct Case { uint32_t position; uint64_t step; uint32_t turnedPosition, turnedFraction; } cases[] = {
      {12, uint64_t(1) << 32, 10, 0},                     // 12 -> 11 -> 10.0: held at 10
      {12, uint64_t(3) << 31, 10, 0xFFFFFFFFu},           // step 1.5: 12 -> 10.5 -> 9.0, turned to 11 - 2^-32
  };
  for (const Case& c : cases) {
    OwnedSample s(Rising(40), 10, 10, 4);
    Voice& v = Steady(0, s.sample, 255, 255, c.position, 0, 1);
    v.StepInt = uint32_t(c.step >> 32);
    v.StepFrac = uint32_t(c.step);
    v.Direction = 2;
    MixVoices(0, 2);
    EXPECT_EQ(v.Position, c.turnedPosition) << c.step;
    EXPECT_EQ(v.Fraction, c.turnedFraction) << c.step;
    EXPECT_EQ(v.Direction, 1) << c.step;
  }
}

TEST_F(Mixer, PingPongMovingBackOntoTheStartOfASampleNeverReadsBeforeIt) {
  OwnedSample s(Rising(8), 0, 8, 4);
  Voice& v = Steady(0, s.sample, 255, 255, 0, 0, 1);
  v.Direction = 2;
  MixVoices(0, 100);
  EXPECT_NE(v.Sample, nullptr);
  EXPECT_LT(v.Position, 8u);
}

TEST_F(Mixer, PositionJustShortOfTheLoopEndStillAdvances) {
  OwnedSample s(Rising(16), 4, 8, 2);
  Voice& v = Steady(0, s.sample, 255, 255, 11, 0xFFFFFFF0u, 1);
  MixVoices(0, 3);
  EXPECT_EQ(v.Position, 6u);  // 11.99.. + 3 = 14.99.. - 8
}

TEST_F(Mixer, StepsOf256OrMoreAreClampedAndStayInsideTheLoop) {
  OwnedSample s(Rising(16), 4, 4, 4);
  Voice& v = Steady(0, s.sample, 255, 255, 5, 0, 1000);
  MixVoices(0, 500);
  EXPECT_GE(v.Position, 4u);
  EXPECT_LT(v.Position, 8u);
}

TEST_F(Mixer, OneShotMixesTheExactCountOfFramesBeforeItsEnd) {
  std::mt19937_64 random(99);
  for (int round = 0; round < 300; ++round) {
    uint32_t length = 1 + uint32_t(random() % 5000);
    OwnedSample s(Constant(length, 1000), 0, 0, 1);
    uint64_t start = random() % (uint64_t(length) << 32);
    uint64_t step = 1 + random() % (uint64_t(40) << 32);
    Voice& v = Steady(0, s.sample, 255, 255, uint32_t(start >> 32), uint32_t(start), uint32_t(step >> 32),
                      uint32_t(step));
    uint64_t distance = (uint64_t(length) << 32) - start;
    uint64_t expected = (distance + step - 1) / step;  // frames whose position lies before the end
    std::fill(MixBuffer, MixBuffer + 2 * 6000, 0.0f);
    MixVoices(0, 6000);
    int mixed = 0;
    while (mixed < 6000 && Left(mixed) != 0.0f) ++mixed;
    ASSERT_EQ(uint64_t(mixed), std::min<uint64_t>(expected, 6000)) << length << " " << start << " " << step;
    ASSERT_EQ(v.Sample == nullptr, expected <= 6000);
  }
}

TEST_F(Mixer, VoiceThatDoesNotMoveStillStopsAtTheEnd) {
  OwnedSample s(Rising(16), 0, 0, 1);
  Voice& held = Steady(0, s.sample, 255, 255, 3, 0, 0);
  Voice& past = Steady(1, s.sample, 255, 255, 16, 0, 0);
  MixVoices(0, 10);
  EXPECT_EQ(held.Position, 3u);
  EXPECT_EQ(Left(9), 30.0f);  // only the held voice sounds
  EXPECT_EQ(past.Sample, nullptr);
}

TEST_F(Mixer, NewNoteRisesFromSilenceOver128Frames) {
  OwnedSample s(Constant(1000, 1000), 0, 1000, 2);
  Voice& v = Steady(0, s.sample, 255, 255, 0, 0, 1);
  v.RampLeft = v.RampRight = 0;  // as a trigger leaves it
  MixVoices(0, 200);
  for (int i = 0; i < 128; ++i) ASSERT_NEAR(Left(i), 1000.0f * i / 128, 0.05f) << i;
  EXPECT_EQ(Left(128), 1000.0f);
  EXPECT_EQ(v.RampCount, 0);
  EXPECT_EQ(v.RampLeft, 255 * 256);
}

TEST_F(Mixer, TargetChangeMidRampStartsAFullRampFromTheGainReached) {
  OwnedSample s(Constant(1000, 1000), 0, 1000, 2);
  Voice& v = Steady(0, s.sample, 255, 255, 0, 0, 1);
  v.RampLeft = v.RampRight = 0;
  MixVoices(0, 64);
  EXPECT_EQ(v.RampCount, 64);
  v.LeftVolume = 0;
  MixVoices(64, 200);
  EXPECT_NEAR(Left(64), 500.0f, 0.5f);             // starts from the half reached
  EXPECT_GT(Left(64 + 127), 0.0f);                 // still ramping on the 128th frame
  EXPECT_EQ(Left(64 + 128), 0.0f);                 // then silent
  EXPECT_NEAR(Right(64 + 64), 1000.0f * (0.5f + 64 / 255.0f), 0.5f);  // the right restarts from its half too
  EXPECT_EQ(Right(64 + 200 - 1), 1000.0f);
}

TEST_F(Mixer, ChangingOnlyTheRightGainKeepsTheLeftConstant) {
  OwnedSample s(Constant(1000, 1000), 0, 1000, 2);
  Voice& v = Steady(0, s.sample, 255, 255, 0, 0, 1);
  v.RightVolume = 0;
  MixVoices(0, 130);
  for (int i = 0; i < 130; ++i) ASSERT_EQ(Left(i), 1000.0f) << i;
  EXPECT_NEAR(Right(64), 500.0f, 0.5f);
  EXPECT_EQ(Right(128), 0.0f);
}

TEST_F(Mixer, DummySampleStopsTheVoiceWithoutReadingData) {
  Voice& v = Steady(0, DummySample, 255, 255, 0, 0, 1);
  MixVoices(0, 10);
  EXPECT_EQ(v.Sample, nullptr);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Left(i), 0.0f);
}

TEST_F(Mixer, SpanOfNoFramesChangesNothing) {
  OwnedSample s(Rising(100), 0, 0, 1);
  Voice& v = Steady(0, s.sample, 255, 255, 5, 7, 1);
  v.RightVolume = 0;
  MixVoices(0, 0);
  EXPECT_EQ(v.Position, 5u);
  EXPECT_EQ(v.Fraction, 7u);
  EXPECT_EQ(v.RampCount, 0);
  EXPECT_EQ(v.LastRight, 255);
}

TEST_F(Mixer, PairedFramesMatchOddPieces) {
  OwnedSample s(Rising(300), 20, 251, 4);
  Steady(0, s.sample, 200, 90, 3, 12345, 1, 0x3456789A);
  Voice start = Voices[0];
  MixVoices(0, 2001);
  std::vector<float> whole(MixBuffer, MixBuffer + 2 * 2001);
  std::fill(MixBuffer, MixBuffer + 2 * 2001, 0.0f);
  Voices[0] = start;
  int pieces[] = {1, 2, 3, 5, 8, 13, 21, 1948};
  int at = 0;
  for (int n : pieces) {
    MixVoices(at, n);
    at += n;
  }
  ASSERT_EQ(at, 2001);
  for (int i = 0; i < 2 * 2001; ++i) ASSERT_EQ(MixBuffer[i], whole[i]) << i;
}

// Gain ramps mixed sixteen frames at a time give the bits of the frame-by-frame sums: ramps
// that rise from silence and fall to it (crossing a power of two every few frames), small and
// large deltas, the two sides apart, voices slow and fast, backward, and ramps cut short.
TEST_F(Mixer, WideRampsAddTheirGainsFrameByFrame) {
  struct Case {
    int32_t fromLeft, fromRight, toLeft, toRight;
    uint32_t stepInt, stepFrac;
    int frames;
  };
  const Case cases[] = {{0, 0, 255, 255, 1, 0, 300},        {255, 255, 0, 0, 1, 0x3456789A, 300},
                        {3, 250, 250, 3, 0, 0x5A3C96E1, 200}, {200, 64, 199, 65, 2, 0x80000001, 300},
                        {0, 17, 1, 16, 5, 0x12345678, 150},   {128, 0, 64, 255, 1, 0, 57}};
  OwnedSample s(Rising(3000), 100, 2800, 4);
  for (const Case& c : cases) {
    std::vector<float> heard[2];
    Voice reached[2];
    for (int reference = 0; reference < 2; ++reference) {
      ReferenceMix = reference == 1;
      std::fill(MixBuffer, MixBuffer + 2 * 400, 0.0f);
      Voice& v = Steady(0, s.sample, c.toLeft, c.toRight, 1500, 12345, c.stepInt, c.stepFrac);
      v.RampLeft = c.fromLeft * 256;
      v.RampRight = c.fromRight * 256;
      v.Direction = c.stepInt == 0 ? 2 : 1;  // the slowest ones move backward
      MixVoices(0, c.frames);
      heard[reference].assign(MixBuffer, MixBuffer + 2 * 400);
      reached[reference] = v;
    }
    ReferenceMix = false;
    EXPECT_EQ(std::memcmp(heard[0].data(), heard[1].data(), heard[0].size() * sizeof(float)), 0)
        << c.fromLeft << " to " << c.toLeft;
    EXPECT_EQ(reached[0].RampLeft, reached[1].RampLeft);
    EXPECT_EQ(reached[0].RampRight, reached[1].RampRight);
    EXPECT_EQ(reached[0].Position, reached[1].Position);
    EXPECT_EQ(reached[0].Fraction, reached[1].Fraction);
  }
}

// A voice on a loop written out past its end gives the very floats and positions of one that
// wraps every turn: at slow and fast steps, a step longer than the loop, through a gain ramp
// (whose segments must still end where the loop does) and across pieces of a block.
TEST_F(Mixer, RepeatedLoopPlaysLikeTheWrappingOne) {
  struct Case {
    uint32_t loopLength, stepInt, stepFrac;
  };
  for (Case c : {Case{7, 0, 0x5A3C96E1}, Case{50, 1, 0x3456789A}, Case{50, 3, 0xF00DBEEF}, Case{3, 5, 0x12345678},
                 Case{1, 0, 0x80000001}}) {
    OwnedSample plain(Rising(200), 120, c.loopLength, 2);
    OwnedSample repeated(Rising(200), 120, c.loopLength, 2);
    RepeatLoop(repeated, 120 + c.loopLength * (1024 / c.loopLength + 1));
    std::vector<float> heard[2];
    Voice reached[2];
    for (int which = 0; which < 2; ++which) {
      std::fill(MixBuffer, MixBuffer + 2 * 3000, 0.0f);
      Voice& v = Steady(0, which ? repeated.sample : plain.sample, 200, 90, 3, 12345, c.stepInt, c.stepFrac);
      v.RampLeft = v.RampRight = 0;  // rising from silence over the first turns
      int at = 0;
      for (int n : {500, 37, 1, 882, 1580}) {
        MixVoices(at, n);
        at += n;
        if (n == 37) v.LeftVolume = 20;  // a new target: another ramp from the gain reached
      }
      heard[which].assign(MixBuffer, MixBuffer + 2 * 3000);
      reached[which] = v;
    }
    for (int i = 0; i < 2 * 3000; ++i) ASSERT_EQ(heard[1][i], heard[0][i]) << "loop " << c.loopLength << ", value " << i;
    // The repeated voice may stop between turns past the loop's end: the same place, a turn on.
    uint32_t loopEnd = 120 + c.loopLength;
    uint32_t position = reached[1].Position;
    if (position >= loopEnd) position = 120 + (position - loopEnd) % c.loopLength;
    EXPECT_EQ(position, reached[0].Position) << "loop " << c.loopLength;
    EXPECT_EQ(reached[1].Fraction, reached[0].Fraction) << "loop " << c.loopLength;
  }
}

// The wide paths load runs of values at once; they must stop at the sample's guard. The data
// sits against an unreadable page, so one value read past the guard ends the test with a fault:
// voices running into a one-shot end and bouncing in a ping-pong loop that ends there, at the
// steps of each path.
TEST_F(Mixer, WidePathsReadNothingPastTheGuard) {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  auto* pages = static_cast<uint8_t*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(pages, MAP_FAILED);
  ASSERT_EQ(mprotect(pages + page, page, PROT_NONE), 0);
  constexpr uint32_t Length = 300;
  auto* data = reinterpret_cast<int16_t*>(pages + page) - (Length + GuardValues);
  for (uint32_t i = 0; i < Length + GuardValues; ++i) data[i] = int16_t(i < Length ? i * 7 : 0);
  Sample oneShot{};
  oneShot.Data = data;
  oneShot.Length = Length;
  oneShot.LoopLength = Length;
  oneShot.LoopMode = LoopNone;
  oneShot.Bits = 16;
  Sample pingPong = oneShot;
  pingPong.LoopStart = 200;
  pingPong.LoopLength = Length - 200;
  pingPong.LoopMode = LoopPingPong;
  for (uint32_t stepFrac : {0x10000000u, 0x80000000u, 0xFFFFFFFFu}) {
    for (uint32_t stepInt : {0u, 1u, 2u, 5u}) {
      for (bool ramping : {false, true}) {
        Steady(0, oneShot, 255, 255, 250, 0, stepInt, stepFrac).RampLeft = ramping ? 0 : 255 * 256;
        Steady(1, pingPong, 255, 255, 210, 0, stepInt, stepFrac).RampRight = ramping ? 0 : 255 * 256;
        MixVoices(0, 2000);
        EXPECT_EQ(Voices[0].Sample, nullptr) << stepInt << " + " << stepFrac;
      }
    }
  }
  munmap(pages, 2 * page);
}

TEST_F(Mixer, SilentVoiceMovesLikeASoundingOne) {
  OwnedSample s(Rising(300), 20, 251, 4);
  Voice& loud = Steady(0, s.sample, 255, 255, 3, 0, 2, 0x12345678);
  Voice& silent = Steady(1, s.sample, 0, 0, 3, 0, 2, 0x12345678);
  MixVoices(0, 5000);
  EXPECT_EQ(silent.Position, loud.Position);
  EXPECT_EQ(silent.Fraction, loud.Fraction);
  EXPECT_EQ(silent.Direction, loud.Direction);
}

}  // namespace
