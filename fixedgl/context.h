// The layer's record of one GL context: the fixed-function state the shows set, the matrix
// stacks, display lists, the glyph atlas, the shader programs and the batch being gathered.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fixedgl/matrix.h"

// One vertex with every attribute: the vertices of a quad, strip, fan or polygon wait in this
// form for glEnd to cut them into the batch's triangles.
struct Vertex {
  float pos[3];
  float color[4];
  float normal[3];
  float tex[2];
};

// Which attributes a batch's vertices carry after the position, chosen from the states in
// force when the batch begins: an attribute the batch's program does not read is not written.
struct VertexLayout {
  bool color = false;   // four floats
  bool normal = false;  // three
  bool tex = false;     // two
  bool matrix = false;  // one: the index of the vertex's matrices in the batch's table
  int floats = 3;
};

inline bool operator==(const VertexLayout& a, const VertexLayout& b) {
  return a.color == b.color && a.normal == b.normal && a.tex == b.tex && a.matrix == b.matrix;
}

// The matrices one vertex of a batch is drawn with.
struct MatrixPair {
  Mat4 modelview, projection;
};

// The batch gathered for one draw: its vertices, written once in its layout, and the table of
// matrices they name. A matrix call leaves the batch open; the vertices after it name another
// row of the table, so a display list replayed under many matrices stays one draw.
struct Batch {
  static constexpr int MaxMatrices = 16;
  VertexLayout layout;
  std::vector<float> floats;  // grown to the largest batch and kept, never shrunk
  size_t used = 0;            // floats written
  size_t committed = 0;       // vertices of the primitives already ended
  size_t drawStart = 0;       // where the reference's draw began (its last matrix call)
  float color[4] = {1, 1, 1, 1};  // the colour every vertex takes when they carry none
  MatrixPair matrices[MaxMatrices];
  int matrixCount = 0;
  int matrixIndex = 0;        // the row the vertices being written name
  bool matrixMoved = true;    // a matrix call came since the row was chosen
  size_t Vertices() const { return used / static_cast<size_t>(layout.floats); }
};

struct LightState {
  bool enabled = false;
  float ambient[4] = {0, 0, 0, 1};
  float diffuse[4] = {1, 1, 1, 1};
  float specular[4] = {1, 1, 1, 1};
  float position[4] = {0, 0, 1, 0};  // in eye coordinates, as placed
};

struct MaterialState {
  float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
  float diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
  float specular[4] = {0, 0, 0, 1};
  float emission[4] = {0, 0, 0, 1};
  float shininess = 0;
};

// The state glPushAttrib saves; a plain copy, restored group by group.
struct FixedState {
  // current values
  float color[4] = {1, 1, 1, 1};
  float normal[3] = {0, 0, 1};
  float tex[2] = {0, 0};
  float rasterPos[4] = {0, 0, 0, 1};  // window coordinates
  float rasterColor[4] = {1, 1, 1, 1};
  bool rasterValid = true;
  // lighting
  bool lighting = false;
  bool colorMaterial = false;
  bool normalize = false;
  bool flat = false;
  LightState light0;
  MaterialState material;
  float modelAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
  // fog
  bool fog = false;
  float fogColor[4] = {0, 0, 0, 0};
  float fogStart = 0;
  float fogEnd = 1;
  // texturing
  bool texture2d = false;
  bool genS = false;
  bool genT = false;
  GLenum genMode = GL_EYE_LINEAR;
  GLenum envMode = GL_MODULATE;
  // ES state mirrored so that a pop can put it back
  bool depthTest = false;
  GLenum depthFunc = GL_LESS;
  float clearDepth = 1;
  GLint viewport[4] = {0, 0, 0, 0};
  float pointSize = 1;
  GLuint listBase = 0;
};

// One recorded call of a display list.
enum class Op : uint8_t {
  Begin, End, Vertex, Color, Normal, TexCoord, PushMatrix, PopMatrix, Translate, Rotate, Scale, CallList, Bitmap
};

struct ListEntry {
  Op op;
  uint32_t name;  // a mode, a list or a glyph
  float f[4];
};

// A glyph of the atlas: where its bits lie and how glBitmap places it.
struct Glyph {
  int atlasX, atlasY, width, height;
  float xorig, yorig, xmove, ymove;
};

struct Program {
  GLuint name = 0;
  GLint mvp, modelview, normalMatrix, scene, ambientProduct, diffuseProduct, specularProduct, lightPosition,
      halfVector, shininess, modelAmbient, emission, lightAmbient, lightDiffuse, pointSize, fogColor, fogParams,
      viewport, sampler, color;
};

struct PixelStore {
  GLint packAlignment = 4;
  GLint unpackAlignment = 4;
};

struct FixedContext {
  FixedState s;
  MatrixStack modelview, projection;
  GLenum matrixMode = GL_MODELVIEW;
  std::vector<FixedState> attribStack;
  std::vector<GLbitfield> attribMasks;
  PixelStore pixels;
  std::vector<PixelStore> clientStack;
  bool blend = false, cull = false, scissor = false;
  bool alphaKeptAtOne = false;  // FixedGlKeepAlphaAtOne

  // Immediate mode. Vertices of points, lines and triangles are written straight into the
  // batch; those of the other primitives wait in `primitive` until glEnd cuts them into it.
  bool inBegin = false;
  GLenum beginMode = 0;
  std::vector<Vertex> primitive;
  Batch batch;
  GLenum batchMode = 0;  // GL_TRIANGLES, GL_LINES or GL_POINTS; 0 when empty
  bool batchBitmap = false;
  GLuint vertexBuffer = 0;
  size_t bufferBytes = 0;  // the storage the vertex buffer has
  VertexLayout boundLayout;  // the attribute arrays as last set
  bool attributesSet = false;
  GLuint usedProgram = 0;  // the program last drawn with
  // Whether the batch's vertices carry colours of their own (a colour was given between
  // glBegin and glEnd since the reference's draw began) or all take the current colour.
  bool colorPerVertex = false;
  // The immediate quads gathered since the batch's last other primitive: where their triangles
  // start in the batch, and whether one of their corners lies outside the clip volume.
  bool quadRunOpen = false;
  bool quadRunClipped = false;
  size_t quadRunStart = 0;

  // Display lists by name, and the highest name handed out or compiled.
  std::vector<std::vector<ListEntry>> lists;
  GLuint highestList = 0;
  GLuint compiling = 0;
  std::vector<ListEntry> recording;
  int callDepth = 0;

  // The glyph atlas: one alpha texture, filled shelf by shelf as glyph lists are compiled.
  GLuint atlas = 0;
  int atlasX = 0, atlasY = 0, shelfHeight = 0;
  std::vector<Glyph> glyphs;
  std::unordered_map<std::string, std::pair<int, int>> atlasPlaces;  // by bits and width

  std::unordered_map<uint32_t, Program> programs;
  GLuint boundTexture = 0;
};

// The context current on this thread, or null before the platform made one current.
FixedContext& Current();
bool HaveCurrent();

// The run stops here in the checking build, naming a call with arguments the layer does not
// offer; elsewhere the call is ignored.
void Unsupported(const char* call, unsigned value);

// Draws the gathered batch, if any: every state change comes through here first (batch.cpp).
void FlushBatch(FixedContext& c);

// Whether a call that changes state may come now: not inside glBegin, nor while a list is
// recording (the shows record only geometry); otherwise it is reported as not offered.
bool OutsideBeginAndLists(const FixedContext& c, const char* call);

// The start of a call that changes state: no glBegin may be open, no list may be recording
// (the shows record only geometry), and the batch is drawn with the state it was made under.
bool BeginStateCall(FixedContext& c, const char* call);

// One glyph's quad in window coordinates, drawn with the atlas.
void AddBitmapQuad(FixedContext& c, const Vertex corners[4]);

// Draws a glyph at the raster position and moves the position on (bitmap.cpp); a list's
// glyphs replay through it.
void RunBitmap(FixedContext& c, const Glyph& glyph);
