// The contact sheet: small copies of frames kept on a grid of show time that coarsens as the
// show goes on (its length is known only at its end), then the ones nearest the sheet's times.
#include "sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "output_file.h"
#include "platform/png.h"
#include "recording.h"
#include "shrink.h"

namespace {

// Thumbnail width used when the options give no positive width; OnFrame still caps it at the
// frame's own width.
constexpr int DefaultThumbWidth = 320;
// Pixels of background between cells and along every edge of the sheet.
constexpr int Gap = 6;
// Band under each copy that holds its time; the 7-row glyphs at GlyphScale 2 take 14 rows, so the
// text sits (22 - 14) / 2 = 4 rows down.
constexpr int LabelHeight = 22;
constexpr int GlyphScale = 2;
constexpr uint8_t Background = 18;
constexpr uint8_t Ink = 235;
// Starting spacing of the grid of show time, a tenth of a second; each Coarsen doubles it.
constexpr int64_t FirstSpacingNs = NsPerSecond / 10;
// The grid keeps at most this many copies per sheet frame before it coarsens: a sheet time
// is then never further than a sixteenth of its share of the show from a kept copy.
constexpr size_t CopiesPerSheetFrame = 16;

// Five-by-seven glyphs for the time labels, one string per row, '#' lit.
struct Glyph {
  char Letter;
  const char* Rows[7];
};
// DrawText looks characters up here by Letter; any character not listed is drawn as a blank that
// still takes its width.
constexpr Glyph Glyphs[] = {
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {':', {"     ", "  #  ", "  #  ", "     ", "  #  ", "  #  ", "     "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
};

// A small copy of one frame, RGBA, top row first.
struct Copy {
  int64_t TimeNs;
  std::vector<uint8_t> Rgba;
};

// Shared across OnFrame calls through the recorder's user pointer. NextNs is the grid time a frame
// must reach to be copied; FirstNs and LastNs are the first and latest frame times handed over.
struct SheetRun {
  const RecordingOptions* Options = nullptr;
  int ThumbWidth = 0, ThumbHeight = 0;
  std::vector<Copy> Copies;
  int64_t SpacingNs = FirstSpacingNs;
  int64_t NextNs = -1;
  int64_t FirstNs = -1, LastNs = -1;
  std::vector<uint8_t> Screen;  // the frame read, reused
  bool Failed = false;
};

// Halves the grid: every other copy goes, and the spacing doubles.
void Coarsen(SheetRun& run) {
  size_t kept = 0;
  // Keeps the copies at even indices in their order; swapping is enough because kept never passes
  // i. For example 33 copies become 17.
  for (size_t i = 0; i < run.Copies.size(); i += 2) std::swap(run.Copies[kept++], run.Copies[i]);
  run.Copies.resize(kept);
  run.SpacingNs *= 2;
}

// The start time the recorder is given is not used: the grid and the sheet's times count from the
// first frame handed over.
bool OnFrame(const SwapInfo& frame, int64_t, void* user) {
  SheetRun& run = *static_cast<SheetRun*>(user);
  if (run.FirstNs < 0) {
    // The first frame fixes the thumbnail size and is always copied, because NextNs starts at its
    // own time.
    run.FirstNs = run.NextNs = frame.timeNs;
    const int wanted = run.Options->Width > 0 ? run.Options->Width : DefaultThumbWidth;
    run.ThumbWidth = std::min(wanted, frame.width);
    // A given height is capped at the frame's; otherwise the height follows the frame's aspect, at
    // least 1. For example 320 wide from 1920x1080 gives 320 * 1080 / 1920 = 180.
    run.ThumbHeight = run.Options->Height > 0 ? std::min(run.Options->Height, frame.height)
                                              : std::max(1, run.ThumbWidth * frame.height / frame.width);
  }
  // Set for every frame, copied or not, so the span that Choose spreads its times over reaches the
  // last frame.
  run.LastNs = frame.timeNs;
  // Frames before the next grid time are passed over without reading the screen.
  if (frame.timeNs < run.NextNs) return true;
  int width = 0, height = 0;
  if (!ScreenRead(frame.window, &run.Screen, &width, &height)) {
    std::fprintf(stderr, "democap: cannot read the screen\n");
    run.Failed = true;
    // Returning false stops the show; RecordSheet sees Failed and discards the output.
    return false;
  }
  run.Copies.push_back(Copy{frame.timeNs, {}});
  Shrink(run.Screen, width, WholeFrame(width, height), &run.Copies.back().Rgba, run.ThumbWidth, run.ThumbHeight);
  // More than 16 copies per sheet frame halves the grid, so the copies kept stay bounded however
  // long the show runs.
  if (run.Copies.size() > CopiesPerSheetFrame * static_cast<size_t>(run.Options->SheetCount)) Coarsen(run);
  // NextNs becomes the first grid point after this frame on the current spacing, even if the
  // spacing just doubled or frames skipped several points. For example FirstNs 0, spacing 100 ms,
  // frame at 250 ms: steps 3, NextNs 300 ms.
  const int64_t steps = (frame.timeNs - run.FirstNs) / run.SpacingNs + 1;
  run.NextNs = run.FirstNs + steps * run.SpacingNs;
  return true;
}

// The copy nearest each of count times, spread evenly: the middles of count equal parts.
std::vector<const Copy*> Choose(const SheetRun& run, int count) {
  std::vector<const Copy*> chosen;
  const double length = static_cast<double>(run.LastNs - run.FirstNs);
  for (int i = 0; i < count; ++i) {
    // For example count 4 over 8 s gives 1, 3, 5 and 7 s after the first frame.
    const double at = static_cast<double>(run.FirstNs) + (i + 0.5) * length / count;
    // Copies is never empty here, as RecordSheet checks first. On a tie the earlier copy stays,
    // and one copy may be chosen for several times.
    const Copy* best = &run.Copies.front();
    for (const Copy& copy : run.Copies)
      if (std::abs(static_cast<double>(copy.TimeNs) - at) < std::abs(static_cast<double>(best->TimeNs) - at)) best = &copy;
    chosen.push_back(best);
  }
  return chosen;
}

struct Canvas {
  int Width, Height;
  std::vector<uint8_t> Rgba;
};

void Put(Canvas& canvas, int x, int y, uint8_t value) {
  // Pixels outside the canvas are dropped, so labels near an edge are clipped rather than written
  // out of bounds.
  if (x < 0 || y < 0 || x >= canvas.Width || y >= canvas.Height) return;
  uint8_t* pixel = &canvas.Rgba[(static_cast<size_t>(y) * canvas.Width + x) * 4];
  pixel[0] = pixel[1] = pixel[2] = value;
}

void DrawText(Canvas& canvas, int x, int y, const char* text) {
  // Each character moves 6 * GlyphScale = 12 pixels: five glyph columns and one blank, scaled.
  for (; *text; ++text, x += 6 * GlyphScale) {
    const Glyph* glyph = std::find_if(std::begin(Glyphs), std::end(Glyphs), [&](const Glyph& g) { return g.Letter == *text; });
    if (glyph == std::end(Glyphs)) continue;
    for (int row = 0; row < 7; ++row)
      for (int column = 0; column < 5; ++column)
        if (glyph->Rows[row][column] == '#')
          for (int s = 0; s < GlyphScale * GlyphScale; ++s)
            Put(canvas, x + column * GlyphScale + s % GlyphScale, y + row * GlyphScale + s / GlyphScale, Ink);
  }
}

// No clipping: the copy must hold width * height RGBA pixels and fit at (x, y). Compose passes the
// thumbnail size that Shrink made every copy at.
void Blit(Canvas& canvas, const Copy& copy, int width, int height, int x, int y) {
  for (int row = 0; row < height; ++row)
    std::copy_n(&copy.Rgba[static_cast<size_t>(row) * width * 4], static_cast<size_t>(width) * 4,
                &canvas.Rgba[(static_cast<size_t>(y + row) * canvas.Width + x) * 4]);
}

// Rows of copies, about as many columns as a 4:3 sheet holds, each with its time below.
Canvas Compose(const SheetRun& run, const std::vector<const Copy*>& chosen) {
  const int count = static_cast<int>(chosen.size());
  // For example 12 frames: sqrt(16) = 4 columns and 3 rows.
  const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(count * 4.0 / 3.0))));
  const int rows = (count + columns - 1) / columns;
  const int cellWidth = run.ThumbWidth + Gap, cellHeight = run.ThumbHeight + LabelHeight + Gap;
  // Each cell carries its gap on the right and below, and one more Gap starts the sheet at the
  // left and top.
  Canvas canvas{columns * cellWidth + Gap, rows * cellHeight + Gap, {}};
  canvas.Rgba.assign(static_cast<size_t>(canvas.Width) * canvas.Height * 4, Background);
  for (int i = 0; i < count; ++i) {
    const int x = Gap + i % columns * cellWidth, y = Gap + i / columns * cellHeight;
    Blit(canvas, *chosen[i], run.ThumbWidth, run.ThumbHeight, x, y);
    char label[32];
    FormatShowTime(chosen[i]->TimeNs, label, sizeof label);
    DrawText(canvas, x + 2, y + run.ThumbHeight + (LabelHeight - 7 * GlyphScale) / 2, label);
  }
  return canvas;
}

}  // namespace

int RecordSheet(const RecordingOptions& options) {
  // The output is begun before the show runs, so each later failure discards it.
  if (!OutputFileBegin(options.OutPath)) return FailureStatus;
  SheetRun run;
  run.Options = &options;
  Progress progress = ProgressStart(options.Show->Name, ExpectedEndNs(options), FrameStepNs(options), options.Quiet);
  // The recorder takes no audio.
  const RecordingResult result = RunRecording(options, Recorder{OnFrame, &run, false}, &progress);
  // A read failure has already printed its own message.
  if (run.Failed || run.Copies.empty()) {
    if (!run.Failed) std::fprintf(stderr, "democap: %s presented no frame in the stretch asked for\n", options.Show->Name);
    OutputFileDiscard();
    return FailureStatus;
  }
  const Canvas canvas = Compose(run, Choose(run, options.SheetCount));
  if (!PngWriteRgb(OutputFileTemporaryPath().c_str(), canvas.Rgba.data(), canvas.Width, canvas.Height)) {
    std::fprintf(stderr, "democap: cannot write %s\n", options.OutPath);
    OutputFileDiscard();
    return FailureStatus;
  }
  if (!OutputFileCommit()) return FailureStatus;
  char first[32], last[32], summary[512];
  FormatShowTime(run.FirstNs, first, sizeof first);
  FormatShowTime(run.LastNs, last, sizeof last);
  std::snprintf(summary, sizeof summary, "%s: sheet of %d frames from %s to %s, %dx%d: %s", options.Show->Name,
                options.SheetCount, first, last, canvas.Width, canvas.Height, options.OutPath);
  ProgressFinish(&progress, summary);
  // Exit status 3 when the run reached its time limit, otherwise 0.
  return result.Report.limitReached ? 3 : 0;
}
