// The show: the schedule of scenes by tick, the cameras and light colours, the corridor
// flight, the street, the two office scenes and the closing text.
#pragma once
#include <GL/gl.h>

#include <cstdint>

namespace quindar {

// What a tick of the show clock shows. Blank frames show only the cleared screen.
enum class Scene : uint8_t { Blank, CorridorFlight, Street, OfficeOrbit, OfficeApproach, ClosingText };

// The show ends after the first frame at or past this tick; the closing font is built at
// the first frame at or past FontSwitchTick. "At or past", so a frame gap skips neither.
constexpr int64_t FontSwitchTick = 2481;
constexpr int64_t EndTick = 3481;
constexpr uint8_t ClosingFontSize = 18;

Scene SceneAt(int64_t tick);
inline bool ShowIsOver(int64_t tick) { return tick >= EndTick; }

struct Camera {
  GLdouble Eye[3];
  GLdouble Centre[3];
  GLdouble Up[3];
};

// From the far end of the road across to the tower blocks, sliding from z = -5 to +5.
Camera StreetCamera(int64_t tick);
// Round the room's vertical axis at radius 8, one degree per tick.
Camera OrbitCamera(int64_t tick);
// Straight in along the diagonal x = z, one unit per 100 ticks.
Camera ApproachCamera(int64_t tick);

// The fourteen closing lines, Windows-1251 bytes, drawn at x = ClosingTextX, y = tick - K.
struct ClosingLine {
  int64_t K;
  const char* Text;
};
constexpr int ClosingLineCount = 14;
constexpr int32_t ClosingTextX = 330;
extern const ClosingLine ClosingLines[ClosingLineCount];

// Whether the closing font has been built in this run.
extern bool ClosingFontBuilt;

// Puts this unit's state back as a fresh process has it: a new run builds the closing font again.
void ResetShowState();

// Draws what the current tick calls for, after DrawFrame has cleared the buffers.
void DrawShow();

}  // namespace quindar
