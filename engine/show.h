// The show itself: projection, the feedback scenes, the beat timeline, frame composition,
// the fade and the cube rows with the scrolling credits.
#pragma once
#include <cstdint>

namespace engine {

// Viewport and 45-degree perspective for a drawable of the given size.
void SetProjection(int32_t width, int32_t height);

// Timeline and frame, called in this order on every frame-timer tick.
void AdvanceTimeline();
void RenderFrame();

// Scenes 0 to 3 and the pieces the feedback scenes are built from.
void DrawFeedbackOverlay(uint32_t texture, float alphaNumerator);
void DrawTunnelLayer();
void TunnelScene();
void DrawSpinLayer();
void SpinnerScene();
void FadeScene();
void CubeRowsScene();

// The schedule as plain arithmetic, shared by the scenes and checked by the tests.
constexpr int32_t BeatLength = 960;  // milliseconds of ShowTime
constexpr int32_t EndBeat = 97;

// Beat number and position inside the beat; both truncate toward zero like the show clock.
inline int32_t BeatOf(int32_t showTime) { return showTime / BeatLength; }
inline int32_t BeatPhase(int32_t showTime) { return showTime % BeatLength; }

// A window inside the beat, in milliseconds of its phase, both ends excluded. The phase is
// negative during the pre-roll, which only the tint window reaches.
struct PhaseWindow {
  int32_t After, Before;
};
inline bool InPhase(PhaseWindow window, int32_t phase) { return phase > window.After && phase < window.Before; }
constexpr PhaseWindow SnapshotPhase = {200, 300};              // the tunnel's gallery snapshot
constexpr PhaseWindow TextPhase = {100, BeatLength};           // intro and greeting lines
constexpr PhaseWindow TintPhase = {-BeatLength, 200};          // the tint square redrawn

// The scene after the switch listed for this beat, or the current one when none is listed.
uint8_t SceneForBeat(uint8_t current, int32_t beat);

// The show ends at the first frame at or after the end beat, so a frame gap cannot skip it.
inline bool ShowIsOver(int32_t beat) { return beat >= EndBeat; }

// The text a frame at this show time prints over its scene, when that scene is the one
// drawn: the intro line of the tunnel and the greeting of the spinner (their index, or -1,
// from 100 ms into a beat whose line the table holds), the credits over the cube rows.
int IntroLineAt(int32_t showTime);
int GreetLineAt(int32_t showTime);
bool CreditsShownAt(int32_t showTime);

// Gallery snapshot taken during this beat of the tunnel, or -1.
int GallerySlotForBeat(int32_t beat);

// Alpha of a feedback overlay: 1 - numerator / fps, clamped to [0, 1]; 0 while fps is 0.
float OverlayAlpha(float numerator, int32_t fps);

// Alpha of the fade quad: 10 / fps clamped to [0, 1]; 1 while fps is 0.
float FadeAlpha(int32_t fps);

// Baseline of credit line j at the given show time, in window pixels from the bottom.
int32_t CreditLineY(int32_t showTime, int line);

// Baseline of the white copy of a greeting line and of its black shadow.
struct GreetPlace {
  int32_t WhiteY;
  int32_t BlackY;
};
GreetPlace GreetLineY(int32_t showTime, int32_t beat);

}  // namespace engine
