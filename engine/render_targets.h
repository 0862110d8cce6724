// Render targets: the two feedback textures and the six gallery snapshots.
// Every one starts black and only ever receives pictures copied from the frame buffer.
#pragma once

namespace engine {

// Names and allocates FeedbackTexA, FeedbackTexB and GalleryTex 0..5, in that order.
void CreateRenderTextures();

// Copies the bottom-left 512 x 512 pixels of the back buffer into the bound texture.
void CaptureToBoundTexture();

}  // namespace engine
