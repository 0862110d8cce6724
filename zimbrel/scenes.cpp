// The scene state and what the show draws: the four updates, the five scenes and the three
// overlays. Every r is a fresh draw, taken in the order the values are listed.
#include "scenes.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

#include "dot_matrix_font.h"
#include "module_bytes.h"
#include "random.h"
#include "second_ranges.h"
#include "texts.h"
#include "window_frame.h"
#include "wire_primitives.h"

namespace zimbrel {

const char* TitleText = "";
float TitleAngle = 0;
float ClusterScale = 0;
float StarAngle = 0;
float TunnelAngle = 0;
int32_t PhraseIndex = 0;
float PulseRadius = 1;
bool PulseRising = false;
float FinaleTime = 0;
int32_t RespectIndex = 0;
std::vector<ClusterCell> Cluster;
std::vector<RingTurn> Rings;
Star Stars[StarCount];
int32_t FrameIndex = 0;

namespace {

// How a row of the title table changes a value: not at all, by a rate per second, or to a value.
enum ChangeKind : uint8_t { Keep, AddPerSecond, SetTo };
struct Change {
  ChangeKind Kind;
  float Value;
};

// One row of the title timeline; a second in no row changes nothing (81-90 and 141 on).
struct TitleRow {
  SecondRange Seconds;
  Change Angle;           // TitleAngle
  const char* Text;       // TitleText; null keeps it
  int32_t GrowOutOfTen;   // the cluster grows when Random(10) < this; 0: no draw
  Change Scale;           // ClusterScale
  Change Stars;           // StarAngle
};
constexpr TitleRow TitleRows[] = {
    {{0, 10}, {AddPerSecond, 40}, "ZIMBRELKAVORN", 2, {AddPerSecond, 1}, {AddPerSecond, 10}},
    {{11, 20}, {AddPerSecond, -50}, "DEMO IS BAD GAME", 2, {AddPerSecond, -1}, {AddPerSecond, 10}},
    {{21, 30}, {AddPerSecond, 60}, "DEMO MUST DIE", 2, {AddPerSecond, 1}, {AddPerSecond, 10}},
    {{31, 40}, {AddPerSecond, -70}, "DEMO IS NOT GAME", 2, {AddPerSecond, -1}, {AddPerSecond, 10}},
    {{41, 50}, {AddPerSecond, -80}, "I WANT TO BELIVE", 2, {AddPerSecond, 1}, {AddPerSecond, 10}},
    {{51, 60}, {AddPerSecond, -90}, "GAMES IS A FUTURE", 2, {AddPerSecond, -1}, {AddPerSecond, 10}},
    {{61, 70}, {Keep, 0}, nullptr, 0, {SetTo, 3}, {AddPerSecond, -1}},
    {{71, 80}, {AddPerSecond, -90}, "STOP DEMOSCENE", 2, {AddPerSecond, 1}, {AddPerSecond, -5}},
    {{91, 110}, {AddPerSecond, 120}, "RUN GAME     ", 0, {AddPerSecond, -0.9f}, {AddPerSecond, 1}},
    {{111, 120}, {AddPerSecond, 90}, "GIVE ME YOU GAME", 2, {AddPerSecond, -0.5f}, {AddPerSecond, 10}},
    {{121, 130}, {AddPerSecond, -90}, "PRESS ALT F4", 1, {AddPerSecond, 0.5f}, {AddPerSecond, -10}},
    {{131, 140}, {SetTo, 0}, "DELETE ALL DEMOS", 1, {AddPerSecond, -1.1f}, {AddPerSecond, -20}},
};

// Cluster and tunnel reach about a thousand cells and two thousand rings at 60 frames a
// second; room for that is made once, so a usual run never reallocates while it draws.
constexpr size_t ClusterRoom = 4096;
constexpr size_t RingRoom = 8192;

constexpr float RingRadius = 0.06f;
constexpr float RingStep = 0.03f;
constexpr float CellStep = 0.05f;
constexpr int32_t ScanLineCount = 300;
constexpr int32_t RespectSeconds = 5;

void Apply(float& value, Change change, float dt) {
  if (change.Kind == AddPerSecond) value += change.Value * dt;
  if (change.Kind == SetTo) value = change.Value;
}

const TitleRow* TitleRowAt(int32_t s) {
  for (const TitleRow& row : TitleRows)
    if (InRange(s, row.Seconds)) return &row;
  return nullptr;
}

float R() { return RandomReal(); }

// Colour (r, r, r).
void RandomGrey() {
  const float red = R(), green = R(), blue = R();
  glColor3f(red, green, blue);
}

// Colour (r, 1, r) with alpha 0.5 r: the fading second line of phrases and respects.
void RandomGreenHalfAlpha() {
  const float red = R(), blue = R(), alpha = 0.5f * R();
  glColor4f(red, 1, blue, alpha);
}

// Rotation by the angle about the axis (r, r, r).
void RotateAboutRandomAxis(float degrees) {
  const float x = R(), y = R(), z = R();
  glRotatef(degrees, x, y, z);
}

// One frame in ten the drawing jumps a little: translate by (0.1 r, 0.1 r, 0).
void JoltSometimes() {
  if (Random(10) < 1) {
    const float x = 0.1f * R(), y = 0.1f * R();
    glTranslatef(x, y, 0);
  }
}

// n of a text, as the layouts count it: trailing spaces included.
int32_t LengthOf(const char* text) { return static_cast<int32_t>(std::strlen(text)); }

}  // namespace

int32_t TitleStretchAt(int32_t s) {
  int32_t stretch = 0;
  for (size_t i = 0; i < std::size(TitleRows); ++i) {
    const SecondRange& seconds = TitleRows[i].Seconds;
    const bool gapFollows = i + 1 == std::size(TitleRows) || TitleRows[i + 1].Seconds.First != seconds.Last + 1;
    stretch += (s >= seconds.First ? 1 : 0) + (gapFollows && s > seconds.Last ? 1 : 0);
  }
  return stretch;
}

LineLayout CentredLayout(float c, float cellWidth, int32_t n) {
  if (n == 0) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    return LineLayout{infinity, infinity};
  }
  const float length = static_cast<float>(n);
  return LineLayout{c / length - length / 15, cellWidth / length};
}

void ResetSceneState() {
  TitleText = "";
  TitleAngle = ClusterScale = StarAngle = TunnelAngle = 0;
  PhraseIndex = 0;
  PulseRadius = 1;
  PulseRising = false;
  FinaleTime = 0;
  RespectIndex = 0;
  FrameIndex = 0;
  Cluster.clear();
  Cluster.reserve(ClusterRoom);
  Cluster.push_back(ClusterCell{0, 0, 0});
  Rings.clear();
  Rings.reserve(RingRoom);
  Rings.push_back(RingTurn{0, 0});
  for (Star& star : Stars) {
    star.X = 3 * R() - 1.5f;
    star.Y = 3 * R() - 1.5f;
    star.Z = 3 * R() - 1.5f;
  }
}

void WrapAngle(float& angle) {
  if (angle > 360) angle = 0;
  if (angle < 0) angle = 360;
}

void RandomGreen() {
  const float red = R(), blue = R();
  glColor3f(red, 1, blue);
}

void GrowCluster() {
  ClusterCell cell = Cluster.back();
  int32_t* coordinates[3] = {&cell.X, &cell.Y, &cell.Z};
  int32_t* coordinate = coordinates[Random(3)];
  const int32_t up = Random(2);
  const int32_t down = Random(2);
  *coordinate += up - down;
  Cluster.push_back(cell);
}

void AddRing() {
  const float aboutX = 20 * R() - 5;
  const float aboutY = 20 * R() - 5;
  Rings.push_back(RingTurn{aboutX, aboutY});
}

void UpdateTitle() {
  const float dt = Demo.FrameTime;
  if (const TitleRow* row = TitleRowAt(Demo.Seconds)) {
    Apply(TitleAngle, row->Angle, dt);
    if (row->Text != nullptr) TitleText = row->Text;
    if (row->GrowOutOfTen > 0 && Random(10) < row->GrowOutOfTen) GrowCluster();
    Apply(ClusterScale, row->Scale, dt);
    Apply(StarAngle, row->Stars, dt);
  }
  WrapAngle(TitleAngle);
  WrapAngle(StarAngle);
}

void UpdateTunnel() {
  const float dt = Demo.FrameTime;
  const int32_t s = Demo.Seconds;
  if (s <= 50) {
    if (Random(10) < 4) AddRing();
    TunnelAngle += 10 * dt;
    if (Random(10) < 2) TunnelAngle += 10 * dt;
  }
  if (InRange(s, {21, 40})) TunnelAngle += 20 * dt;
  if (InRange(s, {61, 70})) TunnelAngle += 20 * dt;
  if (InRange(s, {51, 80}) && Random(10) < 5) AddRing();
  if (InRange(s, {101, 110})) TunnelAngle += 20 * dt;
  if (s > 80) TunnelAngle += 20 * dt;
  WrapAngle(TunnelAngle);
}

void UpdatePulse() {
  const float dt = Demo.FrameTime;
  PulseRadius += PulseRising ? 0.8f * dt : -0.8f * dt;
  if (PulseRadius > 1) PulseRising = false;
  if (PulseRadius < -1) {
    PulseRising = true;
    if (++PhraseIndex > PhraseCount - 1) PhraseIndex = 0;
  }
}

void UpdateFinale() {
  if (Demo.Seconds <= 145) return;
  StarAngle += 5 * Demo.FrameTime;
  WrapAngle(StarAngle);
  FinaleTime += Demo.FrameTime;
  if (FinaleTime >= RespectSeconds) {
    ++RespectIndex;
    FinaleTime = 0;
  }
  // Asked again in every frame until the loop has taken the quit.
  if (RespectIndex > RespectCount - 1) PostQuit(&Demo);
}

void DrawStarfield() {
  glPushMatrix();
  glRotatef(StarAngle, 1, 1, 1);
  const float scale = 0.1f * std::fabs(ClusterScale) + 1.1f;
  glScalef(scale, scale, scale);
  glBegin(GL_POINTS);
  for (const Star& star : Stars) {
    RandomGreen();
    const float x = star.X + 0.01f * R();
    const float y = star.Y + 0.01f * R();
    const float z = star.Z + 0.01f * R();
    glVertex3f(x, y, z);
  }
  glEnd();
  glPopMatrix();
}

// Half the diagonal of a cell's cube; the small cube inside it stays within that too.
constexpr float CellReach = CellStep * 0.8661f;
// A ring's radius; its small cube and small ring lie within it.
constexpr float RingReach = RingRadius * 1.01f;

void DrawClusterScene() {
  DrawStarfield();
  glPushMatrix();
  glRotatef(TitleAngle, 1, 1, 1);
  glScalef(ClusterScale, ClusterScale, ClusterScale);
  const ViewVolume view = CurrentViewVolume();
  BeginLines();
  for (const ClusterCell& cell : Cluster) {
    RandomGreen();
    const float x = CellStep * cell.X, y = CellStep * cell.Y, z = CellStep * cell.Z;
    // A small cube trembles inside the big one.
    const float dx = 0.014f * R() - 0.007f;
    const float dy = 0.014f * R() - 0.007f;
    const float dz = 0.014f * R() - 0.007f;
    // A scaled-up cluster reaches far past the view; what lies wholly outside is not sent,
    // and its draws are still taken.
    if (OutsideView(view, x, y, z, CellReach)) continue;
    DrawWireCube(x, y, z, CellStep);
    DrawWireCube(x + dx, y + dy, z + dz, 0.01f);
  }
  EndLines();
  glPopMatrix();
}

void DrawTunnelScene() {
  DrawStarfield();
  glPushMatrix();
  const float scale = 0.3f * ClusterScale + 1;
  glScalef(scale, scale, scale);
  glRotatef(TunnelAngle, 1, 1, 1);
  const ViewVolume view = CurrentViewVolume();
  // Each ring stands on the one before: the transforms accumulate into a winding tube.
  Transform chain = IdentityTransform();
  SetVertexTransform(&chain);
  BeginLines();
  for (const RingTurn& ring : Rings) {
    TransformTranslate(&chain, 0, 0, RingStep);
    TransformRotate(&chain, ring.AboutX, 1, 0, 0);
    TransformRotate(&chain, ring.AboutY, 0, 1, 0);
    RandomGreen();
    const bool outside = OutsideView(view, chain.M[12], chain.M[13], chain.M[14], RingReach);
    if (!outside) DrawRing(RingMaxSegments, 0, 0, RingRadius);
    const float x = 0.01f * R(), y = 0.01f * R(), z = 0.01f * R();
    if (!outside) DrawWireCube(x, y, z, 0.01f);
    const float cx = 0.003f * R(), cy = 0.01f * R();
    if (!outside) DrawRing(RingMaxSegments, cx, cy, 0.003f);
  }
  EndLines();
  SetVertexTransform(nullptr);
  glPopMatrix();
}

// Each of the two lines is centred by its own length, so a pair of unequal length overlaps
// off-centre: the steady phrase and the next one share the line but not the start.
void DrawPhraseScene() {
  DrawStarfield();
  glPushMatrix();
  RotateAboutRandomAxis(5 * R());
  RandomGreen();
  JoltSometimes();
  if (PhraseIndex > 0) {
    const char* steady = Phrase(PhraseIndex);
    const LineLayout layout = CentredLayout(0.5f, 0.25f, LengthOf(steady));
    DrawDotText(steady, layout.OriginX, 0, layout.Cell, 0.005f * R(), 1);
  }
  RandomGreenHalfAlpha();
  const char* pulsing = Phrase(PhraseIndex + 1);
  const LineLayout layout = CentredLayout(0.5f, 0.25f, LengthOf(pulsing));
  DrawDotText(pulsing, layout.OriginX, 0, layout.Cell, 0.005f * R() + PulseRadius, 1);
  glPopMatrix();
}

void DrawScanLines() {
  glBegin(GL_LINES);
  for (int32_t i = 0; i < ScanLineCount; ++i) {
    const float base = 4.0f * i / ScanLineCount - 2;
    for (float x : {-2.0f, 2.0f}) {
      const float red = 0.2f * R(), green = 0.1f * R() + 0.3f, blue = 0.2f * R();
      glColor3f(red, green, blue);
      glVertex2f(x, base + 0.04f * R() - 0.02f);
    }
  }
  glEnd();
}

void DrawRespectsScene() {
  DrawStarfield();
  glPushMatrix();
  RotateAboutRandomAxis(14 * R() - 7);
  JoltSometimes();
  RandomGreenHalfAlpha();
  // On the last frame before the show ends the index has passed the list: only stars.
  if (RespectIndex <= RespectCount - 1) {
    const char* text = Respects[RespectIndex];
    const LineLayout layout = CentredLayout(0.5f, 0.25f, LengthOf(text));
    DrawDotText(text, layout.OriginX - 0.4f, 0, layout.Cell, 0.005f * R(), 3);
  }
  glPopMatrix();
}

void DrawTitleLine() {
  glPushMatrix();
  glTranslatef(0, 0.8f, 0);
  glRotatef(TitleAngle, 1, 0, 0);
  RotateAboutRandomAxis(5 * R());
  RandomGrey();
  JoltSometimes();
  // 10.5 where the phrases use 0.5: the title starts further right.
  const LineLayout layout = CentredLayout(10.5f, 0.15f, LengthOf(TitleText));
  DrawDotText(TitleText, layout.OriginX, 0, layout.Cell, 0.005f * R(), 2);
  glPopMatrix();
}

void DrawSecondsReadout() {
  glPushMatrix();
  RandomGrey();
  JoltSometimes();
  DrawDotText(IntText(Demo.Seconds).Text, -1.2f, -0.9f, 0.02f, 0.003f * R(), 2);
  glPopMatrix();
}

const char* ModuleReadoutText() {
  static char text[32];
  std::snprintf(text, sizeof text, "XM %s KELVREMI", IntText(ModuleByte(FrameIndex)).Text);
  return text;
}

void DrawModuleReadout() {
  glPushMatrix();
  RandomGrey();
  // Down the right edge from near the top, letters a quarter turn clockwise.
  glTranslatef(1.25f, -0.93f, 0);
  glRotatef(90, 0, 0, 1);
  JoltSometimes();
  DrawDotText(ModuleReadoutText(), 0, 0, 0.016f, 0.0035f * R(), 2);
  glPopMatrix();
}

}  // namespace zimbrel
