// The batch being gathered: vertices written once, in the layout of the attributes its program
// reads, each naming its row of the batch's matrix table; and the draw that sends it to ES.
#pragma once

#include "fixedgl/context.h"

// Starts or continues the batch for vertices of this kind (GL_TRIANGLES, GL_LINES, GL_POINTS),
// choosing the layout and the matrix row its next vertices take.
void JoinBatch(FixedContext& c, GLenum batchMode, bool bitmap);

// One vertex with the current colour, normal and texture coordinates, at the end of the batch.
void WriteCurrentVertex(FixedContext& c, float x, float y, float z);

// One vertex of a primitive cut into triangles, its colour and normal taken from `shade`
// (itself, or the provoking vertex under flat shading).
void WriteVertex(FixedContext& c, const Vertex& v, const Vertex& shade);

// The vertex i of the batch, its floats in the batch's layout.
float* BatchVertex(Batch& b, size_t i);

// Copies the colour (and, with `normal`, the normal) of vertex `from` onto vertex `to`.
void ShadeLike(Batch& b, size_t to, size_t from, bool normal);

// The batch's vertices start carrying colours: those written so far take the one colour they
// all had, from a colour given inside glBegin on.
void GiveVerticesColours(FixedContext& c);

// Draws the first `vertices` vertices of the batch with the program and uniforms of the state
// they were gathered under (draw.cpp).
void DrawBatch(FixedContext& c, size_t vertices);
