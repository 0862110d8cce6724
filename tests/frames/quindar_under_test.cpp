// quindar as the frames tests see it: its entry, where its tick schedule stands, and the
// moments kept at full size.
#include <string>

#include "quindar/entry.h"
#include "quindar/show.h"
#include "quindar/spine.h"
#include "show_run.h"

using namespace quindar;

namespace {

std::string QuindarTimeline() {
  if (LoadProgress < 100 || ShowTicks == 0) return "loading " + std::to_string(LoadProgress) + "%";
  switch (SceneAt(ShowTicks)) {
    case Scene::CorridorFlight: return "corridor";
    case Scene::Street: return "street";
    case Scene::OfficeOrbit: return "office orbit";
    case Scene::OfficeApproach: return "office approach";
    case Scene::ClosingText: return "closing text";
    case Scene::Blank: break;
  }
  return "blank";
}

}  // namespace

// The textured scenes make large pictures, so the key moments are mostly the closing text.
const ShowUnderTest QuindarUnderTest = {
    "quindar", QuindarEntry, QuindarTimeline,
    {0, 15, 45, 50.5, 56, 62, 68},
    8,
    Tolerance{},
};
