// The shader programs that stand for the fixed pipeline: one variant per combination of the
// states a draw uses (lighting, texturing, coordinate generation, fog, points, bitmaps).
#pragma once

#include <cstdint>

#include "fixedgl/context.h"

// The states a variant is built for, one bit each; a variant's key is the sum of its bits.
// In a namespace of their own: names as plain as Normalize or Points would meet others.
namespace variant {
enum : uint32_t {
  Lit = 1u << 0,
  Positional = 1u << 1,
  ColorMaterial = 1u << 2,
  Normalize = 1u << 3,
  Textured = 1u << 4,
  Decal = 1u << 5,
  GenObject = 1u << 6,
  GenEye = 1u << 7,
  Fogged = 1u << 8,
  Points = 1u << 9,
  BitmapText = 1u << 10,
  CurrentColor = 1u << 11,
  MatrixArray = 1u << 12,
};
}  // namespace variant

// The variant the current state needs for a batch of this kind.
uint32_t ProgramKey(const FixedContext& c, GLenum batchMode, bool bitmap);

// The variant, compiled on first use; a null name when the driver refused it.
const Program& ProgramFor(FixedContext& c, uint32_t key);

// The attribute slots every variant binds.
enum Attribute : GLuint { PositionSlot = 0, ColorSlot = 1, NormalSlot = 2, TexSlot = 3, MatrixSlot = 4 };

// How many rows of matrices a batch's table may hold: as many as fit, with the other uniforms,
// in the 128 vertex uniform vectors every WebGL page is sure to have. A row takes 4 vectors for
// the product and 4 for the modelview, and 3 more for the normal matrix when lit; the other
// uniforms take at most 13.
int MatrixRoom(bool lit);
