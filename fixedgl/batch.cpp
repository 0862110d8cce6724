// Gathering the batch: its layout chosen from the states in force, each vertex written once at
// its end, the matrix table its vertices name, and what a flush keeps of an open primitive.
#include "fixedgl/batch.h"

#include <algorithm>
#include <cstring>

#include "fixedgl/programs.h"

namespace {

// The layout with its size in floats counted.
VertexLayout Counted(VertexLayout l) {
  l.floats = 3 + (l.color ? 4 : 0) + (l.normal ? 3 : 0) + (l.tex ? 2 : 0) + (l.matrix ? 1 : 0);
  return l;
}

// The attributes the batch's program will read: a colour when the vertices carry their own
// (or feed the colour material), a normal when lit, texture coordinates unless generated.
VertexLayout LayoutFor(const FixedContext& c, bool bitmap) {
  const FixedState& s = c.s;
  VertexLayout l;
  if (bitmap) {
    l.color = l.tex = true;
  } else {
    l.color = s.lighting ? s.colorMaterial : c.colorPerVertex;
    l.normal = s.lighting;
    l.tex = s.texture2d && !(s.genS && s.genT);
  }
  return Counted(l);
}

// Room for one more vertex at the batch's end; the store grows to the largest batch and stays.
float* Room(Batch& b) {
  const size_t n = static_cast<size_t>(b.layout.floats);
  if (b.used + n > b.floats.size()) b.floats.resize(std::max(b.floats.size() * 2, b.used + n));
  float* v = b.floats.data() + b.used;
  b.used += n;
  return v;
}

// Rewrites the batch's vertices in a wider layout, from the last to the first so that none is
// overwritten before it is read; a new colour takes `color`, a new matrix index row 0.
void Widen(Batch& b, VertexLayout wider, const float color[4]) {
  wider = Counted(wider);
  const VertexLayout old = b.layout;
  const size_t count = b.Vertices();
  b.floats.resize(std::max(b.floats.size(), count * static_cast<size_t>(wider.floats)));
  for (size_t i = count; i-- > 0;) {
    float v[16];
    std::copy_n(b.floats.data() + i * static_cast<size_t>(old.floats), old.floats, v);
    const float* from = v + 3;
    float* to = std::copy_n(v, 3, b.floats.data() + i * static_cast<size_t>(wider.floats));
    if (wider.color) to = std::copy_n(old.color ? from : color, 4, to);
    if (old.color) from += 4;
    if (wider.normal) to = std::copy_n(from, 3, to);
    if (old.normal) from += 3;
    if (wider.tex) to = std::copy_n(from, 2, to);
    if (old.tex) from += 2;
    if (wider.matrix) *to = old.matrix ? *from : 0;
  }
  b.used = count * static_cast<size_t>(wider.floats);
  b.layout = wider;
}

bool SameMatrices(const MatrixPair& a, const MatrixPair& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The row of the batch's table for the current matrices: one already there, or a new one; a
// full table is drawn first. The first row needs no index in the vertices; the second gives
// every vertex one.
void ChooseMatrices(FixedContext& c) {
  Batch& b = c.batch;
  if (!b.matrixMoved && b.matrixCount > 0) return;
  b.matrixMoved = false;
  const MatrixPair now{c.modelview.Top(), c.projection.Top()};
  for (int i = 0; i < b.matrixCount; ++i)
    if (SameMatrices(b.matrices[i], now)) {
      b.matrixIndex = i;
      return;
    }
  if (b.used > 0 && b.matrixCount == MatrixRoom(b.layout.normal)) FlushBatch(c);
  if (b.used == 0) b.matrixCount = 0;
  if (b.matrixCount == 1 && !b.layout.matrix) {
    VertexLayout wider = b.layout;
    wider.matrix = true;
    Widen(b, wider, b.color);
  }
  b.matrices[b.matrixCount] = now;
  b.matrixIndex = b.matrixCount++;
}

}  // namespace

void JoinBatch(FixedContext& c, GLenum batchMode, bool bitmap) {
  Batch& b = c.batch;
  if (b.committed > 0 && (c.batchMode != batchMode || c.batchBitmap != bitmap)) {
    // Another kind of primitive changes no state: the vertices keep their colours.
    const bool colorPerVertex = c.colorPerVertex;
    FlushBatch(c);
    c.colorPerVertex = colorPerVertex;
  }
  // Choosing the row may draw a full table first; the layout is chosen for what follows.
  if (!bitmap) ChooseMatrices(c);
  if (b.used == 0) {
    b.layout = LayoutFor(c, bitmap);
    std::copy_n(c.s.color, 4, b.color);
  }
  c.batchMode = batchMode;
  c.batchBitmap = bitmap;
}

namespace {

// One vertex at the batch's end, each attribute the layout carries from its source.
void WriteAttributes(Batch& b, const float* pos, const float* color, const float* normal, const float* tex) {
  const VertexLayout& l = b.layout;
  float* v = std::copy_n(pos, 3, Room(b));
  if (l.color) v = std::copy_n(color, 4, v);
  if (l.normal) v = std::copy_n(normal, 3, v);
  if (l.tex) v = std::copy_n(tex, 2, v);
  if (l.matrix) *v = static_cast<float>(b.matrixIndex);
}

}  // namespace

void WriteCurrentVertex(FixedContext& c, float x, float y, float z) {
  const float pos[3] = {x, y, z};
  WriteAttributes(c.batch, pos, c.s.color, c.s.normal, c.s.tex);
}

void WriteVertex(FixedContext& c, const Vertex& vertex, const Vertex& shade) {
  WriteAttributes(c.batch, vertex.pos, shade.color, shade.normal, vertex.tex);
}

float* BatchVertex(Batch& b, size_t i) { return b.floats.data() + i * static_cast<size_t>(b.layout.floats); }

void ShadeLike(Batch& b, size_t to, size_t from, bool normal) {
  const VertexLayout& l = b.layout;
  float* source = BatchVertex(b, from) + 3;
  float* target = BatchVertex(b, to) + 3;
  if (l.color) {
    std::copy_n(source, 4, target);
    source += 4;
    target += 4;
  }
  if (l.normal && normal) std::copy_n(source, 3, target);
}

void GiveVerticesColours(FixedContext& c) {
  Batch& b = c.batch;
  if (b.layout.color) return;
  VertexLayout wider = b.layout;
  wider.color = true;
  Widen(b, wider, b.color);
}

void FlushBatch(FixedContext& c) {
  Batch& b = c.batch;
  if (b.committed > 0 && HaveCurrent()) DrawBatch(c, b.committed);
  // The vertices of a primitive still open (a colour given inside glBegin drew what came
  // before it) move to the front: they begin the next draw, with the same kind, layout and
  // matrix table.
  const size_t drawn = b.committed * static_cast<size_t>(b.layout.floats);
  std::copy(b.floats.begin() + static_cast<std::ptrdiff_t>(drawn),
            b.floats.begin() + static_cast<std::ptrdiff_t>(b.used), b.floats.begin());
  b.used -= drawn;
  b.committed = 0;
  b.drawStart = 0;
  if (b.used == 0 && !c.inBegin) {
    b.matrixCount = 0;
    c.batchMode = 0;
    c.batchBitmap = false;
  }
  // What is gathered next is another draw: a run of quads of its own, and vertices that take
  // the current colour until one is given inside glBegin.
  c.quadRunOpen = false;
  c.colorPerVertex = false;
}
