// approve_frames: renders a show's record anew (samples twice a second and at every switch of
// its timeline, key moments at full size), says how it differs from the approved one, and
// writes it with a side-by-side sheet (approved, new, difference) for review.
#include <algorithm>
#include <cstdio>
#include <string>

#include "frame_record.h"
#include "show_run.h"
#include "tests/reference_renderer.h"

namespace {

constexpr int64_t HalfSecondFrames = ShowFramesPerSecond / 2;
// A scene that fades or builds up shows its pace only some frames in, so each new scene is also
// sampled a tenth of a second after it starts.
constexpr int64_t IntoSceneFrames = ShowFramesPerSecond / 10;
constexpr size_t SheetRows = 16;

// The frames of the approved record's samples as the new run presents them.
struct SeenAgain {
  std::vector<Picture> Reduced, Keys;
};

// Samples twice a second at least, the first frame after every switch of the timeline and a
// tenth of a second into every scene; reads the approved record's sample frames on the way.
Record RenderRecord(const ShowUnderTest& show, const Record& approved, SeenAgain* seen) {
  Record record;
  record.Show = show.Name;
  record.FramesPerSecond = ShowFramesPerSecond;
  record.BlockSide = show.BlockSide;
  std::string timeline, scene;
  int64_t lastSampled = 0, sceneStart = -1;
  size_t nextKey = 0, nextApproved = 0;
  const ShowRunResult result = RunShow(show, [&](const SwapInfo& info) {
    Sample sample{info.frame, static_cast<double>(info.timeNs) / 1e9, "", false};
    const std::string now = show.TimelineAt();
    if (info.frame == 0) sample.Why = "first frame, " + now;
    else if (now != timeline) sample.Why = "switch to " + now;
    else if (info.frame == sceneStart + IntoSceneFrames) sample.Why = "a tenth of a second into " + now;
    else if (info.frame - lastSampled >= HalfSecondFrames) sample.Why = "half second, " + now;
    timeline = now;
    // The scene is what the timeline names first, before any overlay or text.
    if (now.substr(0, now.find(',')) != scene) {
      scene = now.substr(0, now.find(','));
      sceneStart = info.frame;
    }
    if (nextKey < show.KeySeconds.size() && sample.Seconds >= show.KeySeconds[nextKey]) {
      while (nextKey < show.KeySeconds.size() && sample.Seconds >= show.KeySeconds[nextKey]) ++nextKey;
      sample.Key = true;
      if (sample.Why.empty()) sample.Why = "key moment, " + now;
    }
    const bool wasSampled = nextApproved < approved.Samples.size() && approved.Samples[nextApproved].Frame == info.frame;
    if (sample.Why.empty() && !wasSampled) return;
    const Picture frame = ReadPresentedFrame(info);
    if (wasSampled) {
      seen->Reduced.push_back(Reduce(frame, approved.BlockSide));
      seen->Keys.push_back(approved.Samples[nextApproved++].Key ? frame : Picture{});
    }
    if (sample.Why.empty()) return;
    lastSampled = info.frame;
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
  const int cellWidth = cells[0]->Width * 2, cellHeight = cells[0]->Height * 2;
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

bool IsSwitch(const Sample& sample) { return sample.Why.rfind("switch to ", 0) == 0; }

// The switches of the timeline found in one record and not at the same frame in the other.
void PrintMovedSwitches(const Record& from, const Record& to, const char* verb) {
  for (const Sample& sample : from.Samples) {
    if (!IsSwitch(sample)) continue;
    bool found = false;
    for (const Sample& other : to.Samples) found |= other.Frame == sample.Frame && other.Why == sample.Why;
    if (!found)
      std::printf("  %9.3f s  frame %6lld  %s: %s\n", sample.Seconds, static_cast<long long>(sample.Frame), verb,
                  sample.Why.c_str());
  }
}

// Prints the approved samples whose pictures changed, puts the first of them on the sheet,
// and names the switches of the timeline that moved; returns how many samples changed.
size_t ReportChanges(const Record& approved, const SeenAgain& seen, const Record& fresh, const Tolerance& allowed,
                     Picture* sheet) {
  if (approved.FramesPresented != fresh.FramesPresented || approved.EndedByItself != fresh.EndedByItself)
    std::printf("%s: the run presents %lld frames (%s), the approved one %lld (%s)\n", fresh.Show.c_str(),
                static_cast<long long>(fresh.FramesPresented), fresh.EndedByItself ? "ended by itself" : "stopped",
                static_cast<long long>(approved.FramesPresented), approved.EndedByItself ? "ended by itself" : "stopped");
  PrintMovedSwitches(approved, fresh, "approved switch no longer here");
  PrintMovedSwitches(fresh, approved, "new switch");
  size_t changed = 0;
  for (size_t i = 0; i < approved.Samples.size(); ++i) {
    const Sample& sample = approved.Samples[i];
    if (i >= seen.Reduced.size()) {
      std::printf("  %9.3f s  frame %6lld  not presented: the run ended before it\n", sample.Seconds,
                  static_cast<long long>(sample.Frame));
      ++changed;
      continue;
    }
    const SampleDifference d =
        CompareSample(approved.Reduced[i], seen.Reduced[i], approved.Keys[i], seen.Keys[i], allowed);
    if (d.Reduced.Largest == 0 && d.Full.Largest == 0) continue;
    ++changed;
    std::printf("  %9.3f s  frame %6lld  %s: %lld blocks of %dx%d past %d, largest %d", sample.Seconds,
                static_cast<long long>(sample.Frame), d.Differs ? "CHANGED" : "within tolerance",
                static_cast<long long>(d.Reduced.Over), approved.BlockSide, approved.BlockSide, allowed.Reduced,
                d.Reduced.Largest);
    if (sample.Key) std::printf("; key frame: %lld pixels past %d, largest %d", static_cast<long long>(d.Full.Over),
                                allowed.Pixel, d.Full.Largest);
    std::printf(" (%s)\n", sample.Why.c_str());
    if (!d.Differs || sheet->Height / (seen.Reduced[i].Height * 2) >= static_cast<int>(SheetRows)) continue;
    const Picture difference = DifferencePicture(approved.Reduced[i], seen.Reduced[i], 4);
    const Picture* const cells[3] = {&approved.Reduced[i], &seen.Reduced[i], &difference};
    AppendRow(sheet, cells);
  }
  return changed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || FindShow(argv[1]) == nullptr) {
    std::fprintf(stderr,
                 "usage: approve_frames PROGRAM NEWDIR APPROVEDDIR\n"
                 "Renders PROGRAM's frames record into NEWDIR and compares the frames of the\n"
                 "record in APPROVEDDIR with what the run presents at the same frames: prints the\n"
                 "samples that changed and the switches of the timeline that moved, and writes\n"
                 "NEWDIR/review.png (approved, new, difference times four; the first %zu changed).\n"
                 "Programs: Engine quindar zimbrel\n",
                 SheetRows);
    return 2;
  }
  const ShowUnderTest& show = *FindShow(argv[1]);
  UseReferenceRenderer();
  const RendererName renderer = ProbeRenderer();
  if (const std::string mismatch = ReferenceRendererMismatch(renderer); !mismatch.empty()) {
    std::fprintf(stderr, "approve_frames: %s\n", mismatch.c_str());
    return 1;
  }
  Record approved;
  std::string error;
  const bool hasApproved = ReadRecord(argv[3], &approved, &error);
  if (!hasApproved) {
    std::printf("%s: no approved record to compare with (%s)\n", show.Name, error.c_str());
    approved = Record{};
  }
  SeenAgain seen;
  Record fresh = RenderRecord(show, approved, &seen);
  fresh.Renderer = renderer.Renderer;
  fresh.Mesa = renderer.Mesa;
  if (!WriteRecord(argv[2], fresh, &error)) {
    std::fprintf(stderr, "approve_frames: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %zu samples of %lld frames, %s\n", show.Name, fresh.Samples.size(),
              static_cast<long long>(fresh.FramesPresented), fresh.EndedByItself ? "ended by itself" : "stopped");
  if (!hasApproved) return 0;
  Picture sheet;
  const size_t changed = ReportChanges(approved, seen, fresh, show.Allowed, &sheet);
  if (sheet.Height > 0) WritePng(std::string(argv[2]) + "/review.png", sheet);
  std::printf("%s: %zu of the %zu approved samples differ%s\n", show.Name, changed, approved.Samples.size(),
              sheet.Height > 0 ? "; see review.png" : "");
  return 0;
}
