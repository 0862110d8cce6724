// Synthesizes the composer's instruments in code: every sample is computed from its recipe
// with a fixed-seed noise source, so the modules come out the same on every build.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

// A note C-4 plays a sample at 8363 Hz; a sample made at 8363 x 2^(rel/12) Hz with that
// relative note sounds at its own speed on C-4.
double RateFor(int relativeNote) { return 8363.0 * std::pow(2.0, relativeNote / 12.0); }

struct Noise {
  uint32_t State;
  // White noise in -1..1 from a 32-bit xorshift.
  double Next() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return double(State) / 2147483648.0 - 1.0;
  }
};

// A one-pole low-pass; the high-pass is what it takes away.
struct OnePole {
  double A;
  double Y = 0;
  double Low(double x) { return Y += A * (x - Y); }
  double High(double x) { return x - Low(x); }
};

double OnePoleCoefficient(double cutoffHz, double rate) {
  return 1.0 - std::exp(-TwoPi * cutoffHz / rate);
}

XmSample ToSample(const std::vector<double>& wave, bool sixteenBit, double peak, const char* name) {
  XmSample s;
  s.Name = name;
  s.SixteenBit = sixteenBit;
  double maxAbs = 1e-9;
  for (double v : wave) maxAbs = std::max(maxAbs, std::fabs(v));
  double scale = (sixteenBit ? 32767.0 : 127.0) * peak / maxAbs;
  s.Data.reserve(wave.size());
  for (double v : wave) s.Data.push_back(int16_t(std::lround(v * scale)));
  return s;
}

// Sets the relative note and finetune that make C-4 play the sample at its own rate.
void TuneTo(XmSample& s, double rate) {
  double semitones = 12.0 * std::log2(rate / 8363.0);
  double whole = std::round(semitones);
  s.RelativeNote = int8_t(whole);
  s.Finetune = int8_t(std::lround((semitones - whole) * 128.0));
}

// The relative note that makes a cycle of n values sound at the note played.
int8_t CycleRelativeNote(int n) { return int8_t(std::lround(12.0 * std::log2(n / 32.0))); }

XmSample Looped(XmSample s, XmLoop loop, uint32_t start = 0) {
  s.Loop = loop;
  s.LoopStart = start;
  s.LoopLength = uint32_t(s.Data.size()) - start;
  return s;
}

// One cycle of n values holding the given harmonic amplitudes (index 1 is the fundamental).
std::vector<double> Cycle(int n, const std::vector<double>& harmonics) {
  std::vector<double> wave(size_t(n), 0.0);
  for (size_t k = 1; k < harmonics.size(); ++k)
    for (int i = 0; i < n; ++i) wave[size_t(i)] += harmonics[k] * std::sin(TwoPi * double(k) * i / n);
  return wave;
}

std::vector<double> SawHarmonics(int count, double brightness) {
  std::vector<double> h(size_t(count) + 1, 0.0);
  for (int k = 1; k <= count; ++k) h[size_t(k)] = 1.0 / k / (1.0 + std::pow(k / brightness, 2.0));
  return h;
}

std::vector<double> PulseHarmonics(int count, double duty) {
  std::vector<double> h(size_t(count) + 1, 0.0);
  for (int k = 1; k <= count; ++k) h[size_t(k)] = std::sin(std::numbers::pi * k * duty) / k;
  return h;
}

std::vector<double> Render(double rate, double seconds, auto&& voice) {
  std::vector<double> wave(size_t(rate * seconds));
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = voice(double(i) / rate);
  return wave;
}

// Drum voices as functions of time, shared by the kit and the breakbeat.
struct KickVoice {
  double Drop, Drive, Phase = 0, Rate;
  double operator()(double t) {
    double f = 48.0 + Drop * std::exp(-t / 0.03);
    Phase += TwoPi * f / Rate;
    double body = std::sin(Phase) * std::exp(-t / 0.22);
    return std::tanh(Drive * body) / std::tanh(Drive);
  }
};

struct SnareVoice {
  double Tone;
  Noise N;
  OnePole Filter;
  double operator()(double t) {
    double tone = std::sin(TwoPi * 185.0 * t) * std::exp(-t / 0.05);
    double noise = Filter.High(N.Next()) * std::exp(-t / 0.11);
    return Tone * tone + (1.0 - Tone) * 1.6 * noise;
  }
};

struct HatVoice {
  double Decay;
  Noise N;
  OnePole Filter;
  double operator()(double t) {
    // A square cluster adds the metallic ring that noise alone lacks.
    double ring = 0;
    for (double f : {3140.0, 4750.0, 6320.0}) ring += std::sin(TwoPi * f * t) > 0 ? 0.15 : -0.15;
    return (Filter.High(N.Next()) + Filter.High(ring) * 0.5) * std::exp(-t / Decay);
  }
};

struct ClapVoice {
  Noise N;
  OnePole Filter;
  double operator()(double t) {
    double env = 0;
    for (double start : {0.0, 0.011, 0.023})
      if (t >= start && t < start + 0.01) env = std::exp(-(t - start) / 0.004);
    if (t >= 0.03) env = std::exp(-(t - 0.03) / 0.09);
    return Filter.High(N.Next()) * env;
  }
};

struct TomVoice {
  double Phase = 0, Rate;
  double operator()(double t) {
    Phase += TwoPi * (110.0 + 90.0 * std::exp(-t / 0.06)) / Rate;
    return std::sin(Phase) * std::exp(-t / 0.25);
  }
};

// A drum of the kit on its key, made at 8363 x 2^(made/12) Hz.
XmSample Drum(std::vector<double> wave, int made, uint8_t key, bool sixteenBit, double peak,
              const char* name) {
  XmSample s = ToSample(wave, sixteenBit, peak, name);
  s.RelativeNote = int8_t(made - (key - 49));
  return s;
}

XmEnvelope Envelope(std::vector<XmEnvelopePoint> points, int sustain, int loopStart = -1,
                    int loopEnd = -1) {
  XmEnvelope e;
  e.Points = std::move(points);
  e.Flags = XmEnvelopeOn;
  if (sustain >= 0) {
    e.Flags |= XmEnvelopeSustain;
    e.Sustain = uint8_t(sustain);
  }
  if (loopStart >= 0) {
    e.Flags |= XmEnvelopeLoop;
    e.LoopStart = uint8_t(loopStart);
    e.LoopEnd = uint8_t(loopEnd);
  }
  return e;
}

}  // namespace

XmInstrument DrumKit(const KitStyle& style) {
  double fast = RateFor(24), slow = RateFor(12);
  XmInstrument kit;
  kit.Name = "drum kit";
  struct Entry {
    XmSample Sample;
    uint8_t Key;
  };
  Entry drums[] = {
      {Drum(Render(slow, 0.45, KickVoice{style.KickDrop, style.KickDrive, 0, slow}), 12, Kit::Kick,
            true, 0.95, "kick"),
       Kit::Kick},
      {Drum(Render(fast, 0.32, SnareVoice{style.SnareTone, {style.Seed}, {OnePoleCoefficient(900, fast)}}),
            24, Kit::Snare, false, 0.9, "snare"),
       Kit::Snare},
      {Drum(Render(fast, 0.3, ClapVoice{{style.Seed + 1}, {OnePoleCoefficient(1200, fast)}}), 24,
            Kit::Clap, false, 0.9, "clap"),
       Kit::Clap},
      {Drum(Render(fast, 0.09, HatVoice{0.025, {style.Seed + 2}, {OnePoleCoefficient(7000, fast)}}), 24,
            Kit::Hat, false, 0.7, "hat"),
       Kit::Hat},
      {Drum(Render(slow, 0.5, TomVoice{0, slow}), 12, Kit::Tom, true, 0.9, "tom"), Kit::Tom},
      {Drum(Render(fast, 0.45, HatVoice{0.16, {style.Seed + 3}, {OnePoleCoefficient(6000, fast)}}), 24,
            Kit::OpenHat, false, 0.7, "open hat"),
       Kit::OpenHat},
      {Drum(Render(fast, 1.6, HatVoice{0.55, {style.Seed + 4}, {OnePoleCoefficient(4000, fast)}}), 24,
            Kit::Crash, false, 0.7, "crash"),
       Kit::Crash},
  };
  // Each drum answers its own key and the keys above it up to the next drum, so a pitched
  // hit (a tom fill, a lower snare) still finds a sample.
  kit.SampleMap.fill(0);
  for (size_t i = 0; i < std::size(drums); ++i) {
    for (int note = drums[i].Key - 1; note < 96; ++note) kit.SampleMap[size_t(note)] = uint8_t(i);
    kit.Samples.push_back(std::move(drums[i].Sample));
  }
  return kit;
}

XmInstrument SawBass(double brightness, double drive, bool gritty, int cycle) {
  std::vector<double> wave = Cycle(cycle, SawHarmonics(std::min(48, cycle / 3), brightness));
  for (double& v : wave) v = std::tanh(drive * v);
  XmInstrument in;
  in.Name = gritty ? "grit bass" : "saw bass";
  XmSample s = Looped(ToSample(wave, !gritty, 0.85, "saw"), XmLoop::Forward);
  s.RelativeNote = CycleRelativeNote(cycle);
  in.Samples.push_back(s);
  in.VolumeEnvelope = Envelope({{0, 64}, {6, 52}, {24, 40}, {40, 0}}, 2);
  in.Fadeout = 1200;
  return in;
}

XmInstrument SoftPad(double brightness) {
  // Three saws of 127, 128 and 129 cycles in one loop: a slow beating chorus that repeats
  // exactly, so the loop has no seam.
  constexpr int loop = 128 * 256;
  std::vector<double> wave(loop, 0.0);
  for (int cycles : {127, 128, 129}) {
    std::vector<double> h = SawHarmonics(20, brightness);
    for (size_t k = 1; k < h.size(); ++k)
      for (int i = 0; i < loop; ++i)
        wave[size_t(i)] += h[k] * std::sin(TwoPi * double(k) * cycles * i / loop + cycles);
  }
  XmInstrument in;
  in.Name = "pad";
  XmSample s = Looped(ToSample(wave, true, 0.7, "pad"), XmLoop::PingPong);
  s.RelativeNote = CycleRelativeNote(256);
  in.Samples.push_back(s);
  // A quick swell: each bar's chord starts on a fresh voice, so a slow one would dip the pad.
  in.VolumeEnvelope = Envelope({{0, 0}, {12, 64}, {50, 52}, {150, 0}}, 2);
  in.PanEnvelope = Envelope({{0, 32}, {60, 46}, {120, 18}, {180, 32}}, -1, 0, 3);
  in.Fadeout = 256;
  return in;
}

XmInstrument PulseLead(double duty, int vibratoDepth, int cycle) {
  XmInstrument in;
  in.Name = "lead";
  XmSample s = Looped(ToSample(Cycle(cycle, PulseHarmonics(std::min(18, cycle / 3), duty)), true, 0.8, "pulse"),
                      XmLoop::Forward);
  s.RelativeNote = CycleRelativeNote(cycle);
  in.Samples.push_back(s);
  in.VolumeEnvelope = Envelope({{0, 64}, {8, 50}, {30, 0}}, 1);
  // Each note leans off centre as it starts and settles there while held.
  in.PanEnvelope = Envelope({{0, 26}, {12, 38}, {24, 34}}, 2);
  in.VibratoType = 0;
  in.VibratoSweep = 48;
  in.VibratoDepth = uint8_t(vibratoDepth);
  in.VibratoRate = 12;
  in.Fadeout = 900;
  return in;
}

XmInstrument Pluck(double damping, uint32_t seed) {
  // Karplus-Strong at 128 values per period of C-4.
  double rate = RateFor(24);
  Noise noise{seed};
  std::vector<double> line(128);
  for (double& v : line) v = noise.Next();
  std::vector<double> wave(size_t(rate * 1.1));
  for (size_t i = 0; i < wave.size(); ++i) {
    size_t at = i % 128;
    wave[i] = line[at];
    line[at] = damping * 0.5 * (line[at] + line[(at + 1) % 128]);
  }
  XmInstrument in;
  in.Name = "pluck";
  XmSample s = ToSample(wave, false, 0.9, "pluck");
  s.RelativeNote = CycleRelativeNote(128);
  in.Samples.push_back(s);
  return in;
}

XmInstrument Bell() {
  XmInstrument in;
  in.Name = "bell";
  XmSample s = Looped(ToSample(Cycle(128, {0, 1.0, 0.0, 0.35, 0.0, 0.0, 0.0, 0.12, 0.0, 0.06}),
                               true, 0.8, "bell"),
                      XmLoop::Forward);
  s.RelativeNote = CycleRelativeNote(128);
  in.Samples.push_back(s);
  in.VolumeEnvelope = Envelope({{0, 64}, {4, 48}, {16, 30}, {40, 14}, {90, 4}, {160, 0}}, -1);
  in.Fadeout = 600;
  return in;
}

XmInstrument ChipSquare() {
  XmInstrument in;
  in.Name = "chip";
  XmSample s = XmSquareWave(32, false);
  s.Data.assign(32, 0);
  for (int i = 0; i < 32; ++i) s.Data[size_t(i)] = i < 16 ? 90 : -90;
  in.Samples.push_back(s);
  in.VolumeEnvelope = Envelope({{0, 64}, {3, 40}, {12, 32}, {20, 0}}, 2);
  in.Fadeout = 2000;
  return in;
}

XmInstrument NoiseSweep() {
  Noise noise{0x5eed};
  std::vector<double> wave(8192);
  for (double& v : wave) v = noise.Next();
  XmInstrument in;
  in.Name = "noise";
  in.Samples.push_back(Looped(ToSample(wave, false, 0.6, "noise"), XmLoop::Forward));
  // Swells in, then flutters on a loop until released.
  in.VolumeEnvelope = Envelope({{0, 0}, {10, 64}, {13, 44}, {16, 64}}, -1, 1, 3);
  in.Fadeout = 500;
  return in;
}

XmInstrument BreakLoop(double rowSeconds) {
  // Sixteen rows at exactly 3584 values each, so sample offset 14 x row starts on row.
  constexpr int perRow = 3584;
  double rate = perRow / rowSeconds;
  const char* pattern = "K.h.S.hKh.K.S.hs";
  std::vector<double> wave(size_t(perRow) * 16, 0.0);
  uint32_t seed = 0xb12e;
  for (int row = 0; row < 16; ++row) {
    auto add = [&](auto voice, double gain, double seconds) {
      size_t begin = size_t(row) * perRow;
      for (size_t i = 0; i < size_t(seconds * rate) && begin + i < wave.size(); ++i)
        wave[begin + i] += gain * voice(double(i) / rate);
    };
    switch (pattern[row]) {
      case 'K': add(KickVoice{140, 2.5, 0, rate}, 1.0, 0.3); break;
      case 'S': add(SnareVoice{0.3, {seed++}, {OnePoleCoefficient(900, rate)}}, 0.8, 0.3); break;
      case 's': add(SnareVoice{0.2, {seed++}, {OnePoleCoefficient(1500, rate)}}, 0.4, 0.1); break;
      case 'h': add(HatVoice{0.02, {seed++}, {OnePoleCoefficient(7000, rate)}}, 0.4, 0.08); break;
      default: break;
    }
  }
  XmInstrument in;
  in.Name = "break";
  XmSample s = ToSample(wave, false, 0.9, "break");
  TuneTo(s, rate);
  in.Samples.push_back(s);
  return in;
}

XmInstrument SubSine() {
  XmInstrument in;
  in.Name = "sub";
  XmSample s = Looped(ToSample(Cycle(256, {0, 1.0, 0.08}), true, 0.9, "sub"), XmLoop::Forward);
  s.RelativeNote = CycleRelativeNote(256);
  in.Samples.push_back(s);
  in.VolumeEnvelope = Envelope({{0, 64}, {30, 56}, {50, 0}}, 1);
  in.Fadeout = 1500;
  return in;
}
