// Engine as the frames tests see it: its entry, where its beat timeline stands, and the
// moments kept at full size.
#include <string>

#include "engine/entry.h"
#include "engine/show.h"
#include "engine/state.h"
#include "show_run.h"

using namespace engine;

namespace {

const char* const SceneNames[] = {"tunnel", "cube rows", "spinner", "fade"};

// The scene, and which text it prints: an intro line in the tunnel's first 25 beats, a
// greeting in the spinner's beats 40 to 56, each from 100 ms into its beat; the credits from
// beat 61 on.
std::string EngineTimeline() {
  if (ShowTime < 0) return "pre-roll";
  const int32_t beat = BeatOf(ShowTime);
  const bool textPhase = InPhase(TextPhase, BeatPhase(ShowTime));
  std::string at = SceneIndex < 4 ? SceneNames[SceneIndex] : "no scene";
  if (SceneIndex == SceneTunnel && beat < 25 && textPhase) at += ", intro line " + std::to_string(beat);
  if (SceneIndex == SceneSpinner && beat >= 40 && beat <= 56 && textPhase) at += ", greeting " + std::to_string(beat - 40);
  if (SceneIndex == SceneCubeRows && beat > 60) at += ", credits";
  return at;
}

}  // namespace

const ShowUnderTest EngineUnderTest = {
    "Engine", EngineEntry, EngineTimeline,
    {6, 12.5, 42.9, 50.9, 66.9, 82.1},
    8,
    Tolerance{},
};
