// Shared state, constants and text tables of the Engine show.
// Every unit of the program reads its globals from here; nothing here is ever freed.
#pragma once
#include <GL/gl.h>
#include <cstdint>

namespace engine {

// Show geometry: the display mode and the 512 x 512 capture region of the feedback scenes.
constexpr int32_t ScreenWidth = 1024;
constexpr int32_t ScreenHeight = 768;
constexpr int32_t CaptureSize = 512;

// Timer identifiers: the once-a-second FPS timer and the as-fast-as-possible frame timer.
constexpr uintptr_t FpsTimerId = 1;
constexpr uintptr_t FrameTimerId = 2;

// Puts every variable of this unit back to its initial value, as a fresh process has them.
void ResetShowState();

// Clock and frame counters of the spine.
extern bool QuitRequested;
extern int32_t Fps;
extern uint32_t StartTick;
extern uint32_t Elapsed;
extern uint32_t PrevElapsed;
extern int32_t ShowTime;  // milliseconds; -100 at the end of start-up
extern double SpinAngle;  // degrees, 100 per second of show time

// Fixed lighting and material values.
extern const GLfloat LightPosition[4];
extern const GLfloat MaterialDiffuse[4];
extern const GLfloat MaterialSpecular[4];
extern const GLfloat MaterialShininess;
extern const GLfloat MaterialAmbientDiffuse[4];

// Display-list names of the geometry; they overwrite the never-drawn large font's first glyphs.
constexpr GLuint ListCube = 1;
constexpr GLuint ListBar = 2;
constexpr GLuint ListBarQuad = 3;
constexpr GLuint ListFrame = 4;

// Render targets, named by CreateRenderTextures.
constexpr int GalleryCount = 6;
extern GLuint FeedbackTexA;
extern GLuint FeedbackTexB;
extern GLuint GalleryTex[GalleryCount];

// Random tint of the feedback layers, redrawn during the first 200 ms of each beat.
extern GLfloat TintR, TintG, TintB;

// Timeline state.
enum : uint8_t { SceneTunnel = 0, SceneCubeRows = 1, SceneSpinner = 2, SceneFade = 3 };
extern uint8_t SceneIndex;
extern bool MusicPending;

// The show's one pseudo-random generator, seeded once at start-up.
void SeedRandom(uint64_t seed);
int32_t Random(int32_t n);  // uniform in [0, n)

// Cube-row colours, one RGB triple per row.
constexpr int RowCount = 6;
extern const GLfloat RowColors[RowCount][3];
extern const GLfloat FrameColors[RowCount][3];

// Text tables; an empty entry prints nothing. Their counts set the beats that print them.
constexpr int IntroLineCount = 25;
constexpr int GreetLineCount = 17;
constexpr int CreditLineCount = 19;
extern const char* const IntroLines[IntroLineCount];
extern const char* const GreetLines[GreetLineCount];
extern const char* const CreditLines[CreditLineCount];

}  // namespace engine
