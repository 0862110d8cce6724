// Where the layer follows its reference driver, Mesa 22.3.6's llvmpipe (the renderer the approved
// pictures were made on), in what the OpenGL standard leaves open. Each rule names its test.
//
// Everything else in the layer is the standard's: lighting, fog, texture environments and
// coordinate generation from its formulas, flat shading from its provoking vertices, points of
// the rounded size. The rules here are the reference's own choices that the pictures show:
// which diagonal cuts a quad, where a draw ends, how a colour is read, how the matrix products
// are grouped, which list names come next, where a bitmap lands. GLU's matrices and quadrics
// follow the GLU the reference ships with (libGLU 9.0.2) in glu.cpp.
#pragma once

#include "fixedgl/context.h"
#include "fixedgl/matrix.h"

// ---- Cutting primitives into triangles

// The corners of one triangle, as indices into the primitive's vertices.
struct Corners {
  int a, b, c;
};

// The triangles of a quad cut along the diagonal from corner 0 to 2 or from 1 to 3, and of
// each step of a quad strip from its first corner, with their corners in the reference's
// order: the diagonal sets how colours and texture coordinates run across the face. Pinned by
// LayerScene.QuadsSplitAlongTheDiagonalTheirDrawTakes and
// LayerScene.StripsAndPolygonsAreCutAsTheReferenceCutsThem.
constexpr Corners QuadAlongZeroTwo[2] = {{0, 1, 2}, {0, 2, 3}};
constexpr Corners QuadAlongOneThree[2] = {{0, 1, 3}, {1, 2, 3}};
constexpr Corners QuadStripStep[2] = {{2, 0, 3}, {0, 1, 3}};

// Triangle i of a polygon: corners i + 1, i + 2 and 0, the first corner last.
// Pinned by LayerScene.StripsAndPolygonsAreCutAsTheReferenceCutsThem.
constexpr Corners PolygonStep(int i) { return {i + 1, i + 2, 0}; }

// Which diagonal the quads of this glEnd are cut along (true: 1 to 3), moving the quads
// gathered before them in the same draw to the other diagonal when this one decides it.
// A list's quads become triangles when the reference compiles the list: always 1 to 3.
// Immediate quads reach its primitive stage as quads, every quad since the last other
// primitive in one draw; that draw goes through the clipper, which cuts 1 to 3, when any
// corner of it lies outside the clip volume, and straight to the rasteriser, which cuts 0 to 2,
// when none does. Pinned by LayerScene.QuadsSplitAlongTheDiagonalTheirDrawTakes.
bool QuadsAcrossOneThree(FixedContext& c);

// ---- Where the reference ends a draw

// Whether a colour given now ends the draw gathered so far. The reference draws what it
// gathered before a colour changes under it, when the vertices do not carry their own; a
// colour given inside glBegin makes them carry one from then on, after what was gathered is
// drawn with its constant. Pinned by LayerScene.FeedbackLoopMatchesThePipelineExactly (two
// tints one after the other, each quad keeping its own).
bool ColourEndsTheDraw(const FixedContext& c, bool colourChanges);

// A matrix call (all but glPushMatrix) ends the reference's draw: the quads after it make a run
// of their own, and its vertices take the current colour until one is given inside glBegin.
// The layer's batch goes on past it where the two draws can share a program, each vertex
// naming its matrices. Pinned by Shapes/BatchedShapes.DrawAsADrawForEachShape (quads past the
// edge after quads inside, under other matrices; colours given inside glBegin, then not).
void MatrixCallEndsTheDraw(FixedContext& c);

// Around a list called from immediate mode. The reference draws what immediate mode gathered
// before a list runs, so quads after the list make a run of their own; and the list draws with
// a vertex format of its own, so colours carried by the vertices gathered before it, or by its
// own, do not reach past it. Pinned by LayerScene.QuadsSplitAlongTheDiagonalTheirDrawTakes
// (an immediate quad after a list's).
void BeforeListRuns(FixedContext& c);
void AfterListRan(FixedContext& c);

// ---- Colours

// Whether the draw reads its colour as a constant rather than from its vertices: the reference
// reads a colour that no vertex carries as one, where an interpolated one can come out a last
// bit off and round the other way. Pinned by LayerScene.FeedbackLoopMatchesThePipelineExactly.
bool ColourIsConstant(const FixedContext& c);

// Lines put before each program's stages, defining what the programs take from the reference:
// TEXEL_PRECISION, the sampler's precision: a sampler is lowp unless declared otherwise, and
// llvmpipe then hands texels back in half floats, so a tinted texel would round to the unit
// below the reference's (LayerScene.FeedbackLoopMatchesThePipelineExactly);
// NUDGE_POINT(position): a point that is not smoothed lights the pixels its corner rounds down
// to, where a sprite covers the pixel centres inside it, its lower edge included; one step of
// the rasteriser's sub-pixel grid up and right puts a point on a pixel edge where the
// reference puts it (LayerScene.CopiesBlendsPointsLinesScissorAndMasks).
extern const char* const ReferenceVertexLines;
extern const char* const ReferenceFragmentLines;

// ---- Matrix arithmetic, in float, grouped as the reference groups it
// A last bit of difference moves texture coordinates enough to change a filtered texel, which a
// picture drawn from the last one carries on and grows. Pinned by
// LayerScene.FeedbackLoopMatchesThePipelineExactly and LayerScene.MatrixStacksNestAndRestore.

Mat4 Multiply(const Mat4& a, const Mat4& b);  // a * b, each element summed in column order

// A rotation about one axis is written out exactly (no rounding of a normalised axis); any
// other axis goes through the general formula. The sine and cosine are taken in float of the
// angle rounded to float.
Mat4 Rotation(float degrees, float x, float y, float z);

// m * T and m * S in place: the last column alone changes for a translation, each of the first
// three columns is scaled for a scaling.
void TranslateInPlace(Mat4& m, float x, float y, float z);
void ScaleInPlace(Mat4& m, float x, float y, float z);

// ---- Names and pixels

// The first of range new list names: above every name handed out or compiled so far, deleted
// or not. Pinned by LayerScene.ListsRecordOnceAndReplayWithTheColourAndMatrixOfTheCall in
// the layer build (a later Mesa hands deleted names out again).
GLuint NextListNames(FixedContext& c, GLsizei range);

// The window coordinate of a bitmap's first column or row: the raster position less the
// bitmap's origin, a hair above, rounded down. Pinned by LayerScene.BitmapTextLandsAtTheRasterPosition.
float BitmapCorner(float rasterPosition, float origin);
