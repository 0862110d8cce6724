// Shared state, constants and text tables of the Engine show.
// Every unit of the program reads its globals from here; nothing here is ever freed.
#include "state.h"

#include <cstddef>
#include <random>

namespace engine {

bool QuitRequested = false;
int32_t Fps = 0;
uint32_t StartTick = 0;
uint32_t Elapsed = 0;
uint32_t PrevElapsed = 0;
int32_t ShowTime = 0;
double SpinAngle = 0.0;

void ResetShowState() {
  QuitRequested = false;
  Fps = 0;
  StartTick = 0;
  Elapsed = 0;
  PrevElapsed = 0;
  ShowTime = 0;
  SpinAngle = 0.0;
  TintR = TintG = TintB = 0.0f;
  SceneIndex = SceneTunnel;
  MusicPending = true;
}

const GLfloat LightPosition[4] = {-1.0f, 1.0f, 1.0f, 0.0f};
const GLfloat MaterialDiffuse[4] = {1.4f, 0.4f, 0.4f, 0.4f};
const GLfloat MaterialSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat MaterialShininess = 15.0f;
const GLfloat MaterialAmbientDiffuse[4] = {0.15f, 0.15f, 0.15f, 0.15f};

GLuint FeedbackTexA = 0;
GLuint FeedbackTexB = 0;
GLuint GalleryTex[GalleryCount] = {};

GLfloat TintR = 0.0f, TintG = 0.0f, TintB = 0.0f;

uint8_t SceneIndex = SceneTunnel;
bool MusicPending = true;

// A Mersenne twister: the show needs only one stream, reproducible from its seed.
static std::mt19937 RandomGenerator;

void SeedRandom(uint64_t seed) {
  RandomGenerator.seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32)));
}

// Lemire's multiply-and-shift, which is how GCC's std::uniform_int_distribution draws from a
// 32-bit generator; spelled out, so that every standard library (the browser build's too)
// draws the same numbers and so the same show.
int32_t Random(int32_t n) {
  if (n <= 0) return 0;
  const uint32_t range = static_cast<uint32_t>(n);
  uint64_t product = static_cast<uint64_t>(RandomGenerator()) * range;
  uint32_t low = static_cast<uint32_t>(product);
  if (low < range) {
    const uint32_t threshold = (0u - range) % range;
    while (low < threshold) {
      product = static_cast<uint64_t>(RandomGenerator()) * range;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<int32_t>(product >> 32);
}

const GLfloat RowColors[RowCount][3] = {
    {1.0f, 0.2f, 0.2f}, {0.2f, 1.0f, 0.2f}, {0.2f, 0.2f, 1.0f},
    {1.0f, 1.0f, 0.2f}, {1.0f, 0.2f, 1.0f}, {1.0f, 1.0f, 1.0f},
};
const GLfloat FrameColors[RowCount][3] = {
    {0.3f, 0.1f, 0.1f}, {0.1f, 0.3f, 0.1f}, {0.1f, 0.1f, 0.3f},
    {0.3f, 0.3f, 0.1f}, {0.3f, 0.1f, 0.3f}, {0.5f, 0.5f, 0.5f},
};

// The author's site appears twice: last intro line and last credit line.
#define AUTHOR_SITE "www.quillon.example.org"
#define AUTHOR_PAGE "www.example.org/~quillon"

// Indexed by beat during the tunnel.
constexpr const char* IntroLines[IntroLineCount] = {
    "", "",
    "Enter the world", "where dreams", "come truth",
    "", "",
    "Show yourself,", "Take a look", "what other can do",
    "", "",
    "Fernhollow Developers'", "Competition No. 3", "are awaiting YOU",
    "", "",
    "96Kb intro", "by Quillon", "you watch now :)",
    "", "",
    "Join us...", "come to us...", AUTHOR_SITE,
};

// Indexed by beat - 40 during the spinner.
constexpr const char* GreetLines[GreetLineCount] = {
    "Greetings to the whole", "Pinewold gamedev crowd:",
    "Brisket", "Tamsel", "Olvenar", "Ketch", "Murrow", "Zephine", "Dravik",
    "Lunette", "Corvax", "Pell", "Sorrelin", "Jaxby", "Wrenfold",
    "",
    "Great respect to all above!",
};

// Scrolled upwards over the cube rows.
constexpr const char* CreditLines[CreditLineCount] = {
    "\"Tolvane\" intro",
    "Made with C++ and OpenGL",
    "Fernhollow, 2026",
    "",
    "There is still some unused Kbytes in this intro",
    "so it actually not 96Kb, but less...",
    "",
    "Music - Sable Lantern",
    "www.sablelantern.example.org",
    "",
    "Code - Quillon",
    AUTHOR_PAGE,
    "",
    "Graphics - Quillon",
    AUTHOR_PAGE,
    "",
    "Developed exclusively for",
    "Fernhollow DevCup No. 3",
    AUTHOR_SITE,
};

// The timeline reads each table by a beat that the table's length bounds (show.cpp), so a
// table must hold exactly the count it is declared with: a missing entry would be null.
namespace {

template <size_t N>
constexpr bool EveryLinePresent(const char* const (&lines)[N]) {
  for (const char* line : lines)
    if (line == nullptr) return false;
  return true;
}

}  // namespace

static_assert(EveryLinePresent(IntroLines) && EveryLinePresent(GreetLines) && EveryLinePresent(CreditLines),
              "a text table holds fewer lines than its count");

}  // namespace engine
