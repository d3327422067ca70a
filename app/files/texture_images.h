#pragma once
// 1 while loaded images are to become textures (set by the level loop for the 3D display):
// image loaders then keep rows top first and bitmap surfaces go to system memory.
extern int gTextureImages;
