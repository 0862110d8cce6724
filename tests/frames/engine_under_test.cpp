// Engine as the frames tests see it: its entry, where its beat timeline stands, and the
// moments kept at full size.
#include <iterator>
#include <string>

#include "engine/entry.h"
#include "engine/show.h"
#include "engine/state.h"
#include "show_run.h"

using namespace engine;

namespace {

const char* const SceneNames[] = {"tunnel", "cube rows", "spinner", "fade"};

// The scene, and which text the show prints over it: an intro line, a greeting, the credits.
std::string EngineTimeline() {
  if (ShowTime < 0) return "pre-roll";
  std::string at = SceneIndex < std::size(SceneNames) ? SceneNames[SceneIndex] : "no scene";
  const int intro = IntroLineAt(ShowTime), greeting = GreetLineAt(ShowTime);
  if (SceneIndex == SceneTunnel && intro >= 0) at += ", intro line " + std::to_string(intro);
  if (SceneIndex == SceneSpinner && greeting >= 0) at += ", greeting " + std::to_string(greeting);
  if (SceneIndex == SceneCubeRows && CreditsShownAt(ShowTime)) at += ", credits";
  return at;
}

}  // namespace

const ShowUnderTest EngineUnderTest = {
    "Engine", EngineEntry, EngineTimeline,
    {6, 12.5, 42.9, 50.9, 66.9, 82.1},
    8,
    Tolerance{},
};
