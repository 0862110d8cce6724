// The software mixer: adds every sounding voice into the float mix buffer with linear
// interpolation, cutting each span into segments that end at loop boundaries and ramp ends.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "song.h"

Voice Voices[NumVoices];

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

// Output frames until the position reaches the loop boundary in its direction, rounded up.
// Exact 32.32 arithmetic: every frame it covers lies strictly inside the loop, so the
// interpolation never reads past the guard value and a segment never comes out empty
// short of the boundary (both can happen when the distance and step are first cut to 8.24).
int64_t FramesToBoundary(const Voice& voice, uint64_t position, uint64_t step) {
  const Sample& sample = *voice.Sample;
  uint64_t start = uint64_t(sample.LoopStart) << 32;
  uint64_t end = uint64_t(sample.LoopStart + sample.LoopLength) << 32;
  uint64_t distance = voice.Direction == 2 ? (position > start ? position - start : 0)
                                           : (end > position ? end - position : 0);
  return int64_t((distance + step - 1) / step);
}

float Interpolate(const int16_t* data, uint64_t position) {
  uint32_t p = uint32_t(position >> 32);
  float f = float(int32_t(uint32_t(position) >> 1)) * FractionScale;
  float a = data[p];
  return a + float(data[p + 1] - data[p]) * f;
}

// Constant gains, two frames per pass.
uint64_t MixConstant(const int16_t* data, uint64_t position, uint64_t step, float* out,
                     int32_t frames, float left, float right) {
  int32_t i = 0;
  for (; i + 1 < frames; i += 2, out += 4) {
    float s0 = Interpolate(data, position);
    position += step;
    float s1 = Interpolate(data, position);
    position += step;
    out[0] += s0 * left;
    out[1] += s0 * right;
    out[2] += s1 * left;
    out[3] += s1 * right;
  }
  if (i < frames) {
    float s = Interpolate(data, position);
    position += step;
    out[0] += s * left;
    out[1] += s * right;
  }
  return position;
}

// Gains that move by a fixed delta per frame; stores the gains reached.
uint64_t MixRamp(Voice& voice, const int16_t* data, uint64_t position, uint64_t step, float* out,
                 int32_t frames) {
  float left = float(voice.RampLeft) / 256.0f / 255.0f;
  float right = float(voice.RampRight) / 256.0f / 255.0f;
  for (int32_t i = 0; i < frames; ++i, out += 2) {
    float s = Interpolate(data, position);
    position += step;
    out[0] += s * left;
    out[1] += s * right;
    left += voice.RampDeltaLeft;
    right += voice.RampDeltaRight;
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
  bool atStart = voice.Direction == 2;
  do {
    if (atStart) {
      position = std::max(2 * start - position - 1, start);
      voice.Direction = 1;
    } else {
      position = 2 * end - position - 1;
      voice.Direction = 2;
    }
    atStart = position < start;
  } while (position < start || position >= end);
  StorePosition(voice, uint64_t(position));
}

void ReachBoundary(Voice& voice) {
  const Sample& sample = *voice.Sample;
  if (sample.LoopLength == 0 || (sample.LoopMode != 2 && sample.LoopMode != 4)) {
    StopVoice(voice);
    return;
  }
  if (sample.LoopMode == 2) {
    uint32_t end = sample.LoopStart + sample.LoopLength;
    if (voice.Position >= end) voice.Position -= ((voice.Position - end) / sample.LoopLength + 1) * sample.LoopLength;
    return;
  }
  Bounce(voice, sample);
}

void MixVoice(Voice& voice, float* out, int32_t count) {
  int32_t done = 0;
  while (voice.Sample && done < count) {
    uint64_t step = StepOf(voice);
    uint64_t position = PositionOf(voice);
    int32_t frames = count - done;
    bool boundary = false;
    if (step) {
      int64_t n = FramesToBoundary(voice, position, step);
      if (n <= frames) {
        frames = int32_t(n);
        boundary = true;
      }
    }
    UpdateRamp(voice);
    bool ramping = voice.RampCount > 0;
    if (ramping && voice.RampCount < frames) {
      frames = voice.RampCount;
      boundary = false;
    }
    uint64_t signedStep = voice.Direction == 2 ? uint64_t(0) - step : step;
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

}  // namespace

void MixVoices(int32_t firstFrame, int32_t count) {
  if (count <= 0) return;
  float* out = MixBuffer + 2 * size_t(firstFrame);
  for (Voice& voice : Voices) {
    if (voice.Sample) MixVoice(voice, out, count);
  }
}
