// The show itself: projection, the feedback scenes, the beat timeline, frame composition,
// the fade and the cube rows with the scrolling credits.
#include "show.h"

#include <GL/glu.h>

#include <cmath>
#include <cstring>
#include <iterator>

#include "numbers.h"
#include "player/music.h"
#include "render_targets.h"
#include "spine.h"
#include "state.h"
#include "text.h"

namespace engine {

namespace {

// Scene switches, tested in every frame; a beat not listed changes nothing.
struct SceneSwitch {
  int32_t Beat;
  uint8_t Scene;
};
constexpr SceneSwitch SceneSwitches[] = {
    {37, SceneFade},
    {38, SceneSpinner},
    {59, SceneFade},
    {60, SceneCubeRows},
};

// Tunnel snapshots for the cube rows: taken 200 to 300 ms into these beats.
struct Snapshot {
  int32_t Beat;
  int Slot;
};
constexpr Snapshot Snapshots[] = {{3, 0}, {7, 1}, {10, 2}, {15, 3}, {25, 4}, {36, 5}};

// One row of cubes: height, how the row's sine enters its depth, and its spin axis.
struct CubeRow {
  double BaseY;
  double DepthSine;        // +3, -3 or 0 times the row's sine
  GLfloat Axis[3];
  bool AxisFlipsOnOdd;     // rows 2 and 3 spin alternate cubes the other way
};
constexpr CubeRow CubeRows[RowCount] = {
    {8, 3, {2, 2, 2}, false},   {5, -3, {0.5f, 2, 0}, false}, {2, 0, {0, 0, 1}, true},
    {-1, 0, {0, 0, -1}, true}, {-4, -3, {0.5f, 2, 0}, false}, {-7, 3, {2, 2, 2}, false},
};
constexpr int CubesPerRow = 11;
static_assert(std::size(Snapshots) == GalleryCount, "one snapshot beat for each gallery texture");

// The first beat of the scene that a listed switch brings in.
constexpr int32_t FirstBeatOf(uint8_t scene) {
  for (const SceneSwitch& entry : SceneSwitches)
    if (entry.Scene == scene) return entry.Beat;
  return EndBeat;
}

// The first beat after this one at which a listed switch changes the scene.
constexpr int32_t NextSwitchAfter(int32_t beat) {
  for (const SceneSwitch& entry : SceneSwitches)
    if (entry.Beat > beat) return entry.Beat;
  return EndBeat;
}

// The intro lines are indexed by beat from the tunnel's first beat, 0; they end before it does.
constexpr int32_t IntroEndBeat = IntroLineCount;
static_assert(IntroEndBeat <= NextSwitchAfter(0), "every intro line is printed inside the tunnel");

// The greetings start two beats into the spinner, one beat each, and end before it does.
constexpr int32_t GreetFirstBeat = FirstBeatOf(SceneSpinner) + 2;
constexpr int32_t GreetLastBeat = GreetFirstBeat + GreetLineCount - 1;
static_assert(GreetLastBeat < NextSwitchAfter(GreetFirstBeat), "every greeting is printed inside the spinner");

// The gallery is filled in the tunnel, before the cube rows show it.
constexpr bool SnapshotsInsideTheTunnel() {
  for (const Snapshot& entry : Snapshots)
    if (entry.Beat >= NextSwitchAfter(0)) return false;
  return true;
}
static_assert(SnapshotsInsideTheTunnel(), "every snapshot is taken inside the tunnel");

// The cube rows step towards the camera from their first beat; the credits rise from the beat
// after it, when line 0 stands at y = 0.
constexpr int32_t CubeRowsFirstBeat = FirstBeatOf(SceneCubeRows);
constexpr int32_t CreditsFirstBeat = CubeRowsFirstBeat + 1;
constexpr int32_t CreditsStart = CreditsFirstBeat * BeatLength;

int32_t Round(double x) { return static_cast<int32_t>(std::lrint(x)); }

// The unit quad of both feedback layers, texture coordinate then vertex.
void DrawLayerQuad() {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex3f(-1, -1, 0);
  glTexCoord2f(1, 0);
  glVertex3f(1, -1, 0);
  glTexCoord2f(1, 1);
  glVertex3f(1, 1, 0);
  glTexCoord2f(0, 1);
  glVertex3f(-1, 1, 0);
  glEnd();
}

// On the near clipping plane: wherever it is rasterised, GL_ONE makes it white.
void DrawPreRollQuad(GLfloat alpha) {
  glColor4f(1, 1, 1, alpha);
  glBegin(GL_QUADS);
  glVertex3f(-1, -1, -1);
  glVertex3f(1, -1, -1);
  glVertex3f(1, 1, -1);
  glVertex3f(-1, 1, -1);
  glEnd();
}

GLfloat NextTintValue() { return static_cast<GLfloat>(Random(1000)) / 2000 + 0.55f; }

void RedrawTint() {
  TintR = NextTintValue();
  TintB = NextTintValue();
  TintG = NextTintValue();
}

// Prints a line twice: white, then black one pixel right and one pixel lower.
void PrintShadowed(int32_t x, int32_t whiteY, int32_t blackY, const char* line) {
  PrintText(x, whiteY, line, true, SmallFontBase);
  PrintText(x + 1, blackY, line, false, SmallFontBase);
}

void PrintFpsReadout() {
  static const char Prefix[] = "FPS : ";
  char readout[sizeof(Prefix) + sizeof(IntText::Chars)];
  std::memcpy(readout, Prefix, sizeof(Prefix) - 1);
  IntText digits = FormatInt(Fps);
  std::memcpy(readout + sizeof(Prefix) - 1, digits.Chars, sizeof(digits.Chars));
  PrintText(5, 740, readout, true, SmallFontBase);
}

}  // namespace

uint8_t SceneForBeat(uint8_t current, int32_t beat) {
  for (const SceneSwitch& entry : SceneSwitches)
    if (entry.Beat == beat) return entry.Scene;
  return current;
}

int GallerySlotForBeat(int32_t beat) {
  for (const Snapshot& entry : Snapshots)
    if (entry.Beat == beat) return entry.Slot;
  return -1;
}

float OverlayAlpha(float numerator, int32_t fps) {
  // With fps at 0 the quotient is infinite, which clamps to 0.
  if (fps == 0) return 0.0f;
  float alpha = 1.0f - numerator / static_cast<float>(fps);
  return alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
}

float FadeAlpha(int32_t fps) {
  if (fps == 0) return 1.0f;
  float alpha = 10.0f / static_cast<float>(fps);
  return alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
}

int IntroLineAt(int32_t showTime) {
  const int32_t beat = BeatOf(showTime);
  return beat >= 0 && beat < IntroEndBeat && InPhase(TextPhase, BeatPhase(showTime)) ? beat : -1;
}

int GreetLineAt(int32_t showTime) {
  const int32_t beat = BeatOf(showTime);
  const bool shown = beat >= GreetFirstBeat && beat <= GreetLastBeat && InPhase(TextPhase, BeatPhase(showTime));
  return shown ? beat - GreetFirstBeat : -1;
}

bool CreditsShownAt(int32_t showTime) { return BeatOf(showTime) >= CreditsFirstBeat; }

int32_t CreditLineY(int32_t showTime, int line) {
  return Round(static_cast<double>(showTime - CreditsStart) / 14 - 60 * line);
}

GreetPlace GreetLineY(int32_t showTime, int32_t beat) {
  double y = 384 - 5.0 * beat * std::cos(showTime / 960.0);
  return {Round(y + 1), Round(y)};
}

void SetProjection(int32_t width, int32_t height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45, static_cast<double>(width) / height, 1, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void AdvanceTimeline() {
  if (MusicPending) {
    MusicPlay();
    MusicPending = false;
  }
  int32_t beat = BeatOf(ShowTime);
  SceneIndex = SceneForBeat(SceneIndex, beat);
  // The frame of this tick is still drawn.
  if (ShowIsOver(beat)) QuitRequested = true;
}

void RenderFrame() {
  if (ShowTime < 0) {
    TunnelScene();
    SpinnerScene();
  }
  switch (SceneIndex) {
    case SceneTunnel: TunnelScene(); break;
    case SceneCubeRows: CubeRowsScene(); break;
    case SceneSpinner: SpinnerScene(); break;
    case SceneFade: FadeScene(); break;
    default: break;
  }
  PrintFpsReadout();
  WindowSwap(MainWindow);
}

// The feedback texture drawn over the whole screen at 1 - alphaNumerator / fps.
void DrawFeedbackOverlay(uint32_t texture, float alphaNumerator) {
  glPushMatrix();
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glColor4f(1, 1, 1, OverlayAlpha(alphaNumerator, Fps));
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, ScreenWidth, ScreenHeight, 0, 0, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glBindTexture(GL_TEXTURE_2D, texture);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex2f(0, 0);
  glTexCoord2f(0, 0);
  glVertex2f(0, ScreenHeight);
  glTexCoord2f(1, 0);
  glVertex2f(ScreenWidth, ScreenHeight);
  glTexCoord2f(1, 1);
  glVertex2f(ScreenWidth, 0);
  glEnd();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_DEPTH_TEST);
  glPopMatrix();
}

void DrawTunnelLayer() {
  glEnable(GL_TEXTURE_2D);
  DrawFeedbackOverlay(FeedbackTexA, 1);
  glDisable(GL_LIGHTING);
  glPushMatrix();
  glTranslatef(0, 0, static_cast<GLfloat>(-2.25 - ShowTime / 100000.0));
  glRotatef(static_cast<GLfloat>(ShowTime / 20.0), 0, 0, 1);
  glColor4f(TintR, TintG, TintB, 0.001f);
  DrawLayerQuad();
  glTranslatef(TintR, 0, -0.5f);
  glRotatef(45, 0, 0, TintB - 0.5f);
  DrawLayerQuad();
  glPopMatrix();
  glDisable(GL_TEXTURE_2D);
}

void TunnelScene() {
  int32_t beat = BeatOf(ShowTime);
  int32_t m = BeatPhase(ShowTime);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  // The jittered square stays inside the capture region; its border keeps the clear's black.
  int32_t side = 500 - Round(10 * TintG);
  glViewport(Round(10 * TintR), Round(10 * TintB), side, side);
  glBindTexture(GL_TEXTURE_2D, FeedbackTexA);
  DrawTunnelLayer();
  if (ShowTime < 0) DrawPreRollQuad(0.005f);
  CaptureToBoundTexture();
  int slot = GallerySlotForBeat(beat);
  if (InPhase(SnapshotPhase, m) && slot >= 0) {
    glBindTexture(GL_TEXTURE_2D, GalleryTex[slot]);
    CaptureToBoundTexture();
  }
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(0, 0, ScreenWidth, ScreenHeight);
  DrawTunnelLayer();
  if (const int line = IntroLineAt(ShowTime); line >= 0)
    PrintShadowed(m / 9 + 309, 3 * beat + 331, 3 * beat + 330, IntroLines[line]);
  if (InPhase(TintPhase, m)) RedrawTint();
}

void DrawSpinLayer() {
  glEnable(GL_TEXTURE_2D);
  DrawFeedbackOverlay(FeedbackTexB, 10);
  glDisable(GL_LIGHTING);
  glPushMatrix();
  glTranslatef(0, 0, -2.25f);
  glRotatef(static_cast<GLfloat>(std::sin(ShowTime / 480.0) * 25), 0, 0, 1);
  glColor4f(TintR, TintG, TintB, 0.5f);
  DrawLayerQuad();
  glPopMatrix();
  glDisable(GL_TEXTURE_2D);
}

void SpinnerScene() {
  int32_t beat = BeatOf(ShowTime);
  int32_t m = BeatPhase(ShowTime);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glViewport(0, 0, CaptureSize, CaptureSize);
  DrawSpinLayer();
  if (ShowTime < 0) DrawPreRollQuad(0.5f);
  CaptureToBoundTexture();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(0, 0, ScreenWidth, ScreenHeight);
  DrawSpinLayer();
  if (const int line = GreetLineAt(ShowTime); line >= 0) {
    GreetPlace place = GreetLineY(ShowTime, beat);
    PrintShadowed(359, place.WhiteY, place.BlackY, GreetLines[line]);
  }
  if (InPhase(TintPhase, m)) RedrawTint();
}

void FadeScene() {
  // Only depth is cleared: the picture of the previous frame is what fades.
  glClear(GL_DEPTH_BUFFER_BIT);
  glColor4f(0, 0, 0, FadeAlpha(Fps));
  glBegin(GL_QUADS);
  glVertex3f(-8, -8, -10);
  glVertex3f(6, -8, -10);
  glVertex3f(6, 8, -10);
  glVertex3f(-8, 8, -10);
  glEnd();
}

void CubeRowsScene() {
  glViewport(0, 0, ScreenWidth, ScreenHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45, 1.3333333333333333, 1, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // GL's default generation is eye-linear: the snapshot is projected onto the cubes.
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
  glEnable(GL_LIGHTING);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  int32_t beat = BeatOf(ShowTime);
  for (int r = 0; r < RowCount; ++r) {
    const CubeRow& row = CubeRows[r];
    glBindTexture(GL_TEXTURE_2D, GalleryTex[r]);
    for (int i = 0; i < CubesPerRow; ++i) {
      double s = static_cast<double>(std::sin(DegreesToRadians(SpinAngle - 9 * i)));
      // Rows step one unit towards the camera at every beat.
      double z = row.DepthSine * s - 35 + beat - CubeRowsFirstBeat;
      GLfloat flip = (row.AxisFlipsOnOdd && i % 2 == 1) ? -1.0f : 1.0f;
      glPushMatrix();
      glTranslatef(static_cast<GLfloat>(17 - 3.5 * i), static_cast<GLfloat>(3 * s + row.BaseY),
                   static_cast<GLfloat>(z));
      glRotatef(static_cast<GLfloat>(SpinAngle - 10 * i), row.Axis[0] * flip, row.Axis[1] * flip,
                row.Axis[2] * flip);
      glColor3fv(RowColors[r]);
      glCallList(ListCube);
      glColor3fv(FrameColors[r]);
      glCallList(ListFrame);
      glPopMatrix();
    }
  }
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  if (CreditsShownAt(ShowTime))
    for (int j = 0; j < CreditLineCount; ++j)
      PrintText(50, CreditLineY(ShowTime, j), CreditLines[j], true, SmallFontBase);
}

}  // namespace engine
