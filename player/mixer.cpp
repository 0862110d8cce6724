// The software mixer: adds every sounding voice into the float mix buffer with linear
// interpolation, cutting each span into segments that end at loop boundaries and ramp ends.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#ifdef __x86_64__
#include <immintrin.h>
#endif

#include "player/lanes.h"
#include "player/state.h"

Voice Voices[NumVoices];
bool ReferenceMix;
bool NarrowMix;

namespace {

constexpr float FractionScale = 1.0f / 2147483648.0f;  // 2^-31, for the halved fraction
// Steps of 256 samples or more do not arise from valid modules; they are clamped just below,
// which bounds how far one step can overshoot a loop boundary.
constexpr uint64_t MaxStep = (uint64_t(256) << 32) - 1;

uint64_t PositionOf(const Voice& voice) { return uint64_t(voice.Position) << 32 | voice.Fraction; }

void StorePosition(Voice& voice, uint64_t position) {
  voice.Position = uint32_t(position >> 32);
  voice.Fraction = uint32_t(position);
}

uint64_t StepOf(const Voice& voice) {
  return std::min(uint64_t(voice.StepInt) << 32 | voice.StepFrac, MaxStep);
}

// Output frames until the position reaches the loop boundary in its direction, rounded up, or
// -1 when that lies beyond the given frames (told by one multiplication; most spans end first)
// or the voice does not move.
// Exact 32.32 arithmetic: every frame it covers lies strictly inside the loop, so the
// interpolation never reads past the guard value and a segment never comes out empty
// short of the boundary (both can happen when the distance and step are first cut to 8.24).
// With repeat, a short forward loop written out again past its end ends at the repeat's end
// instead: the values there are the loop's own, so the frames come out the same with fewer
// wraps. A ramping segment still ends at the loop's end, since each segment's end keeps the
// gain reached as an integer and fewer ends would round the ramp differently.
// Inline in the mixer's loop, which asks it once per segment; the silent skip shares it.
[[gnu::always_inline]] inline int64_t FramesToBoundary(const Voice& voice, uint64_t position, uint64_t step,
                                                       int32_t frames, bool repeat) {
  const Sample& sample = *voice.Sample;
  uint64_t start = uint64_t(sample.LoopStart) << 32;
  uint32_t loopEnd = repeat && sample.RepeatEnd ? sample.RepeatEnd : sample.LoopStart + sample.LoopLength;
  uint64_t end = uint64_t(loopEnd) << 32;
  uint64_t distance = voice.Direction == PlayBackward ? (position > start ? position - start : 0)
                                           : (end > position ? end - position : 0);
  if (distance == 0) return 0;
  if (step == 0 || distance > step * uint64_t(frames)) return -1;
  // The quotient is below the span's length, so a double division lands within one of it and
  // two integer checks make it exact: the least n with n steps reaching the distance.
  uint64_t n = uint64_t(double(distance) / double(step));
  while (n * step < distance) ++n;
  while (n > 0 && (n - 1) * step >= distance) --n;
  return int64_t(n);
}

float Interpolate(const int16_t* data, uint64_t position) {
  uint32_t p = uint32_t(position >> 32);
  float f = float(int32_t(uint32_t(position) >> 1)) * FractionScale;
  float a = data[p];
  return a + float(data[p + 1] - data[p]) * f;
}

// The sample value at a position and the one after it, as the low and high halves of a word.
int32_t ValuePair(const int16_t* data, uint64_t position) {
  int32_t pair;
  std::memcpy(&pair, data + uint32_t(position >> 32), sizeof pair);
  return pair;
}

// Walks a voice four frames at a time: four value pairs gathered, then interpolated side by
// side. The fractions advance in their own lanes, since their low 32 bits need no carry.
struct FourFrames {
  const int16_t* data;
  uint64_t position;
  uint64_t step;
  UnsignedLanes fractions;
  UnsignedLanes fractionStep;

  FourFrames(const int16_t* samples, uint64_t start, uint64_t delta)
      : data(samples), position(start), step(delta) {
    uint32_t low = uint32_t(start), stepLow = uint32_t(delta);
    fractions = UnsignedLanes{low, low + stepLow, low + 2 * stepLow, low + 3 * stepLow};
    fractionStep = UnsignedLanes{0, 0, 0, 0} + stepLow * 4;
  }

  FloatLanes Next() {
    Lanes pairs = {ValuePair(data, position), ValuePair(data, position + step),
                   ValuePair(data, position + 2 * step), ValuePair(data, position + 3 * step)};
    position += 4 * step;
    Lanes a = Lanes(UnsignedLanes(pairs) << 16) >> 16;
    Lanes b = pairs >> 16;
    Lanes halved = Lanes(fractions >> 1);
    fractions += fractionStep;
    FloatLanes f = __builtin_convertvector(halved, FloatLanes) * FractionScale;
    return __builtin_convertvector(a, FloatLanes) + __builtin_convertvector(b - a, FloatLanes) * f;
  }
};

// Adds four frames' values at per-frame gains (left, right, left, right for frames 0 and 1,
// then for frames 2 and 3).
void AddFour(float* out, FloatLanes s, FloatLanes gains01, FloatLanes gains23) {
  StoreLanes(out, LoadLanes(out) + __builtin_shufflevector(s, s, 0, 0, 1, 1) * gains01);
  StoreLanes(out + 4, LoadLanes(out + 4) + __builtin_shufflevector(s, s, 2, 2, 3, 3) * gains23);
}

#ifdef __x86_64__
// Constant gains over a multiple of eight frames in the 256-bit units, for a voice moving
// forward by at most two samples a frame: the same arithmetic as FourFrames and AddFour, eight
// frames side by side. Eight frames then lie within Span + 1 values from the first frame's
// (Span 8 up to one sample a frame, 16 up to two), which a few loads bring in (the guard behind
// the sample covers the ones past its end) and lane permutes hand out, where gathering eight
// scattered pairs would cost more than the arithmetic saved.
// The 32.32 positions of frames 0, 1, 4, 5 and 2, 3, 6, 7 sit in two rows of 64-bit lanes, so one
// shuffle of their halves yields the indices in frame order and another the fractions.
// The values at the given offsets (below Span, 8 or 16) from the window's start.
template <int Span>
[[gnu::target("avx2")]] inline __m256i WindowValues(const int16_t* window, __m256i offsets) {
  __m256i low = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(window)));
  if constexpr (Span == 8) {
    return _mm256_permutevar8x32_epi32(low, offsets);
  } else {
    __m256i high = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(window + 8)));
    __m256i upper = _mm256_cmpgt_epi32(offsets, _mm256_set1_epi32(7));
    return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, offsets), _mm256_permutevar8x32_epi32(high, offsets),
                              upper);
  }
}

template <int Span>
[[gnu::target("avx2")]] uint64_t MixEightConstant(const int16_t* data, uint64_t position, uint64_t step,
                                                  float* out, int32_t frames, float left, float right) {
  __m256i near = _mm256_setr_epi64x(int64_t(position), int64_t(position + step), int64_t(position + 4 * step),
                                    int64_t(position + 5 * step));
  __m256i far = _mm256_add_epi64(near, _mm256_set1_epi64x(int64_t(2 * step)));
  const __m256i advance = _mm256_set1_epi64x(int64_t(8 * step));
  const __m256 gains = _mm256_setr_ps(left, right, left, right, left, right, left, right);
  const __m256 scale = _mm256_set1_ps(FractionScale);
  for (int32_t i = 0; i < frames; i += 8, out += 16) {
    __m256 a = _mm256_castsi256_ps(near), b = _mm256_castsi256_ps(far);
    __m256i index = _mm256_castps_si256(_mm256_shuffle_ps(a, b, 0xDD));
    __m256i fraction = _mm256_castps_si256(_mm256_shuffle_ps(a, b, 0x88));
    near = _mm256_add_epi64(near, advance);
    far = _mm256_add_epi64(far, advance);
    const int16_t* window = data + uint32_t(_mm256_cvtsi256_si32(index));
    __m256i offsets = _mm256_sub_epi32(index, _mm256_set1_epi32(_mm256_cvtsi256_si32(index)));
    __m256i first = WindowValues<Span>(window, offsets);
    __m256i second = WindowValues<Span>(window + 1, offsets);
    __m256 f = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(fraction, 1)), scale);
    __m256 s = _mm256_add_ps(_mm256_cvtepi32_ps(first),
                             _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(second, first)), f));
    __m256 low = _mm256_unpacklo_ps(s, s), high = _mm256_unpackhi_ps(s, s);
    __m256 frames0to3 = _mm256_permute2f128_ps(low, high, 0x20);
    __m256 frames4to7 = _mm256_permute2f128_ps(low, high, 0x31);
    _mm256_storeu_ps(out, _mm256_add_ps(_mm256_loadu_ps(out), _mm256_mul_ps(frames0to3, gains)));
    _mm256_storeu_ps(out + 8, _mm256_add_ps(_mm256_loadu_ps(out + 8), _mm256_mul_ps(frames4to7, gains)));
  }
  return position + uint64_t(frames) * step;
}

// GCC 12's 512-bit conversion intrinsics start from an undefined register it then warns about.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
// The left and right gains in every pair of lanes.
[[gnu::target("avx512f,avx512bw,avx512vl")]] inline __m512 GainPairs(float left, float right) {
  return _mm512_castpd_ps(_mm512_broadcastsd_pd(_mm_castps_pd(_mm_setr_ps(left, right, 0, 0))));
}

// A ramp's gains sixteen frames at a time, left and right side by side, each the sum of the one
// before and the delta, rounded as the frame-by-frame loop rounds it. While the sums stay
// within one power of two they are evenly spaced, so the sixteen are guessed that way at once
// and each guess is checked by its own addition; from the first that fails the check (the
// gain crossed a power of two) the block is summed one frame after another, and the spacing is
// taken again where it ends.
struct RampGains {
  __m512 next;     // the next frame's left and right gains, in every pair of lanes
  __m512 delta;    // the deltas, likewise
  __m512 spacing;  // what the delta adds to the next gains, as rounded in their power of two
};

[[gnu::target("avx512f,avx512bw,avx512vl")]] inline __m512 SpacingAt(__m512 gains, __m512 delta) {
  return _mm512_sub_ps(_mm512_add_ps(gains, delta), gains);
}

// The block's gains summed one frame after another from the first frame whose guess failed.
[[gnu::target("avx512f,avx512bw,avx512vl")]] [[gnu::noinline]] void SumRampGains(RampGains& ramp, __m512& frames0to7,
                                                                                   __m512& frames8to15,
                                                                                   uint32_t wrong) {
  alignas(64) float gains[34];
  _mm512_store_ps(gains, frames0to7);
  _mm512_store_ps(gains + 16, frames8to15);
  const float deltaLeft = _mm512_cvtss_f32(ramp.delta);
  const float deltaRight = _mm512_cvtss_f32(_mm512_permutexvar_ps(_mm512_set1_epi32(1), ramp.delta));
  // Lane 2k of the check holds frame k plus the delta, to match frame k + 1.
  for (int i = 2 * (__builtin_ctz(wrong) / 2 + 1); i < 34; i += 2) {
    gains[i] = gains[i - 2] + deltaLeft;
    gains[i + 1] = gains[i - 1] + deltaRight;
  }
  frames0to7 = _mm512_load_ps(gains);
  frames8to15 = _mm512_load_ps(gains + 16);
  ramp.next = GainPairs(gains[32], gains[33]);
  ramp.spacing = SpacingAt(ramp.next, ramp.delta);
}

[[gnu::target("avx512f,avx512bw,avx512vl")]] inline void NextRampGains(RampGains& ramp, __m512& frames0to7,
                                                                       __m512& frames8to15) {
  const __m512 x = ramp.next, spacing = ramp.spacing;
  const __m512 firstEight = _mm512_setr_ps(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
  const __m512 lastEight = _mm512_add_ps(firstEight, _mm512_set1_ps(8));
  frames0to7 = _mm512_add_ps(x, _mm512_mul_ps(firstEight, spacing));  // frame 0 gets x plus a zero: x
  frames8to15 = _mm512_add_ps(x, _mm512_mul_ps(lastEight, spacing));
  const __m512 after = _mm512_add_ps(x, _mm512_mul_ps(_mm512_set1_ps(16), spacing));
  // Each frame's gains plus the delta must give the next frame's, to the last bit.
  __m512i lowNext = _mm512_alignr_epi32(_mm512_castps_si512(frames8to15), _mm512_castps_si512(frames0to7), 2);
  __m512i highNext = _mm512_alignr_epi32(_mm512_castps_si512(after), _mm512_castps_si512(frames8to15), 2);
  uint32_t wrong =
      _mm512_cmpneq_epi32_mask(_mm512_castps_si512(_mm512_add_ps(frames0to7, ramp.delta)), lowNext) |
      uint32_t(_mm512_cmpneq_epi32_mask(_mm512_castps_si512(_mm512_add_ps(frames8to15, ramp.delta)), highNext)) << 16;
  if (wrong == 0) {
    ramp.next = after;
    return;
  }
  SumRampGains(ramp, frames0to7, frames8to15, wrong);
}

// MixEightConstant's arithmetic sixteen frames at a time in the 512-bit units, for voices moving
// either way. Sixteen frames at up to two samples a frame (Near) use at most 32 values from the
// lowest frame's on, so one pair of masked loads brings them all in (the mask stops at the last
// one, so nothing past the sample's guard is read) and a two-source permute hands them out.
// Faster voices gather each frame's value pair as one 32-bit word, as FourFrames does four at a
// time (samples are cut to 2^24 values, so every index fits the gather's signed 32 bits).
// The interpolated values of the first count (1 to 16) frames from here, whose indices and
// fractions are given; the lanes past count hold nothing of use, and nothing is read for them.
template <bool Near>
[[gnu::target("avx512f,avx512bw,avx512vl")]] inline __m512 SixteenValues(const int16_t* data, uint64_t here,
                                                                         uint64_t step, __m512i index,
                                                                         __m512i fraction, int32_t count) {
  __m512i a, b;
  if constexpr (Near) {
    const uint32_t firstFrame = uint32_t(here >> 32), lastFrame = uint32_t((here + uint64_t(count - 1) * step) >> 32);
    const uint32_t first = std::min(firstFrame, lastFrame);  // a voice may be moving back
    const uint32_t reach = std::max(firstFrame, lastFrame) - first + 1;  // the last value used, at most 31
    const uint64_t needed = (uint64_t(2) << reach) - 1;
    __m512i low = _mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(__mmask16(needed), data + first));
    __m512i high = _mm512_cvtepi16_epi32(_mm256_maskz_loadu_epi16(__mmask16(needed >> 16), data + first + 16));
    __m512i offsets = _mm512_sub_epi32(index, _mm512_set1_epi32(int32_t(first)));
    a = _mm512_permutex2var_epi32(low, offsets, high);
    b = _mm512_permutex2var_epi32(low, _mm512_add_epi32(offsets, _mm512_set1_epi32(1)), high);
  } else {
    const __mmask16 used = __mmask16((uint32_t(1) << count) - 1);
    __m512i pairs = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), used, index, data, 2);
    a = _mm512_srai_epi32(_mm512_slli_epi32(pairs, 16), 16);
    b = _mm512_srai_epi32(pairs, 16);
  }
  __m512 f = _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_srli_epi32(fraction, 1)), _mm512_set1_ps(FractionScale));
  return _mm512_add_ps(_mm512_cvtepi32_ps(a), _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_sub_epi32(b, a)), f));
}

// Adds the values of frames 0-7 and 8-15 at their gains into the output, only the first count
// frames' (a mask of 32 bits, one per float).
[[gnu::target("avx512f,avx512bw,avx512vl")]] inline void AddSixteen(float* out, __m512 s, __m512 gains0to7,
                                                                    __m512 gains8to15, uint32_t floats) {
  const __m512i firstEight = _mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
  const __m512i lastEight = _mm512_add_epi32(firstEight, _mm512_set1_epi32(8));
  const __m512 frames0to7 = _mm512_mul_ps(_mm512_permutexvar_ps(firstEight, s), gains0to7);
  const __m512 frames8to15 = _mm512_mul_ps(_mm512_permutexvar_ps(lastEight, s), gains8to15);
  if (floats == ~uint32_t(0)) {
    _mm512_storeu_ps(out, _mm512_add_ps(_mm512_loadu_ps(out), frames0to7));
    _mm512_storeu_ps(out + 16, _mm512_add_ps(_mm512_loadu_ps(out + 16), frames8to15));
    return;
  }
  const __mmask16 low = __mmask16(floats), high = __mmask16(floats >> 16);
  _mm512_mask_storeu_ps(out, low, _mm512_add_ps(_mm512_maskz_loadu_ps(low, out), frames0to7));
  _mm512_mask_storeu_ps(out + 16, high, _mm512_add_ps(_mm512_maskz_loadu_ps(high, out + 16), frames8to15));
}

// Any number of frames, the last few (below sixteen) masked; Ramp takes each frame's gains from
// RampGains instead of holding them.
template <bool Near, bool Ramp>
[[gnu::target("avx512f,avx512bw,avx512vl")]] uint64_t MixSixteen(const int16_t* data, uint64_t position, uint64_t step,
                                                                 float* out, int32_t frames, __m512 gains,
                                                                 RampGains* ramp) {
  // Frames 0-7 at position + k x step, built from step, 2 x step and 4 x step by masked
  // additions (wrapping as the scalar sums do), and frames 8-15 eight steps on.
  const __m512i once = _mm512_set1_epi64(int64_t(step));
  const __m512i twice = _mm512_add_epi64(once, once), four = _mm512_add_epi64(twice, twice);
  const __m512i start = _mm512_set1_epi64(int64_t(position));
  __m512i early = _mm512_mask_add_epi64(start, 0xAA, start, once);
  early = _mm512_mask_add_epi64(early, 0xCC, early, twice);
  early = _mm512_mask_add_epi64(early, 0xF0, early, four);
  __m512i late = _mm512_add_epi64(early, _mm512_add_epi64(four, four));
  const __m512i advance = _mm512_set1_epi64(int64_t(16 * step));
  const __m512i highHalves = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
  const __m512i lowHalves = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  __m512 gains0to7 = gains, gains8to15 = gains;
  for (int32_t i = 0; i < frames; i += 16, out += 32) {
    const int32_t count = std::min(frames - i, 16);
    if constexpr (Ramp) NextRampGains(*ramp, gains0to7, gains8to15);
    __m512i index = _mm512_permutex2var_epi32(early, highHalves, late);
    __m512i fraction = _mm512_permutex2var_epi32(early, lowHalves, late);
    early = _mm512_add_epi64(early, advance);
    late = _mm512_add_epi64(late, advance);
    __m512 s = SixteenValues<Near>(data, position + uint64_t(i) * step, step, index, fraction, count);
    AddSixteen(out, s, gains0to7, gains8to15, count == 16 ? ~uint32_t(0) : (uint32_t(1) << 2 * count) - 1);
    if (Ramp && count < 16) {
      // The ramp goes on from the frame after the last one mixed.
      const __m512i pair = _mm512_setr_epi32(0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1);
      const __m512i frame = _mm512_add_epi32(pair, _mm512_set1_epi32(2 * (count & 7)));
      ramp->next = _mm512_permutexvar_ps(frame, count < 8 ? gains0to7 : gains8to15);
    }
  }
  return position + uint64_t(frames) * step;
}

// Whether sixteen frames at this step, either way, use at most two samples a frame.
bool NearSteps(uint64_t step) {
  const uint64_t distance = step < uint64_t(1) << 63 ? step : uint64_t(0) - step;
  return distance <= uint64_t(2) << 32;
}

// Frames either way at gains held, sixteen at a time.
[[gnu::target("avx512f,avx512bw,avx512vl")]] uint64_t MixSixteenConstant(const int16_t* data, uint64_t position,
                                                                         uint64_t step, float* out, int32_t frames,
                                                                         float left, float right) {
  const __m512 gains = GainPairs(left, right);
  return NearSteps(step) ? MixSixteen<true, false>(data, position, step, out, frames, gains, nullptr)
                         : MixSixteen<false, false>(data, position, step, out, frames, gains, nullptr);
}

// Frames either way at gains ramping from the given ones, sixteen at a time; moves the gains on
// past the frames.
[[gnu::target("avx512f,avx512bw,avx512vl")]] uint64_t MixSixteenRamp(const int16_t* data, uint64_t position,
                                                                     uint64_t step, float* out, int32_t frames,
                                                                     float& left, float& right, float deltaLeft,
                                                                     float deltaRight) {
  RampGains ramp;
  ramp.next = GainPairs(left, right);
  ramp.delta = GainPairs(deltaLeft, deltaRight);
  ramp.spacing = SpacingAt(ramp.next, ramp.delta);
  position = NearSteps(step) ? MixSixteen<true, true>(data, position, step, out, frames, ramp.next, &ramp)
                             : MixSixteen<false, true>(data, position, step, out, frames, ramp.next, &ramp);
  left = _mm512_cvtss_f32(ramp.next);
  right = _mm512_cvtss_f32(_mm512_permutexvar_ps(_mm512_set1_epi32(1), ramp.next));
  return position;
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

// Constant gains. Where the CPU has the widest units every frame goes sixteen at a time, the
// last few masked. Elsewhere frames go eight at a time where it has the wide ones and the voice
// moves forward slowly enough, then in pairs of pairs; the last one to three go one by one.
uint64_t MixConstant(const int16_t* data, uint64_t position, uint64_t step, float* out,
                     int32_t frames, float left, float right) {
  const FloatLanes gains = {left, right, left, right};
  int32_t i = 0;
#ifdef __x86_64__
  if (WidestMix()) return MixSixteenConstant(data, position, step, out, frames, left, right);
  if (frames >= 8 && step <= uint64_t(2) << 32 && !ReferenceMix && WideLanes()) {
    i = frames & ~7;
    position = step <= uint64_t(1) << 32 ? MixEightConstant<8>(data, position, step, out, i, left, right)
                                         : MixEightConstant<16>(data, position, step, out, i, left, right);
    out += 2 * i;
  }
#endif
  if (frames - i >= 4 && !ReferenceMix) {
    FourFrames walk(data, position, step);
    for (; i + 4 <= frames; i += 4, out += 8) AddFour(out, walk.Next(), gains, gains);
    position = walk.position;
  }
  for (; i < frames; ++i, out += 2) {
    float s = Interpolate(data, position);
    position += step;
    out[0] += s * left;
    out[1] += s * right;
  }
  return position;
}

// Gains that move by a fixed delta per frame, added one frame after another exactly as a
// frame-by-frame loop would (sixteen frames at a time where the CPU has the widest units);
// stores the gains reached.
uint64_t MixRamp(Voice& voice, const int16_t* data, uint64_t position, uint64_t step, float* out,
                 int32_t frames) {
  float left = float(voice.RampLeft) / 256.0f / 255.0f;
  float right = float(voice.RampRight) / 256.0f / 255.0f;
  const float deltaLeft = voice.RampDeltaLeft, deltaRight = voice.RampDeltaRight;
  int32_t i = 0;
#ifdef __x86_64__
  if (WidestMix()) {
    position = MixSixteenRamp(data, position, step, out, frames, left, right, deltaLeft, deltaRight);
    i = frames;
  }
#endif
  if (frames - i >= 4 && !ReferenceMix) {
    FourFrames walk(data, position, step);
    for (; i + 4 <= frames; i += 4, out += 8) {
      float l1 = left + deltaLeft, r1 = right + deltaRight;
      float l2 = l1 + deltaLeft, r2 = r1 + deltaRight;
      float l3 = l2 + deltaLeft, r3 = r2 + deltaRight;
      AddFour(out, walk.Next(), FloatLanes{left, right, l1, r1}, FloatLanes{l2, r2, l3, r3});
      left = l3 + deltaLeft;
      right = r3 + deltaRight;
    }
    position = walk.position;
  }
  for (; i < frames; ++i, out += 2) {
    float s = Interpolate(data, position);
    position += step;
    out[0] += s * left;
    out[1] += s * right;
    left += deltaLeft;
    right += deltaRight;
  }
  voice.RampLeft = int32_t(std::lrint(left * 255.0f * 256.0f));
  voice.RampRight = int32_t(std::lrint(right * 255.0f * 256.0f));
  return position;
}

// A ramp runs on while its targets hold; a changed target starts a full ramp from the gain
// reached so far.
void UpdateRamp(Voice& voice) {
  if (voice.RampCount > 0 && voice.LeftVolume == voice.LastLeft && voice.RightVolume == voice.LastRight)
    return;
  voice.LastLeft = voice.LeftVolume;
  voice.LastRight = voice.RightVolume;
  int32_t dl = voice.LeftVolume - voice.RampLeft / 256;
  int32_t dr = voice.RightVolume - voice.RampRight / 256;
  voice.RampDeltaLeft = float(dl) * (1.0f / 255.0f) * RampReciprocal;
  voice.RampDeltaRight = float(dr) * (1.0f / 255.0f) * RampReciprocal;
  voice.RampCount = (dl || dr) ? RampLength : 0;
}

void EndRamp(Voice& voice) {
  voice.RampDeltaLeft = 0;
  voice.RampDeltaRight = 0;
  voice.RampLeft = voice.LeftVolume * 256;
  voice.RampRight = voice.RightVolume * 256;
}

void StopVoice(Voice& voice) {
  voice.Sample = nullptr;
  voice.Position = 0;
  voice.Fraction = 0;
}

// Ping-pong: bounce between the loop's ends until the position is inside. Turning at the start
// lands one 2^-32 step short of the mirror image, as at the end, but never before the start
// itself (a position exactly on the start would otherwise turn into the value before it).
void Bounce(Voice& voice, const Sample& sample) {
  int64_t start = int64_t(sample.LoopStart) << 32;
  int64_t end = int64_t(sample.LoopStart + sample.LoopLength) << 32;
  int64_t position = int64_t(PositionOf(voice));
  bool atStart = voice.Direction == PlayBackward;
  do {
    if (atStart) {
      position = std::max(2 * start - position - 1, start);
      voice.Direction = PlayForward;
    } else {
      position = 2 * end - position - 1;
      voice.Direction = PlayBackward;
    }
    atStart = position < start;
  } while (position < start || position >= end);
  StorePosition(voice, uint64_t(position));
}

void ReachBoundary(Voice& voice) {
  const Sample& sample = *voice.Sample;
  if (sample.LoopLength == 0 || (sample.LoopMode != LoopForward && sample.LoopMode != LoopPingPong)) {
    StopVoice(voice);
    return;
  }
  if (sample.LoopMode == LoopForward) {
    uint32_t end = sample.LoopStart + sample.LoopLength;
    if (voice.Position >= end) voice.Position -= ((voice.Position - end) / sample.LoopLength + 1) * sample.LoopLength;
    return;
  }
  Bounce(voice, sample);
}

bool Silent(const Voice& voice) {
  return voice.LeftVolume == 0 && voice.RightVolume == 0 && voice.RampCount == 0 &&
         voice.LastLeft == 0 && voice.LastRight == 0 && voice.RampLeft == 0 && voice.RampRight == 0;
}

// A silent voice without a ramp on a forward loop or without loop: only its position moves, so
// the whole span is one jump, however many times it passes the loop (what a left-behind voice
// on a short loop mostly does). The result equals moving segment by segment.
bool SkipSilent(Voice& voice, int32_t frames) {
  const Sample& sample = *voice.Sample;
  if (!Silent(voice) || sample.LoopMode == LoopPingPong || sample.LoopLength == 0 || voice.Direction == PlayBackward) return false;
  uint64_t end = uint64_t(sample.LoopStart + sample.LoopLength) << 32;
  uint64_t position = PositionOf(voice) + StepOf(voice) * uint64_t(frames);
  if (position >= end) {
    if (sample.LoopMode != LoopForward) {
      StopVoice(voice);
      return true;
    }
    uint64_t length = uint64_t(sample.LoopLength) << 32;
    position = end - length + (position - end) % length;
  }
  StorePosition(voice, position);
  return true;
}

void MixVoice(Voice& voice, float* out, int32_t count) {
  if (SkipSilent(voice, count)) return;
  int32_t done = 0;
  while (voice.Sample && done < count) {
    uint64_t step = StepOf(voice);
    uint64_t position = PositionOf(voice);
    int32_t frames = count - done;
    UpdateRamp(voice);
    bool ramping = voice.RampCount > 0;
    int64_t n = FramesToBoundary(voice, position, step, frames, !ramping);
    bool boundary = n >= 0;
    if (boundary) frames = int32_t(n);
    if (ramping && voice.RampCount < frames) {
      frames = voice.RampCount;
      boundary = false;
    }
    uint64_t signedStep = voice.Direction == PlayBackward ? uint64_t(0) - step : step;
    float* at = out + 2 * done;
    const int16_t* data = voice.Sample->Data;
    if (ramping) {
      position = MixRamp(voice, data, position, signedStep, at, frames);
    } else if (voice.LeftVolume || voice.RightVolume) {
      position = MixConstant(data, position, signedStep, at, frames, float(voice.LeftVolume) / 255.0f,
                             float(voice.RightVolume) / 255.0f);
    } else {
      position += signedStep * uint64_t(frames);  // silent: only the position moves
    }
    done += frames;
    StorePosition(voice, position);
    if (ramping) {
      voice.RampCount -= frames;
      if (voice.RampCount == 0) EndRamp(voice);
    }
    if (boundary) ReachBoundary(voice);
  }
}

// Moves a voice on as mixing it would, segment by segment to each loop boundary, adding nothing.
void SkipVoice(Voice& voice, int32_t count) {
  int32_t done = 0;
  while (voice.Sample && done < count) {
    const uint64_t step = StepOf(voice);
    const uint64_t position = PositionOf(voice);
    const int64_t n = FramesToBoundary(voice, position, step, count - done, true);
    const int32_t frames = n >= 0 ? int32_t(n) : count - done;
    const uint64_t signedStep = voice.Direction == PlayBackward ? uint64_t(0) - step : step;
    StorePosition(voice, position + signedStep * uint64_t(frames));
    done += frames;
    if (n >= 0) ReachBoundary(voice);
  }
}

}  // namespace

void SkipVoices(int32_t count) {
  if (count <= 0) return;
  for (Voice& voice : Voices) {
    if (voice.Sample) SkipVoice(voice, count);
  }
}

void MixVoices(int32_t firstFrame, int32_t count) {
  if (count <= 0) return;
  float* out = MixBuffer + 2 * size_t(firstFrame);
  for (Voice& voice : Voices) {
    if (voice.Sample) MixVoice(voice, out, count);
  }
}
