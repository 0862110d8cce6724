// Display lists of the only non-trivial geometry: a cube and a frame of twelve bars around it.
// Compiled once at start-up under the fixed names of defs.h.
#pragma once

// Compiles ListCube: a cube from -1 to 1 whose normals point inwards.
void BuildCubeList();

// Compiles ListBar, ListBarQuad and ListFrame, in that order, since each calls the one before.
void BuildFrameLists();
