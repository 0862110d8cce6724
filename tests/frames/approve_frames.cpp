// approve_frames: renders a show's record anew (samples twice a second and at every switch of
// its timeline, key moments at full size), says how it differs from the approved one, and
// writes it with a side-by-side sheet (approved, new, difference) for review.
#include <cstdio>
#include <string>

#include "frame_record.h"
#include "show_run.h"

namespace {

constexpr int64_t HalfSecondFrames = ShowFramesPerSecond / 2;
constexpr size_t SheetRows = 16;

// Samples twice a second at least, and the first frame after every switch of the timeline.
Record RenderRecord(const ShowUnderTest& show) {
  Record record;
  record.Show = show.Name;
  record.FramesPerSecond = ShowFramesPerSecond;
  record.BlockSide = show.BlockSide;
  std::string timeline;
  int64_t lastSampled = 0;
  size_t nextKey = 0;
  const ShowRunResult result = RunShow(show, [&](const SwapInfo& info) {
    Sample sample{info.frame, static_cast<double>(info.timeNs) / 1e9, "", false};
    const std::string now = show.TimelineAt();
    if (info.frame == 0) sample.Why = "first frame, " + now;
    else if (now != timeline) sample.Why = "switch to " + now;
    else if (info.frame - lastSampled >= HalfSecondFrames) sample.Why = "half second, " + now;
    timeline = now;
    if (nextKey < show.KeySeconds.size() && sample.Seconds >= show.KeySeconds[nextKey]) {
      while (nextKey < show.KeySeconds.size() && sample.Seconds >= show.KeySeconds[nextKey]) ++nextKey;
      sample.Key = true;
      if (sample.Why.empty()) sample.Why = "key moment, " + now;
    }
    if (sample.Why.empty()) return;
    lastSampled = info.frame;
    const Picture frame = ReadPresentedFrame(info);
    record.Width = frame.Width;
    record.Height = frame.Height;
    record.Samples.push_back(sample);
    record.Reduced.push_back(Reduce(frame, show.BlockSide));
    record.Keys.push_back(sample.Key ? frame : Picture{});
  });
  record.FramesPresented = result.FramesPresented;
  record.EndedByItself = result.EndedByItself;
  return record;
}

// Pictures side by side, each enlarged twice, on one row of the sheet.
void AppendRow(Picture* sheet, const Picture* const cells[3]) {
  const Picture first = Enlarge(*cells[0], 2);
  const int cellWidth = first.Width, cellHeight = first.Height;
  sheet->Width = cellWidth * 3;
  const size_t top = sheet->Rgb.size();
  sheet->Rgb.resize(top + static_cast<size_t>(sheet->Width) * cellHeight * 3, 0);
  sheet->Height += cellHeight;
  for (int c = 0; c < 3; ++c) {
    const Picture cell = Enlarge(*cells[c], 2);
    if (cell.Width != cellWidth || cell.Height != cellHeight) continue;
    for (int y = 0; y < cellHeight; ++y)
      std::copy_n(&cell.Rgb[static_cast<size_t>(y) * cellWidth * 3], cellWidth * 3,
                  &sheet->Rgb[top + (static_cast<size_t>(y) * sheet->Width + c * cellWidth) * 3]);
  }
}

// Prints the samples whose pictures changed and puts the first of them on the sheet; returns
// how many changed.
size_t ReportChanges(const Record& approved, const Record& fresh, Picture* sheet) {
  if (approved.FramesPresented != fresh.FramesPresented || approved.EndedByItself != fresh.EndedByItself)
    std::printf("%s: the run presents %lld frames (%s), the approved one %lld (%s)\n", fresh.Show.c_str(),
                static_cast<long long>(fresh.FramesPresented), fresh.EndedByItself ? "ended by itself" : "stopped",
                static_cast<long long>(approved.FramesPresented), approved.EndedByItself ? "ended by itself" : "stopped");
  size_t changed = 0, a = 0;
  for (size_t f = 0; f < fresh.Samples.size(); ++f) {
    while (a < approved.Samples.size() && approved.Samples[a].Frame < fresh.Samples[f].Frame) ++a;
    const Sample& sample = fresh.Samples[f];
    if (a == approved.Samples.size() || approved.Samples[a].Frame != sample.Frame) {
      std::printf("  %9.3f s  frame %6lld  new sample (%s)\n", sample.Seconds, static_cast<long long>(sample.Frame),
                  sample.Why.c_str());
      continue;
    }
    const SampleDifference d = CompareSample(approved.Reduced[a], fresh.Reduced[f], approved.Keys[a], fresh.Keys[f]);
    if (d.Reduced.Largest == 0 && d.Full.Largest == 0) continue;
    ++changed;
    std::printf("  %9.3f s  frame %6lld  %s: %lld blocks of %dx%d past %d, largest %d", sample.Seconds,
                static_cast<long long>(sample.Frame), d.Differs ? "CHANGED" : "within tolerance",
                static_cast<long long>(d.Reduced.Over), fresh.BlockSide, fresh.BlockSide, ReducedTolerance, d.Reduced.Largest);
    if (sample.Key) std::printf("; key frame: %lld pixels past %d, largest %d", static_cast<long long>(d.Full.Over),
                                PixelTolerance, d.Full.Largest);
    std::printf(" (%s)\n", sample.Why.c_str());
    if (!d.Differs || sheet->Height / (fresh.Reduced[f].Height * 2) >= static_cast<int>(SheetRows)) continue;
    const Picture difference = DifferencePicture(approved.Reduced[a], fresh.Reduced[f], 4);
    const Picture* const cells[3] = {&approved.Reduced[a], &fresh.Reduced[f], &difference};
    AppendRow(sheet, cells);
  }
  return changed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || FindShow(argv[1]) == nullptr) {
    std::fprintf(stderr,
                 "usage: approve_frames PROGRAM NEWDIR APPROVEDDIR\n"
                 "Renders PROGRAM's frames record into NEWDIR, compares it with the record in\n"
                 "APPROVEDDIR, prints the samples that changed and writes NEWDIR/review.png\n"
                 "(approved, new, difference times four; the first %zu changed samples).\n"
                 "Programs: Engine quindar zimbrel\n",
                 SheetRows);
    return 2;
  }
  const ShowUnderTest& show = *FindShow(argv[1]);
  const Record fresh = RenderRecord(show);
  std::string error;
  if (!WriteRecord(argv[2], fresh, &error)) {
    std::fprintf(stderr, "approve_frames: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %zu samples of %lld frames, %s\n", show.Name, fresh.Samples.size(),
              static_cast<long long>(fresh.FramesPresented), fresh.EndedByItself ? "ended by itself" : "stopped");
  Record approved;
  if (!ReadRecord(argv[3], &approved, &error)) {
    std::printf("%s: no approved record to compare with (%s)\n", show.Name, error.c_str());
    return 0;
  }
  Picture sheet;
  const size_t changed = ReportChanges(approved, fresh, &sheet);
  if (sheet.Height > 0) WritePng(std::string(argv[2]) + "/review.png", sheet);
  std::printf("%s: %zu samples differ from the approved record%s\n", show.Name, changed,
              sheet.Height > 0 ? "; see review.png" : "");
  return 0;
}
