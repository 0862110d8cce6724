// The row clock and the song position: row length, speed and tempo, break, jump, loop and
// restart, the guards for targets outside a pattern, and what a cell does on its first tick.
#include "tick_fixture.h"

namespace {

XmCell Fx(char letter, uint8_t param) { return {0, 0, 0, XmEffect(letter), param}; }
XmCell NoteCell(const char* note, uint8_t instrument = 1, uint8_t volume = 0, char effect = 0, uint8_t param = 0) {
  return {XmNote(note), instrument, volume, effect ? XmEffect(effect) : uint8_t(0), param};
}

// Ticks from the start of the song until the next row begins.
int TicksOfFirstRow(Song& song) {
  int ticks = 0;
  do {
    SongTick(song);
    ++ticks;
  } while (song.Tick != 0);
  return ticks;
}

TEST_F(TickTest, RowLastsSpeedPlusPatternDelayTicks) {
  struct Case { XmCell cell; int ticks; } cases[] = {
      {{}, 6},              // speed 6: ticks 0..5
      {Fx('E', 0xE2), 18},  // EE2 at speed 6: 6 + 2 x 6
      {Fx('F', 0x00), 1},   // speed 0: every tick starts a row
      {Fx('F', 0x1F), 31},  // speed 31
      {Fx('F', 0x03), 3},
  };
  for (const Case& c : cases) {
    XmModule module = ModuleOf(4, 1);
    XmAt(module.Patterns[0], 0, 0) = c.cell;
    Load(module);
    EXPECT_EQ(TicksOfFirstRow(*song), c.ticks) << int(c.cell.Effect) << " " << int(c.cell.Param);
  }
}

TEST_F(TickTest, PatternDelayKeepsTheLaterTickEffectsGoing) {
  XmModule module = ModuleOf(4, 2);
  XmAt(module.Patterns[0], 0, 0) = NoteCell("C-4", 1, XmVolumeSlideDown(1));
  XmAt(module.Patterns[0], 0, 1) = Fx('E', 0xE2);
  Load(module);
  TicksOfFirstRow(*song);
  EXPECT_EQ(Ch(0).Volume, 64 - 18);  // tick 0 and the 17 later ticks of an 18-tick row
}

TEST_F(TickTest, TempoEffectSetsBpmAndTickLength) {
  XmModule module = ModuleOf(4, 1);
  XmAt(module.Patterns[0], 0, 0) = Fx('F', 0x20);
  Load(module);
  Ticks(1);
  EXPECT_EQ(song->BPM, 32);
  EXPECT_EQ(song->SamplesPerTick, 3445);
  EXPECT_EQ(song->Speed, 6);
}

// The second row entered after a row whose channels 0 and 3 hold these effects; seven
// orders, speed 1.
TEST_F(TickTest, BreakAndJumpFollowChannelOrder) {
  struct Case { XmCell first, fourth; int order, row; } cases[] = {
      {Fx('B', 5), Fx('D', 0x10), 5, 10},  // break after jump keeps the jump's order
      {Fx('D', 0x10), Fx('B', 5), 5, 0},   // jump after break overrides both
      {Fx('D', 0x32), {}, 1, 32},
      {Fx('D', 0x64), {}, 1, 0},   // 64 is above 63
      {Fx('D', 0x63), {}, 1, 63},  // 63 is the last row it keeps
      {Fx('D', 0x5F), {}, 1, 0},   // x 5, y 15: 65 is above 63 too
      {Fx('D', 0x99), {}, 1, 0},
      {Fx('D', 0x1F), {}, 1, 25},  // x 1, y 15
      {Fx('B', 9), {}, 0, 0},      // not below the song length of 7
      {Fx('B', 2), {}, 2, 0},
      {{}, {}, 0, 1},
  };
  for (const Case& c : cases) {
    XmModule module = ModuleOf(64, 4, 1);
    module.Orders = {0, 0, 0, 0, 0, 0, 0};
    XmAt(module.Patterns[0], 0, 0) = c.first;
    XmAt(module.Patterns[0], 0, 3) = c.fourth;
    Load(module);
    Ticks(2);
    EXPECT_EQ(song->Order, c.order) << int(c.first.Effect) << " " << int(c.first.Param);
    EXPECT_EQ(song->Row, c.row) << int(c.first.Effect) << " " << int(c.first.Param);
  }
}

std::vector<int> OrdersVisited(Song& song, int rows) {
  std::vector<int> orders;
  for (int i = 0; i < rows; ++i) {
    SongTick(song);
    orders.push_back(song.Order);
  }
  return orders;
}

TEST_F(TickTest, LastOrderContinuesAtRestartPosition) {
  struct Case { uint16_t restart; std::vector<int> orders; } cases[] = {
      {1, {0, 1, 2, 1, 2, 1, 2}},
      {2, {0, 1, 2, 2, 2, 2, 2}},
      {5, {0, 1, 2, 0, 1, 2, 0}},  // a restart outside the order list restarts the song
  };
  for (const Case& c : cases) {
    XmModule module = ModuleOf(1, 1, 1);
    module.Patterns.push_back(XmMakePattern(1, 1));
    module.Orders = {0, 1, 0};
    module.Restart = c.restart;
    Load(module);
    EXPECT_EQ(OrdersVisited(*song, 7), c.orders) << c.restart;
  }
}

// The order list wraps when play enters the same or an earlier order: at its end, or by a
// jump back; a jump forward or a pattern loop does not count.
TEST_F(TickTest, OrderWrapsCountEachReturnToTheSameOrAnEarlierOrder) {
  struct Case { XmCell cellOfPattern1; std::vector<int> orders; int wraps; } cases[] = {
      {{}, {0, 1, 2, 0, 1, 2, 0}, 2},               // the end of the list, restart 0
      {Fx('B', 0x00), {0, 1, 0, 1, 0, 1, 0}, 3},    // B00 from order 1
      {Fx('B', 0x01), {0, 1, 1, 1, 1, 1, 1}, 5},    // B01 onto its own order
      {Fx('B', 0x02), {0, 1, 2, 0, 1, 2, 0}, 2},    // B02 forward
      {Fx('E', 0x60), {0, 1, 2, 0, 1, 2, 0}, 2},    // a loop start row only
  };
  for (const Case& c : cases) {
    XmModule module = ModuleOf(1, 1, 1);
    module.Patterns.push_back(XmMakePattern(1, 1));
    XmAt(module.Patterns[1], 0, 0) = c.cellOfPattern1;
    module.Orders = {0, 1, 0};
    Load(module);
    EXPECT_EQ(OrdersVisited(*song, 7), c.orders);
    EXPECT_EQ(song->OrderWraps, c.wraps);
  }
}

TEST_F(TickTest, PatternLoopRepeatsRowsByItsCount) {
  XmModule module = ModuleOf(12, 1, 1);
  XmAt(module.Patterns[0], 4, 0) = Fx('E', 0x60);
  XmAt(module.Patterns[0], 8, 0) = Fx('E', 0x62);
  Load(module);
  std::vector<int> rows;
  for (int i = 0; i < 22; ++i) {
    SongTick(*song);
    rows.push_back(song->Row);
  }
  std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 4, 5, 6, 7, 8, 4, 5, 6, 7, 8, 9, 10, 11};
  EXPECT_EQ(rows, expected);
}

// Targets chosen in one pattern may lie past the end of the pattern they land in: the row
// then starts the pattern from row 0.
TEST_F(TickTest, TargetsPastAPatternsEndStartItFromRowZero) {
  XmModule module = ModuleOf(64, 1, 1);
  module.Patterns.push_back(XmMakePattern(16, 1));
  module.Orders = {0, 1};
  XmAt(module.Patterns[0], 0, 0) = Fx('D', 0x40);  // row 40 of a 16-row pattern
  Load(module);
  Ticks(2);
  EXPECT_EQ(song->Order, 1);
  EXPECT_EQ(song->Row, 0);
  Ticks(1);
  EXPECT_EQ(song->Row, 1);
}

TEST_F(TickTest, LoopRowFromALongerPatternIsClampedToo) {
  XmModule module = ModuleOf(64, 1, 1);
  module.Patterns.push_back(XmMakePattern(8, 1));
  module.Orders = {0, 0, 1};
  XmAt(module.Patterns[0], 0, 0) = Fx('D', 0x50);   // to row 50 of order 1
  XmAt(module.Patterns[0], 50, 0) = Fx('E', 0x60);  // loop start at row 50
  XmAt(module.Patterns[0], 51, 0) = Fx('D', 0x00);
  XmAt(module.Patterns[1], 2, 0) = Fx('E', 0x62);   // loops back to row 50 of an 8-row pattern
  Load(module);
  Ticks(6);  // (0, 0), (1, 50), (1, 51), (2, 0), (2, 1), (2, 2)
  EXPECT_EQ(song->Order, 2);
  EXPECT_EQ(song->Row, 2);
  Ticks(1);
  EXPECT_EQ(song->Row, 0);
}

TEST_F(TickTest, PatternOfZeroRowsTakesOneEmptyRow) {
  XmModule module = ModuleOf(0, 1, 1);
  module.Patterns.push_back(XmMakePattern(2, 1));
  module.Orders = {0, 1, 0};
  Load(module);
  std::vector<std::pair<int, int>> visited;
  for (int i = 0; i < 6; ++i) {
    SongTick(*song);
    visited.push_back({song->Order, song->Row});
  }
  std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {0, 0}, {1, 0}};
  EXPECT_EQ(visited, expected);
}

TEST_F(TickTest, NotesAboveTheSampleMapAndUnknownEffectsPlayNothing) {
  XmModule module = ModuleOf(4, 2);
  XmAt(module.Patterns[0], 0, 0) = {120, 1, 0, 0, 0};    // a note number past 96
  XmAt(module.Patterns[0], 0, 1) = {XmNote("C-4"), 1, 0, 200, 0x55};  // effect 200
  Load(module);
  Ticks(12);
  EXPECT_EQ(Voices[0].Sample, &DummySample);
  EXPECT_EQ(Ch(1).Volume, 64);
}

TEST_F(TickTest, InstrumentPastTheTablePlaysTheDummySample) {
  XmModule module = ModuleOf(4, 1);
  XmAt(module.Patterns[0], 0, 0) = NoteCell("C-4", 5);
  Load(module);
  Ticks(1);
  EXPECT_EQ(Voices[0].Sample, &DummySample);
}

XmInstrument EnvelopeInstrument(uint16_t fadeout) {
  XmInstrument instrument = SquareInstrument();
  instrument.VolumeEnvelope.Points = {{0, 64}, {4, 64}, {8, 32}};
  instrument.VolumeEnvelope.Sustain = 1;
  instrument.VolumeEnvelope.Flags = XmEnvelopeOn | XmEnvelopeSustain;
  instrument.Fadeout = fadeout;
  return instrument;
}

TEST_F(TickTest, KeyOffWithoutVolumeEnvelopeSilencesAtOnce) {
  XmModule module = ModuleOf(4, 1);
  XmAt(module.Patterns[0], 0, 0) = NoteCell("C-4");
  XmAt(module.Patterns[0], 1, 0) = {XmKeyOff, 0, 0, 0, 0};
  Load(module);
  Ticks(6);
  EXPECT_EQ(Ch(0).CurrentVoice->Volume, 128);
  Ticks(1);
  EXPECT_TRUE(Ch(0).KeyOff);
  EXPECT_EQ(Ch(0).CurrentVoice->Volume, 0);
}

// Row 1 releases the note (by key off or by K); the envelope leaves its sustain point and
// the fade-out falls by twice the file's value per tick.
TEST_F(TickTest, KeyOffWithVolumeEnvelopeReleasesSustainAndFades) {
  struct Case { XmCell release; uint16_t fadeout; int value0, fade0, value1, fade1; } cases[] = {
      {{XmKeyOff, 0, 0, 0, 0}, 1000, 64, 63536, 56, 61536},
      {Fx('K', 0), 1000, 64, 63536, 56, 61536},
      {{XmKeyOff, 0, 0, 0, 0}, 0, 64, 65536, 56, 65536},  // Fadeout 0 never fades
  };
  for (const Case& c : cases) {
    XmModule module = ModuleOf(4, 1);
    module.Instruments = {EnvelopeInstrument(c.fadeout)};
    XmAt(module.Patterns[0], 0, 0) = NoteCell("C-4");
    XmAt(module.Patterns[0], 1, 0) = c.release;
    Load(module);
    Ticks(6);
    EXPECT_EQ(Ch(0).VolEnvValue, 64);  // held at the sustain point
    Ticks(1);
    EXPECT_EQ(Ch(0).VolEnvValue, c.value0);
    EXPECT_EQ(Ch(0).FadeVolume, c.fade0);
    Ticks(1);
    EXPECT_EQ(Ch(0).VolEnvValue, c.value1);
    EXPECT_EQ(Ch(0).FadeVolume, c.fade1);
  }
}

TEST_F(TickTest, InstrumentWithTonePortamentoRestartsVolumeButNotSampleOrInstrument) {
  XmModule module = ModuleOf(4, 1);
  XmInstrument quiet = SquareInstrument();
  quiet.Samples[0].Volume = 32;
  module.Instruments.push_back(quiet);
  XmAt(module.Patterns[0], 0, 0) = NoteCell("C-4", 1, XmVolume(16));
  XmAt(module.Patterns[0], 1, 0) = NoteCell("D-4", 2, 0, '3', 1);
  Load(module);
  Ticks(6);
  EXPECT_EQ(Ch(0).Volume, 16);
  Ticks(1);
  EXPECT_EQ(Ch(0).InstrumentNo, 0);
  EXPECT_EQ(Ch(0).Volume, 64);  // instrument 1's sample volume, not instrument 2's
  EXPECT_EQ(Ch(0).CurrentVoice, &Voices[0]);  // no new note, so no hand-over
  EXPECT_EQ(Ch(0).Period, 7680 - 48 * 64);
  EXPECT_EQ(Ch(0).PortaTarget, 7680 - 50 * 64);
}

TEST_F(TickTest, SetVolumeIsNotClamped) {
  XmModule module = ModuleOf(4, 1);
  XmAt(module.Patterns[0], 0, 0) = NoteCell("C-4", 1, 0, 'C', 0x50);
  Load(module);
  Ticks(1);
  EXPECT_EQ(Ch(0).Volume, 80);
  EXPECT_EQ(Ch(0).CurrentVoice->Volume, 159);  // 64 x 80 x 65536 x 64 x 255 / 2^35 = 159.4
}

TEST_F(TickTest, TremoloOffsetStaysInTheVolumeAfterItsRow) {
  XmModule module = ModuleOf(4, 1);
  XmAt(module.Patterns[0], 0, 0) = NoteCell("C-4", 1, XmVolume(32), '7', 0x4F);
  XmAt(module.Patterns[0], 1, 0) = Fx('A', 0);
  Load(module);
  Ticks(6);
  int32_t carried = Ch(0).Volume + Ch(0).TremoloDelta;
  EXPECT_NE(Ch(0).TremoloDelta, 0);
  Ticks(1);
  EXPECT_EQ(Ch(0).Volume, carried);
}

TEST_F(TickTest, FinetuneEffectChangesLaterNotesOfTheSample) {
  XmModule module = ModuleOf(4, 1);
  XmAt(module.Patterns[0], 0, 0) = NoteCell("C-4", 1, 0, 'E', 0x57);
  XmAt(module.Patterns[0], 1, 0) = NoteCell("C-4");
  Load(module);
  Ticks(1);
  EXPECT_EQ(song->Instruments[0].Samples[0]->Finetune, 7);
  EXPECT_EQ(Ch(0).NotePeriod, 4608);  // this row's note was taken before E5
  Ticks(6);
  EXPECT_EQ(Ch(0).NotePeriod, 4608 - 3);  // 7 / 2, truncated
}

// L on an envelope (0, 64), (10, 0): the value where the line stands at tick p.
TEST_F(TickTest, SetEnvelopePositionJumpsAlongTheVolumeEnvelope) {
  struct Case { uint8_t p; int value; bool done; int tick; } cases[] = {
      {5, 32, false, 5},
      {1, 57, false, 1},
      {12, 0, true, 1},  // past the last point: its value, and the envelope is done
  };
  for (const Case& c : cases) {
    XmModule module = ModuleOf(4, 1);
    module.Instruments[0].VolumeEnvelope.Points = {{0, 64}, {10, 0}};
    module.Instruments[0].VolumeEnvelope.Flags = XmEnvelopeOn;
    XmAt(module.Patterns[0], 0, 0) = NoteCell("C-4", 1, 0, 'L', c.p);
    Load(module);
    Ticks(1);
    EXPECT_EQ(Ch(0).VolEnvValue, c.value) << int(c.p);
    EXPECT_EQ(Ch(0).VolEnvDone, c.done) << int(c.p);
    EXPECT_EQ(Ch(0).VolEnvTick, c.tick) << int(c.p);
  }
}

}  // namespace
