// zimbrel as the frames tests see it: its entry, where its second-by-second tables stand,
// and the moments kept at full size.
#include <string>

#include "show_run.h"
#include "zimbrel/entry.h"
#include "zimbrel/scenes.h"
#include "zimbrel/show.h"
#include "zimbrel/window_frame.h"

namespace {

// What each table gives the current second: the background, the overlays, the blend, and
// the stretch of the title table.
std::string ZimbrelTimeline() {
  const int32_t s = zimbrel::Demo.Seconds;
  const char* const backgrounds[] = {"no background", "cluster", "tunnel"};
  std::string at = backgrounds[zimbrel::BackgroundAt(s)];
  if (zimbrel::TunnelOverlayAt(s)) at += ", tunnel overlay";
  if (zimbrel::PhrasesAt(s)) at += ", phrases";
  if (zimbrel::ScanLinesAt(s)) at += ", scan lines";
  if (zimbrel::RespectsAt(s)) at += ", respects";
  if (zimbrel::MultiplyAt(s)) at += ", multiplied";
  return at + ", title row " + std::to_string(zimbrel::TitleStretchAt(s));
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
