#pragma once
// Glow masks of the software builds' glowing sprite sequences: per frame a hemisphere of
// depth offsets (the scan converter pulls the sprite's depth nearer by 4 x the mask's value, so
// a glow shows over what stands just in front of it). One list per level of distinct masks,
// shared by every sequence that asks for the same four values.

#include <cstdint>

#include "render/texture_handle.h"

// A new mask of length x rows bytes (row after row) or null: radius r = diameter >> 1, value
// floor(sqrt(r^2 - q) x min(brightness, 1020) / r / 4) within r of the centre, 0 outside (all
// 0 for a radius of 0).
uint8_t* MakeGlowMask(int32_t length, int32_t rows, int32_t diameter, float brightness);
// The texture record (width length, height rows) of the mask with exactly these values, made
// and put at the head of the list when there is none; null when it cannot be made.
TextureHandle* GetGlowMask(int32_t length, int32_t rows, int32_t diameter, float brightness);
// Forgets the list (the level start); frees every mask and empties it (the level end).
void ClearGlowMaskCache();
void FreeGlowMaskCache();
// Masks in the list.
int GlowMaskCount();

// The frame widths of a ".zmw" file: count decimal integers separated by white space, in a new
// MemAlloc array; null (with a diagnostic for a short file) when there are fewer.
int32_t* ReadZmwWidthFile(const char* path, int count);
