// Immediate mode: glBegin/glEnd vertices go into the batch as triangles, lines or points, cut as
// the reference driver cuts them; the batch is drawn when the state next changes (or a frame is
// read), with the uniforms of the state it was made under.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "fixedgl/batch.h"
#include "fixedgl/context.h"
#include "fixedgl/es.h"
#include "fixedgl/reference.h"

namespace {

GLenum BatchModeOf(GLenum mode) {
  switch (mode) {
    case GL_POINTS: return GL_POINTS;
    case GL_LINES: return GL_LINES;
    default: return GL_TRIANGLES;
  }
}

bool Drawable(GLenum mode) {
  switch (mode) {
    case GL_POINTS:
    case GL_LINES:
    case GL_TRIANGLES:
    case GL_TRIANGLE_FAN:
    case GL_QUADS:
    case GL_QUAD_STRIP:
    case GL_POLYGON: return true;
    default: return false;
  }
}

// Under flat shading every vertex of a triangle takes the colour and normal of the one that
// gives the triangle its colour (the provoking vertex).
void Emit(FixedContext& c, const Vertex& a, const Vertex& b, const Vertex& p, const Vertex& provoking) {
  WriteVertex(c, a, c.s.flat ? provoking : a);
  WriteVertex(c, b, c.s.flat ? provoking : b);
  WriteVertex(c, p, c.s.flat ? provoking : p);
}

// The triangles of corners from the primitive's vertex `first` on, each taking its colour
// under flat shading from the vertex `provoking`.
void EmitCut(FixedContext& c, const Vertex* v, size_t first, const Corners (&cut)[2], const Vertex& provoking) {
  for (const Corners& t : cut) Emit(c, v[first + t.a], v[first + t.b], v[first + t.c], provoking);
}

// The triangles of each primitive that waited for glEnd, cut as the reference cuts them
// (reference.h); flat shading takes the colour of the provoking vertex OpenGL names all the
// same: a quad's last, a polygon's first.
void Decompose(FixedContext& c, GLenum mode, const Vertex* v, size_t n, bool quadsAcrossOneThree) {
  switch (mode) {
    case GL_QUADS:
      for (size_t i = 0; i + 3 < n; i += 4)
        EmitCut(c, v, i, quadsAcrossOneThree ? QuadAlongOneThree : QuadAlongZeroTwo, v[i + 3]);
      break;
    case GL_QUAD_STRIP:
      for (size_t i = 0; i + 3 < n; i += 2) EmitCut(c, v, i, QuadStripStep, v[i + 3]);
      break;
    case GL_TRIANGLE_FAN:
      for (size_t i = 1; i + 1 < n; ++i) Emit(c, v[0], v[i], v[i + 1], v[i + 1]);
      break;
    case GL_POLYGON:
      for (size_t i = 0; i + 2 < n; ++i) {
        const Corners t = PolygonStep(static_cast<int>(i));
        Emit(c, v[t.a], v[t.b], v[t.c], v[0]);
      }
      break;
  }
  c.batch.committed = c.batch.Vertices();
}

// Points, lines and triangles go into the batch as they come: nothing to cut.
bool WrittenStraight(GLenum mode) { return mode == GL_POINTS || mode == GL_LINES || mode == GL_TRIANGLES; }

// The vertices a primitive of this kind is made of, its last incomplete one left out.
size_t VerticesPerPrimitive(GLenum mode) {
  switch (mode) {
    case GL_LINES: return 2;
    case GL_TRIANGLES: return 3;
    default: return 1;
  }
}

// Under flat shading a line takes its last vertex's colour, a triangle its last vertex's
// colour and normal: given to the others when the last one is written.
void ShadeLikeTheLast(FixedContext& c) {
  Batch& b = c.batch;
  const size_t last = b.Vertices() - 1;
  const size_t written = last + 1 - b.committed;
  if (c.beginMode == GL_LINES && written % 2 == 0) ShadeLike(b, last - 1, last, false);
  if (c.beginMode == GL_TRIANGLES && written % 3 == 0) {
    ShadeLike(b, last - 2, last, true);
    ShadeLike(b, last - 1, last, true);
  }
}

// Ends a primitive written straight into the batch, an incomplete last one left out.
void EndWrittenPrimitive(FixedContext& c) {
  Batch& b = c.batch;
  const size_t written = b.Vertices() - b.committed;
  b.committed += written - written % VerticesPerPrimitive(c.beginMode);
  b.used = b.committed * static_cast<size_t>(b.layout.floats);
}

Vertex CurrentVertex(const FixedContext& c, float x, float y, float z) {
  Vertex v;
  v.pos[0] = x;
  v.pos[1] = y;
  v.pos[2] = z;
  std::copy(c.s.color, c.s.color + 4, v.color);
  std::copy(c.s.normal, c.s.normal + 3, v.normal);
  v.tex[0] = c.s.tex[0];
  v.tex[1] = c.s.tex[1];
  return v;
}

}  // namespace

void AddBitmapQuad(FixedContext& c, const Vertex corners[4]) {
  JoinBatch(c, GL_TRIANGLES, true);
  Decompose(c, GL_QUADS, corners, 4, c.callDepth > 0);
}

extern "C" {

void glBegin(GLenum mode) {
  FixedContext& c = Current();
  if (c.compiling) {
    c.recording.push_back({Op::Begin, mode, {}});
    return;
  }
  if (c.inBegin || !Drawable(mode)) {
    Unsupported("glBegin", mode);
    return;
  }
  JoinBatch(c, BatchModeOf(mode), false);
  c.inBegin = true;
  c.beginMode = mode;
  c.primitive.clear();
}

void glEnd(void) {
  FixedContext& c = Current();
  if (c.compiling) {
    c.recording.push_back({Op::End, 0, {}});
    return;
  }
  if (!c.inBegin) {
    Unsupported("glEnd", 0);
    return;
  }
  if (WrittenStraight(c.beginMode)) {
    EndWrittenPrimitive(c);
    c.quadRunOpen = false;
  } else {
    const bool quads = c.beginMode == GL_QUADS;
    const bool acrossOneThree = quads && QuadsAcrossOneThree(c);
    if (!quads) c.quadRunOpen = false;
    Decompose(c, c.beginMode, c.primitive.data(), c.primitive.size(), acrossOneThree);
  }
  c.inBegin = false;
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  FixedContext& c = Current();
  if (c.compiling) {
    c.recording.push_back({Op::Vertex, 0, {x, y, z, 1}});
    return;
  }
  if (!c.inBegin) return;
  if (!WrittenStraight(c.beginMode)) return c.primitive.push_back(CurrentVertex(c, x, y, z));
  WriteCurrentVertex(c, x, y, z);
  if (c.s.flat) ShadeLikeTheLast(c);
}

void glVertex2f(GLfloat x, GLfloat y) { glVertex3f(x, y, 0); }
void glVertex3fv(const GLfloat* v) { glVertex3f(v[0], v[1], v[2]); }

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  FixedContext& c = Current();
  if (c.compiling) {
    c.recording.push_back({Op::Color, 0, {red, green, blue, alpha}});
    return;
  }
  const bool changes = red != c.s.color[0] || green != c.s.color[1] || blue != c.s.color[2] || alpha != c.s.color[3];
  if (ColourEndsTheDraw(c, changes)) FlushBatch(c);
  if (c.inBegin && !c.colorPerVertex) {
    c.colorPerVertex = true;
    // Unlit, the vertices gathered so far in this draw took the one colour current then.
    if (!c.s.lighting) GiveVerticesColours(c);
  }
  c.s.color[0] = red;
  c.s.color[1] = green;
  c.s.color[2] = blue;
  c.s.color[3] = alpha;
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) { glColor4f(red, green, blue, 1); }
void glColor3fv(const GLfloat* v) { glColor4f(v[0], v[1], v[2], 1); }

void glNormal3fv(const GLfloat* v) {
  FixedContext& c = Current();
  if (c.compiling) {
    c.recording.push_back({Op::Normal, 0, {v[0], v[1], v[2], 0}});
    return;
  }
  std::copy(v, v + 3, c.s.normal);
}

void glTexCoord2f(GLfloat s, GLfloat t) {
  FixedContext& c = Current();
  if (c.compiling) {
    c.recording.push_back({Op::TexCoord, 0, {s, t, 0, 1}});
    return;
  }
  c.s.tex[0] = s;
  c.s.tex[1] = t;
}

void glTexCoord2fv(const GLfloat* v) { glTexCoord2f(v[0], v[1]); }

void glFinish(void) {
  FixedContext& c = Current();
  FlushBatch(c);
  es.Finish();
}

void glFlush(void) {
  FixedContext& c = Current();
  FlushBatch(c);
  es.Flush();
}

}  // extern "C"
