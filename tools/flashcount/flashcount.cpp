// flashcount [SHOW...] [--record FILE]: runs each show whole in virtual mode at 60 frames a second,
// as democap does, and counts how often its picture flashes (flash_meter.h says how); --record
// writes the counts as web/flashes.txt keeps them, which puts the list page's notice beside a
// show that flashes more than three times in some second.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "flash_meter.h"
#include "platform/screen.h"
#include "tests/frames/show_run.h"

namespace {

constexpr const char* Usage =
    "usage: flashcount [SHOW...] [--record FILE]\n"
    "Runs each show (Engine, quindar, zimbrel; all three when none is named) whole at 60 frames\n"
    "a second with no display and counts its general flashes: pairs of opposing changes of at\n"
    "least a tenth in relative luminance, the darker below 0.8, over a quarter of a 10-degree\n"
    "field (341x256 of a 1024x768 screen). Prints the most flashes of any one second and where;\n"
    "more than three is over the threshold. --record FILE writes one line a show measured, as\n"
    "web/flashes.txt keeps them (SHOW MOST_FLASHES FROM_SECOND), keeping the other shows' lines.\n";

struct Measured {
  std::string Show;
  FlashMeter Meter;
  std::string Timeline;  // where the show's timeline stood at the end of its worst second
  bool Ran = false;
};

// The frame as GL keeps it (BGRA, bottom row first) to relative luminance, top row first.
void LuminanceOf(const std::vector<uint8_t>& bgra, int width, int height, std::vector<float>* luminance) {
  // Output row y reads source row height-1-y because GL keeps the bottom row first, so for height
  // 768, output row 0 reads source row 767. In each BGRA pixel, byte 2 is red, byte 1 green and
  // byte 0 blue.
  luminance->resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = &bgra[static_cast<size_t>(height - 1 - y) * width * 4];
    float* out = &(*luminance)[static_cast<size_t>(y) * width];
    for (int x = 0; x < width; ++x) out[x] = RelativeLuminance(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
  }
}

// Each swap of the show's run feeds one frame to the meter. A failed read, or a frame whose size
// differs from the first, clears readable. Every later swap is then ignored and Ran comes out
// false.
Measured Measure(const ShowUnderTest& show) {
  Measured measured;
  measured.Show = show.Name;
  std::vector<uint8_t> bgra;
  std::vector<float> luminance;
  bool readable = true;
  const ShowRunResult result = RunShow(show, [&](const SwapInfo& info) {
    if (!readable) return;
    // The meter starts on the first swap and takes its size from that swap, so no screen size has
    // to be known ahead.
    if (measured.Meter.Frames == 0) FlashMeterStart(measured.Meter, info.width, info.height, ShowFramesPerSecond);
    bgra.resize(static_cast<size_t>(info.width) * info.height * 4);
    readable = info.width == measured.Meter.Width && info.height == measured.Meter.Height &&
               ScreenReadBottomUp(info.window, bgra.data(), bgra.size());
    if (!readable) return;
    LuminanceOf(bgra, info.width, info.height, &luminance);
    // Timeline is taken only when a frame raises MostFlashes, so a later second that only ties the
    // worst does not move it.
    const int before = measured.Meter.MostFlashes;
    FlashMeterAddFrame(measured.Meter, luminance);
    if (measured.Meter.MostFlashes > before) measured.Timeline = show.TimelineAt();
  });
  // Ran is true only when every frame was read, the show ended by itself and at least one frame
  // was measured.
  measured.Ran = readable && result.EndedByItself && measured.Meter.Frames > 0;
  return measured;
}

// At 60 frames a second, frame 150 is 2.50 s.
double Seconds(int64_t frame) { return static_cast<double>(frame) / ShowFramesPerSecond; }

// The second that ends with the worst frame, from its first frame.
double WorstSecondFrom(const FlashMeter& meter) {
  // This is the first frame of the one-second stretch that ends at MostAtFrame. For example,
  // MostAtFrame 200 at 60 a second gives 141, which is 2.35 s. A worst second ending at frame 30
  // gives -29, which is clamped to 0.
  const int64_t first = meter.MostAtFrame - meter.FramesPerSecond + 1;
  return Seconds(first < 0 ? 0 : first);
}

void Report(const Measured& measured) {
  const FlashMeter& meter = measured.Meter;
  std::printf("%s: %lld frames of %dx%d, fields of %dx%d, a quarter is %lld pixels\n", measured.Show.c_str(),
              static_cast<long long>(meter.Frames), meter.Width, meter.Height, meter.FieldWidth, meter.FieldHeight,
              static_cast<long long>(meter.FieldArea));
  // With no flash at all, the worst-second line is skipped, since there is no worst second to
  // place.
  if (meter.MostFlashes == 0) {
    std::printf("  no flash in any second\n");
    return;
  }
  std::printf("  at most %d flashes in one second, in the second from %.2f s (%s), the field at %d,%d\n",
              meter.MostFlashes, WorstSecondFrom(meter), measured.Timeline.c_str(), meter.MostFieldX, meter.MostFieldY);
  // FramesOverAllowed counts frames, one per second's last frame, so it is turned into seconds of
  // the show here.
  std::printf("  %s: more than %d a second for %.2f s of the show, counted by the second's last frame\n",
              meter.MostFlashes > FlashesAllowedPerSecond ? "over the threshold" : "within the threshold",
              FlashesAllowedPerSecond, Seconds(meter.FramesOverAllowed));
}

// Rewrites the record with the shows just measured; the other shows' lines stay as they were.
bool WriteRecord(const char* path, const std::vector<Measured>& all) {
  // A record that does not exist yet reads as no lines. Blank lines, comment lines and the lines
  // of shows measured now are dropped. The show's name is the text before the first space, or the
  // whole line when it has none.
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const std::string show = line.substr(0, line.find(' '));
    const bool measuredNow = std::any_of(all.begin(), all.end(), [&](const Measured& m) { return m.Show == show; });
    if (!line.empty() && line[0] != '#' && !measuredNow) lines.push_back(line);
  }
  // Each line reads as "SHOW MOST FROM", for example "quindar 5 12.35". FROM is written as 0.00
  // when the show never flashed.
  for (const Measured& measured : all) {
    char line[128];
    std::snprintf(line, sizeof line, "%s %d %.2f", measured.Show.c_str(), measured.Meter.MostFlashes,
                  measured.Meter.MostFlashes ? WorstSecondFrom(measured.Meter) : 0.0);
    lines.push_back(line);
  }
  // The sort ignores case, so "Engine" sits among the lowercase names in the order Engine,
  // quindar, zimbrel.
  std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return std::tolower(x) < std::tolower(y); });
  });
  // The header is written afresh each time. The old comment lines were dropped above, so the
  // header is never repeated.
  std::ofstream out(path);
  out << "# How often each show's picture flashes, as flashcount measured it from the show's own frames at\n"
         "# 60 a second (tools/flashcount says how it counts): the show, the most flashes in any one second,\n"
         "# and the second that one-second stretch starts at. More than three puts the notice beside the\n"
         "# show in the list, and so does \"SHOW unmeasured\"; the build reads this file.\n";
  for (const std::string& line : lines) out << line << '\n';
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<const ShowUnderTest*> shows;
  const char* recordPath = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(Usage, stdout);
      return 0;
    }
    // A --record with nothing after it falls through to FindShow and is refused as no show.
    if (std::strcmp(argv[i], "--record") == 0 && i + 1 < argc) {
      recordPath = argv[++i];
    } else if (const ShowUnderTest* show = FindShow(argv[i])) {
      shows.push_back(show);
    } else {
      std::fprintf(stderr, "flashcount: '%s' is no show (Engine, quindar, zimbrel)\n%s", argv[i], Usage);
      return 2;
    }
  }
  if (shows.empty()) shows = {FindShow("Engine"), FindShow("quindar"), FindShow("zimbrel")};
  std::vector<Measured> all;
  for (const ShowUnderTest* show : shows) {
    all.push_back(Measure(*show));
    // The run stops at the first show that did not run whole, and then no record is written. Shows
    // already measured have been reported.
    if (!all.back().Ran) {
      std::fprintf(stderr, "flashcount: %s did not run to its end with every frame read\n", show->Name);
      return 1;
    }
    Report(all.back());
  }
  if (recordPath && !WriteRecord(recordPath, all)) {
    std::fprintf(stderr, "flashcount: cannot write %s\n", recordPath);
    return 1;
  }
  return 0;
}
