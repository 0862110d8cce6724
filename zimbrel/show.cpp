// The program entry of the show and its frame: the start-up order, the frame loop, and the
// composition of one frame from the timeline tables and the random glitches.
#include "show.h"

#include <GL/gl.h>

#include "entry.h"
#include "module_bytes.h"
#include "platform/messages.h"
#include "player/music.h"
#include "random.h"
#include "scenes.h"
#include "second_ranges.h"
#include "window_frame.h"

namespace zimbrel {

namespace {

constexpr SecondRange ClusterSeconds[] = {{0, 30}, {36, 40}, {61, 145}};
constexpr SecondRange TunnelSeconds[] = {{31, 35}, {41, 53}};
constexpr SecondRange TunnelOverlaySeconds[] = {{81, 83}, {111, 115}, {141, 143}};
constexpr SecondRange PhraseSeconds[] = {{11, 13}, {24, 24}, {36, 40}, {46, 47}, {51, 63}, {81, 83}};
constexpr SecondRange ScanLineSeconds[] = {{14, 14}, {21, 21}, {44, 44}, {60, 60},
                                           {85, 85}, {112, 112}, {145, 145}};
constexpr SecondRange RespectSeconds[] = {{146, LastSecond}};
constexpr SecondRange MultiplySeconds[] = {
    {11, 12}, {19, 19}, {24, 26}, {37, 39}, {43, 45}, {49, 49}, {52, 54}, {66, 70},
    {83, 85}, {112, 115}, {125, 125}, {127, 127}, {129, 129}, {140, 140}, {142, 142}, {144, 145},
};

constexpr float PointSize = 1.4f;

void FillDemoFrame(DemoFrame* frame) {
  *frame = DemoFrame{};
  frame->Caption = "Zimbrel";
  frame->Width = 800;
  frame->Height = 600;
  frame->ColorBits = 32;
  frame->FullScreen = true;
  frame->AspectWidth = 800;
  frame->AspectHeight = 600;
}

// A quad over the whole view, its opacity the frame's duration: the picture fades by a
// factor of about 1/e a second at any frame rate, and a stall of a second clears it.
void Fade() {
  SetBlendMode(BlendTransparent);
  glColor4f(0, 0, 0, Demo.FrameTime);
  glBegin(GL_QUADS);
  glVertex2f(-2, -2);
  glVertex2f(-2, 2);
  glVertex2f(2, 2);
  glVertex2f(2, -2);
  glEnd();
}

// Six in a hundred frames the rest of the frame jumps sideways.
void JumpSometimes() {
  if (Random(50) < 3) {
    const float x = 1.2f * RandomReal() - 0.6f;
    const float y = 1.2f * RandomReal() - 0.6f;
    glTranslatef(x, y, 0);
  }
}

void MultiplySometimes(int32_t outOfTen) {
  if (Random(10) < outOfTen) SetBlendMode(BlendMultiply);
}

void DrawBackground(int32_t s) {
  switch (BackgroundAt(s)) {
    case ClusterBackground:
      DrawClusterScene();
      break;
    case TunnelBackground:
      DrawTunnelScene();
      break;
    case NoBackground:
      break;
  }
}

// Scan lines on their seconds, and now and then at any second, vertical six times in ten.
void DrawScanLinesOf(int32_t s) {
  if (ScanLinesAt(s)) DrawScanLines();
  if (Random(85) < 2) {
    glPushMatrix();
    if (Random(10) < 6) glRotatef(90, 0, 0, 1);
    DrawScanLines();
    glPopMatrix();
  }
}

// The overlays' blend mode: three independent draws, the last one taken wins.
void PickOverlayBlend() {
  if (Random(10) < 2) SetBlendMode(BlendMultiply);
  if (Random(10) < 4) SetBlendMode(BlendAdditive);
  if (Random(10) < 2) SetBlendMode(BlendTransparent);
}

void AdvanceFrameIndex() {
  if (++FrameIndex >= static_cast<int64_t>(EmbeddedModule_size)) FrameIndex = 0;
}

void StartShow() {
  SeedRandom();
  SetOrthoView(&Demo);
  glPointSize(PointSize);
  MusicLoad();
  MusicPlay();
  glEnable(GL_BLEND);
  ResetSceneState();
}

// What the end of the process does for the show: the music stops with it, and no message
// of this run is left for a later run in the same process.
void EndAsTheProcessWould() {
  MusicFree();
  Message stale{};
  while (MessagePeek(&stale) && stale.type != MessageQuit) {
  }
}

}  // namespace

BackgroundScene BackgroundAt(int32_t s) {
  if (InRanges(s, ClusterSeconds)) return ClusterBackground;
  if (InRanges(s, TunnelSeconds)) return TunnelBackground;
  return NoBackground;
}

bool TunnelOverlayAt(int32_t s) { return InRanges(s, TunnelOverlaySeconds); }
bool PhrasesAt(int32_t s) { return InRanges(s, PhraseSeconds); }
bool ScanLinesAt(int32_t s) { return InRanges(s, ScanLineSeconds); }
bool RespectsAt(int32_t s) { return InRanges(s, RespectSeconds); }
bool MultiplyAt(int32_t s) { return InRanges(s, MultiplySeconds); }

void ComposeFrame() {
  const int32_t s = Demo.Seconds;
  AdvanceFrameIndex();
  UpdateTitle();
  UpdateTunnel();
  UpdatePulse();
  UpdateFinale();
  Fade();
  SetBlendMode(BlendAdditive);
  MultiplySometimes(1);
  glPushMatrix();
  JumpSometimes();
  if (MultiplyAt(s)) SetBlendMode(BlendMultiply);
  DrawBackground(s);
  MultiplySometimes(2);
  if (TunnelOverlayAt(s)) DrawTunnelScene();
  MultiplySometimes(2);
  if (PhrasesAt(s)) DrawPhraseScene();
  if (Random(40) < 2) DrawPhraseScene();
  MultiplySometimes(1);
  DrawScanLinesOf(s);
  if (RespectsAt(s)) DrawRespectsScene();
  PickOverlayBlend();
  DrawTitleLine();
  DrawSecondsReadout();
  DrawModuleReadout();
  glPopMatrix();
  FrameSwap(&Demo);
}

int ZimbrelEntry() {
  FillDemoFrame(&Demo);
  if (FrameInit(&Demo) != 0) return 0;
  StartShow();
  while (Demo.Running) {
    if (Demo.EscapeHeld) PostQuit(&Demo);
    if (FrameStep(&Demo)) continue;
    ComposeFrame();
  }
  FrameDone(&Demo);
  EndAsTheProcessWould();
  return 0;
}

}  // namespace zimbrel
