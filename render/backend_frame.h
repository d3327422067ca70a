#pragma once
// The renderer back-end operations of a level's life and of each frame (besides the loaders of
// render/backend.h and render/backend_effects.h). A build may leave an operation empty; those
// whose result the game reads then answer 1.

#include "render/backend.h"

struct RenderPoly;

// --- Level start and end ---------------------------------------------------------------------
// 1 when the texture tables exist (the level ignores the result).
int InitTextureManager();
void InitSpareBlitTexture();
int InitBlitTexture();
// The renderer palette from an 8-bit bitmap's colour table; 0 when it cannot be read.
int LoadBasePalette(const char* bmpPath);
// The base file's palette with the 16-colour rows 4, 13 and 14 of the level's file; 0 when the
// base file cannot be read.
int LoadPalette(const char* basePath, const char* levelPath);
// The particle, dynamic-light, flare and detail textures of the frame.
void LoadEffectTextures();
// 1 when the 3D display is open and drawing may begin.
int Open3DDisplay(int ignored);
// 1 when the sky of that name loaded.
int LoadSky(const char* skyName);
// A cleared frame on the screen and a clear back buffer.
void SwapAndClear();
// Every texture record of the level invalid afterwards.
void FreeTextureManager();
// Safe to call twice.
void FreeSky();
// The display layer owns the screen again. Returns 1.
int Close3DDisplay(int ignored);

// --- Each frame ------------------------------------------------------------------------------
// Both translucent lists empty (start of the world render).
void ResetSortedPolys();
// The frame start time, the back-end's bookkeeping, the clear and the sky.
void BeginFrame();
void Begin3DScene();
void End3DScene();
// A null list draws nothing.
void DrawTerrainPolyList(RenderPoly* list);
void DrawFlatPolyList(RenderPoly* list);
// The unsorted translucent list, then the depth-sorted one.
void FlushSortedPolys();
void DrawSunFlare();
// A filled rectangle at depth 0.5 in a palette colour.
void Draw2DBox(int x0, int y0, int x1, int y1, int colour);
// Presents the frame; the milliseconds since BeginFrame.
int EndFrame();
