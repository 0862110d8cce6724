// The scene state and what the show draws: the four updates, the five scenes and the three
// overlays, all on the program's globals, called by the frame composition in its order.
#pragma once
#include <cstdint>
#include <vector>

namespace zimbrel {

// A cell of the cube cluster on the integer grid.
struct ClusterCell {
  int32_t X, Y, Z;
};

// One ring of the tunnel: its turns about x and about y, degrees.
struct RingTurn {
  float AboutX, AboutY;
};

struct Star {
  float X, Y, Z;
};

constexpr int32_t StarCount = 1000;

extern const char* TitleText;  // the phrase of the title line
extern float TitleAngle;       // degrees; tilts the title line and turns the cluster
extern float ClusterScale;     // scales the cluster (negative mirrors it), widens the stars
extern float StarAngle;        // degrees
extern float TunnelAngle;      // degrees
extern int32_t PhraseIndex;    // 0 .. 7: the pair of phrases
extern float PulseRadius;      // -1 .. 1: scatter of the second phrase line
extern bool PulseRising;
extern float FinaleTime;       // seconds since the respects list last advanced
extern int32_t RespectIndex;   // 0 .. 19
extern std::vector<ClusterCell> Cluster;  // a random walk; only grows
extern std::vector<RingTurn> Rings;       // the tunnel; only grows
extern Star Stars[StarCount];             // fixed, inside the cube from -1.5 to 1.5
extern int32_t FrameIndex;     // frames drawn, wrapping at the module's byte length

// Which stretch of the title table a second falls in, counted from 1 at second 0: each row
// of the table is one, and so is each gap after a row (81-90, 141 on), where the title holds.
int32_t TitleStretchAt(int32_t s);

// Start values: one cell, one ring, a fresh starfield, the pulse at 1; the rest zero.
void ResetSceneState();

// Resets an angle that left 0 .. 360 (it is not reduced modulo 360).
void WrapAngle(float& angle);

void RandomGreen();
void GrowCluster();
void AddRing();

void UpdateTitle();
void UpdateTunnel();
void UpdatePulse();
void UpdateFinale();

void DrawStarfield();
void DrawClusterScene();
void DrawTunnelScene();
void DrawPhraseScene();
void DrawScanLines();
void DrawRespectsScene();

void DrawTitleLine();
void DrawSecondsReadout();
void DrawModuleReadout();

// The text the module readout shows for the current FrameIndex: "XM <byte> KELVREMI".
const char* ModuleReadoutText();

// Origin and cell of a centred text line of n characters: (c / n - n / 15, cellWidth / n).
// An empty text has no layout; its values are the infinities the division gives, and
// DrawDotText never uses them.
struct LineLayout {
  float OriginX;
  float Cell;
};
LineLayout CentredLayout(float c, float cellWidth, int32_t n);

}  // namespace zimbrel
