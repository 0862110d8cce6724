// Display lists of the only non-trivial geometry: a cube and a frame of twelve bars around it.
// Compiled once at start-up under the fixed names of state.h.
#pragma once

namespace engine {

// Compiles ListCube: a cube from -1 to 1 whose normals point inwards.
void BuildCubeList();

// Compiles ListBar, ListBarQuad and ListFrame, in that order, since each calls the one before.
void BuildFrameLists();

}  // namespace engine
