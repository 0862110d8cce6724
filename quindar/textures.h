// The seven textures, made during the loading frames: noise around base colours from the
// program's one generator, stripes, and a capture of two prompt lines for the monitor.
#pragma once
#include <GL/gl.h>

#include <cstdint>

namespace quindar {

extern GLuint CorridorTexture;    // 256 x 256 dark teal noise: the corridor segments
extern GLuint ScreenTexture;      // 256 x 256 capture of the prompt lines: the monitor
extern GLuint ShadowTexture;      // 4 x 4 grey: office shadows and the street's road
extern GLuint FloorTexture;       // 256 x 256 light yellow-green noise: the office floor
extern GLuint WindowWallTexture;  // 256 x 256 yellow frame around a black window
extern GLuint WallTexture;        // 256 x 256 light yellow noise: the other walls, ceiling
extern GLuint StripeTexture;      // 128 x 128 one-texel grey stripes: the tower blocks

// Forgets the names of a previous run, whose context has gone.
void ResetTextureNames();

// Loading frame 1: the corridor's texture only.
void BuildCorridorTexture();

// Loading frame 2: screen, shadow, floor, window wall, wall and stripes, in this order,
// which is also the order they draw their noise in.
void BuildTextures();

void BuildScreenTexture();
void BuildShadowTexture();
void BuildFloorTexture();
void BuildWindowWallTexture();
void BuildWallTexture();
void BuildStripeTexture();

// The window in the window wall: black texels from 64 to 192 in both directions.
constexpr int WindowFirstTexel = 64;
constexpr int WindowLastTexel = 192;

}  // namespace quindar
