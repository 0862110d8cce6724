// The show: the schedule of scenes by tick, the cameras and light colours, the corridor
// flight, the street, the two office scenes and the closing text.
#include "show.h"

#include <GL/glu.h>

#include <cmath>
#include <limits>

#include "models.h"
#include "spine.h"
#include "text.h"
#include "textures.h"

namespace quindar {

bool ClosingFontBuilt = false;

namespace {

// The scenes by tick; both bounds are strict, and the ticks between spans are blank.
struct SceneSpan {
  int64_t After;
  int64_t Before;
  Scene Shown;
};
constexpr SceneSpan Schedule[] = {
    {std::numeric_limits<int64_t>::min(), 490, Scene::CorridorFlight},  // 0 to 9.8 s
    {490, 1490, Scene::Street},                                         // 9.8 to 29.8 s
    {1490, 1980, Scene::OfficeOrbit},                                   // 29.8 to 39.6 s
    {1980, 2480, Scene::OfficeApproach},                                // 39.6 to 49.6 s
    {2481, 3480, Scene::ClosingText},                                   // 49.6 to 69.6 s
};

constexpr int CorridorSegments = 14;
constexpr GLfloat SegmentLength = 4;

// Positional, placed right after the camera every frame.
constexpr GLfloat LightPosition[4] = {0, 1, 1, 1};
constexpr GLfloat White[4] = {1, 1, 1, 1};
constexpr GLfloat Black[4] = {0, 0, 0, 1};

void LookThrough(const Camera& camera) {
  gluLookAt(camera.Eye[0], camera.Eye[1], camera.Eye[2], camera.Centre[0], camera.Centre[1], camera.Centre[2],
            camera.Up[0], camera.Up[1], camera.Up[2]);
}

void PlaceLight() { glLightfv(GL_LIGHT0, GL_POSITION, LightPosition); }

void SetLightColours(const GLfloat diffuse[4], const GLfloat specular[4]) {
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
}

// Each segment twice: the texture unlit, then without depth test its lit colour blended
// over everything, which with the diffuse light off is ambient plus a moving highlight.
// The list carries no normals, so both passes use the initial normal (0, 0, 1).
void DrawCorridorFlight(int64_t tick) {
  glClearColor(1, 1, 1, 0);
  PlaceLight();
  glTranslatef(0, 0, static_cast<GLfloat>(tick) / 20);
  for (int segment = 0; segment < CorridorSegments; ++segment) {
    glBindTexture(GL_TEXTURE_2D, CorridorTexture);
    glEnable(GL_TEXTURE_2D);
    SetLightColours(White, Black);
    glCallList(CorridorList);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    SetLightColours(Black, White);
    glDisable(GL_DEPTH_TEST);
    glCallList(CorridorList);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glTranslatef(0, 0, -SegmentLength);
  }
}

// The light colours stay as the corridor left them: untextured surfaces get no diffuse light.
void DrawStreetScene(int64_t tick) {
  glClearColor(0, 0, 0, 0);
  LookThrough(StreetCamera(tick));
  PlaceLight();
  DrawStreet();
}

void DrawOfficeOrbit(int64_t tick) {
  SetLightColours(White, White);
  LookThrough(OrbitCamera(tick));
  PlaceLight();
  DrawOffice();
}

void DrawOfficeApproach(int64_t tick) {
  LookThrough(ApproachCamera(tick));
  PlaceLight();
  DrawOffice();
}

// The old font's lists go (with the corridor's list 1 among them) and the new font takes
// the freed names again.
void SwitchToClosingFont() {
  DeleteTextFont();
  CreateTextFont(ClosingFontSize);
  ClosingFontBuilt = true;
}

void DrawClosingText(int64_t tick) {
  glDisable(GL_LIGHT0);
  glDisable(GL_NORMALIZE);
  glDisable(GL_LIGHTING);
  glColor3f(0, 1, 2);  // clamped to cyan
  for (const ClosingLine& line : ClosingLines)
    PrintAt(ClosingTextX, static_cast<int32_t>(tick - line.K), line.Text);
}

}  // namespace

// Lines 6 and 10 to 12 are our own: a 32-byte sentence naming two groups that do not exist,
// and three invented names, with the leading spaces the layout gives them.
const ClosingLine ClosingLines[ClosingLineCount] = {
    {2480, "                   \xCF\xF0\xE5\xE2\xE5\xE4!"},  //                    Превед!
    {2500,  // Данная дема была написана от отсутствия времени
     "\xC4\xE0\xED\xED\xE0\xFF \xE4\xE5\xEC\xE0 \xE1\xFB\xEB\xE0 \xED\xE0\xEF\xE8\xF1\xE0\xED\xE0 "
     "\xEE\xF2 \xEE\xF2\xF1\xF3\xF2\xF1\xF2\xE2\xE8\xFF \xE2\xF0\xE5\xEC\xE5\xED\xE8"},
    {2520,  // и злости, распиравшей меня последнее время,
     "\xE8 \xE7\xEB\xEE\xF1\xF2\xE8, \xF0\xE0\xF1\xEF\xE8\xF0\xE0\xE2\xF8\xE5\xE9 \xEC\xE5\xED\xFF "
     "\xEF\xEE\xF1\xEB\xE5\xE4\xED\xE5\xE5 \xE2\xF0\xE5\xEC\xFF,"},
    {2540, "\xEF\xEE\xFD\xF2\xEE\xEC\xF3 \xFF \xE7\xE4\xE5\xF1\xFC."},  // поэтому я здесь.
    {2580,  // Дема ни на что не претендует,
     "\xC4\xE5\xEC\xE0 \xED\xE8 \xED\xE0 \xF7\xF2\xEE \xED\xE5 \xEF\xF0\xE5\xF2\xE5\xED\xE4\xF3\xE5\xF2,"},
    {2600,  // я не Ноктюрн и не Синкопа вовсе,
     "\xFF \xED\xE5 \xCD\xEE\xEA\xF2\xFE\xF0\xED \xE8 \xED\xE5 \xD1\xE8\xED\xEA\xEE\xEF\xE0 \xE2\xEE\xE2\xF1\xE5,"},
    {2620, "\xF7\xF2\xEE\xE1\xFB \xE2\xE0\xEC \xF2\xF3\xF2 \xFD\xF2\xEE \xF1\xE0\xEC\xEE\xE5."},  // чтобы вам тут это самое.
    {2640,  // Но, как всегда, по традиции...
     "\xCD\xEE, \xEA\xE0\xEA \xE2\xF1\xE5\xE3\xE4\xE0, \xEF\xEE \xF2\xF0\xE0\xE4\xE8\xF6\xE8\xE8..."},
    {2680, "                 Greetings to"},
    {2700, "                    Tundra Mice"},
    {2720, "                   Ochre Lamp"},
    {2740, "                    Zorvik Team"},
    {2760, "                   \xE8 \xE4\xF0\xF3\xE3\xE8\xEC"},  //                    и другим
    {2820,  //              Спасибо за внимание!
     "             \xD1\xEF\xE0\xF1\xE8\xE1\xEE \xE7\xE0 \xE2\xED\xE8\xEC\xE0\xED\xE8\xE5!"},
};

Scene SceneAt(int64_t tick) {
  for (const SceneSpan& span : Schedule)
    if (tick > span.After && tick < span.Before) return span.Shown;
  return Scene::Blank;
}

Camera StreetCamera(int64_t tick) {
  const double z = static_cast<double>(tick - 490) / 100 - 5;
  return Camera{{-20, 3, z}, {0, 1, z}, {0, 1, 0}};
}

Camera OrbitCamera(int64_t tick) {
  const double a = static_cast<double>(tick - 1490) * M_PI / 180;
  return Camera{{8 * std::cos(a), 0, 8 * std::sin(a)}, {0, 1, 0}, {0, 1, 0}};
}

Camera ApproachCamera(int64_t tick) {
  const double d = 6.5 - static_cast<double>(tick - 1980) / 100;
  return Camera{{d, 0, d}, {0, 1, 0}, {0, 1, 0}};
}

void ResetShowState() { ClosingFontBuilt = false; }

void DrawShow() {
  const int64_t tick = ShowTicks;
  const Scene scene = SceneAt(tick);
  switch (scene) {
    case Scene::CorridorFlight: DrawCorridorFlight(tick); break;
    case Scene::Street: DrawStreetScene(tick); break;
    case Scene::OfficeOrbit: DrawOfficeOrbit(tick); break;
    case Scene::OfficeApproach: DrawOfficeApproach(tick); break;
    default: break;
  }
  if (tick >= FontSwitchTick && !ClosingFontBuilt) SwitchToClosingFont();
  if (scene == Scene::ClosingText) DrawClosingText(tick);
}

}  // namespace quindar
