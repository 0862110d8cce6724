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

// One vertex as the programs read it: position, colour, normal and texture coordinates.
struct Vertex {
  float pos[3];
  float color[4];
  float normal[3];
  float tex[2];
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

  // Immediate mode: the vertices of the open glBegin, and the batch of triangles, lines or
  // points already decomposed and waiting for a state change to be drawn.
  bool inBegin = false;
  GLenum beginMode = 0;
  std::vector<Vertex> primitive;
  std::vector<Vertex> batch;
  GLenum batchMode = 0;  // GL_TRIANGLES, GL_LINES or GL_POINTS; 0 when empty
  bool batchBitmap = false;
  GLuint vertexBuffer = 0;
  bool attributesSet = false;
  GLuint usedProgram = 0;  // the program last drawn with
  // Whether the batch's vertices carry colours of their own (a colour was given between
  // glBegin and glEnd since the batch began) or all take the current colour.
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

// Draws the gathered batch, if any: every state change comes through here first.
void FlushBatch(FixedContext& c);

// The start of a call that changes state: no glBegin may be open, no list may be recording
// (the shows record only geometry), and the batch is drawn with the state it was made under.
bool BeginStateCall(FixedContext& c, const char* call);

// Starts or continues the batch for vertices of this kind (GL_TRIANGLES, GL_LINES, GL_POINTS).
void JoinBatch(FixedContext& c, GLenum batchMode, bool bitmap);

// One glyph's quad in window coordinates, drawn with the atlas.
void AddBitmapQuad(FixedContext& c, const Vertex corners[4]);

// Draws a glyph at the raster position and moves the position on (bitmap.cpp); a list's
// glyphs replay through it.
void RunBitmap(FixedContext& c, const Glyph& glyph);
