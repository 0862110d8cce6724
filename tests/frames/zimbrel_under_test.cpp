// zimbrel as the frames tests see it: its entry, where its second-by-second tables stand,
// and the moments kept at full size.
#include <string>

#include "show_run.h"
#include "zimbrel/entry.h"
#include "zimbrel/show.h"
#include "zimbrel/window_frame.h"

namespace {

// The seconds at which the title line's row changes: its text, its turn and the cluster's.
constexpr int32_t TitleRowStarts[] = {0, 11, 21, 31, 41, 51, 61, 71, 81, 91, 111, 121, 131, 141};

int32_t TitleRowOf(int32_t s) {
  int32_t row = 0;
  for (int32_t start : TitleRowStarts) row += s >= start ? 1 : 0;
  return row;
}

// What each table gives the current second: the background, the overlays, the blend.
std::string ZimbrelTimeline() {
  const int32_t s = zimbrel::Demo.Seconds;
  const char* const backgrounds[] = {"no background", "cluster", "tunnel"};
  std::string at = backgrounds[zimbrel::BackgroundAt(s)];
  if (zimbrel::TunnelOverlayAt(s)) at += ", tunnel overlay";
  if (zimbrel::PhrasesAt(s)) at += ", phrases";
  if (zimbrel::ScanLinesAt(s)) at += ", scan lines";
  if (zimbrel::RespectsAt(s)) at += ", respects";
  if (zimbrel::MultiplyAt(s)) at += ", multiplied";
  return at + ", title row " + std::to_string(TitleRowOf(s));
}

}  // namespace

// Its wire lines and scattered points make pictures that compress poorly, so its blocks are
// larger and its key moments few; its smallest text, the dot-matrix readouts, is still
// several blocks tall. Its one-pixel lines are what another llvmpipe release draws a little
// otherwise: Mesa 25 lands some line ends a pixel over, moving a block mean by up to 9 and 27
// key-frame pixels past 16, so it is allowed 12 and 40. A changed letter still moves its
// blocks by 86 or more, and a turn 5 % faster whole regions by over 100.
const ShowUnderTest ZimbrelUnderTest = {
    "zimbrel", zimbrel::ZimbrelEntry, ZimbrelTimeline,
    {12.5, 150},
    16,
    Tolerance{12, 16, 40},
};
