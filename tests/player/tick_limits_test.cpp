// Whatever the cells say, the tick engine stays inside its tables and hands the mixer only
// steps below 256: seeded random patterns over every effect, parameter and volume command,
// played through the mixer.
#include <random>

#include "player/render.h"
#include "tick_fixture.h"

namespace {

// Builds a square instrument with a volume envelope that sustains and loops and a pan envelope
// that loops, then draws vibrato, fadeout, loop kind, relative note and finetune from the
// generator, eight draws in order.
XmInstrument WobblyInstrument(std::mt19937& random) {
  XmInstrument instrument = SquareInstrument();
  XmEnvelope& volume = instrument.VolumeEnvelope;
  volume.Points = {{0, 64}, {3, 20}, {9, 64}, {12, 0}};
  volume.Sustain = 1;
  volume.LoopEnd = 2;
  volume.Flags = XmEnvelopeOn | XmEnvelopeSustain | XmEnvelopeLoop;
  XmEnvelope& pan = instrument.PanEnvelope;
  pan.Points = {{0, 0}, {5, 64}, {6, 32}};
  pan.LoopStart = 1;
  pan.LoopEnd = 2;
  pan.Flags = XmEnvelopeOn | XmEnvelopeLoop;
  instrument.VibratoType = uint8_t(random() % 6);
  instrument.VibratoDepth = uint8_t(random() % 16);
  instrument.VibratoSweep = uint8_t(random() % 4);
  instrument.VibratoRate = uint8_t(random() % 64);
  instrument.Fadeout = uint16_t(random() % 4096);
  instrument.Samples[0].Loop = random() % 2 ? XmLoop::PingPong : XmLoop::Forward;
  instrument.Samples[0].RelativeNote = int8_t(int(random() % 97) - 48);
  instrument.Samples[0].Finetune = int8_t(random());
  return instrument;
}

XmCell RandomCell(std::mt19937& random) {
  static const uint8_t notes[] = {0, 1, 49, 96, 97, 98, 120, 255};
  static const uint8_t params[] = {0x00, 0x01, 0x0F, 0x10, 0x1F, 0x64, 0x88, 0xF0, 0xFF};
  XmCell cell;
  cell.Note = notes[random() % std::size(notes)];
  cell.Instrument = uint8_t(random() % 4);  // 3 is past the two instruments
  cell.Volume = uint8_t(random());
  cell.Effect = uint8_t(random() % 40);     // 36 and above are not effects
  // Two times in three the parameter comes from the fixed list, after a second draw for the index;
  // otherwise it is any byte.
  cell.Param = random() % 3 ? params[random() % std::size(params)] : uint8_t(random());
  return cell;
}

// Each round fills every cell of both patterns at random and renders 300 blocks, checking each
// voice and the global volume after every block.
TEST_F(TickTest, RandomPatternsKeepStepsAndVolumesInRange) {
  std::mt19937 random(20261213);
  for (int round = 0; round < 24; ++round) {
    // Speed cycles from 3 to 7 and linear frequencies alternate by round: round 4 gives speed 7,
    // linear.
    XmModule module = ModuleOf(32, 8, 3 + round % 5, round % 2 == 0);
    module.Tempo = 255;  // short ticks: many of them in each block
    module.Instruments = {WobblyInstrument(random), WobblyInstrument(random)};
    // Every third round the second pattern has no rows, so the orders step into an empty pattern.
    module.Patterns.push_back(XmMakePattern(round % 3 == 0 ? 0 : 17, 8));
    module.Orders = {0, 1, 0, 1};
    // Restart cycles from 0 to 5, and 4 and 5 lie past the four orders.
    module.Restart = uint16_t(round % 6);
    for (XmPattern& pattern : module.Patterns)
      for (XmCell& cell : pattern.Cells) cell = RandomCell(random);
    Load(module);
    ASSERT_TRUE(RenderStart(song));
    for (int block = 0; block < 300; ++block) {
      ASSERT_NE(RenderBlock(), nullptr);
      for (const Voice& voice : Voices) {
        ASSERT_LT(voice.StepInt, 256u) << "round " << round << " block " << block;
        ASSERT_LE(std::abs(voice.Volume), 1024) << "round " << round << " block " << block;
      }
      ASSERT_GE(song->GlobalVolume, 0);
      ASSERT_LE(song->GlobalVolume, 64);
    }
    // Stops playback so the next round's Load frees a stopped song.
    SongStop(song);
  }
}

}  // namespace
