#pragma once
// The object polygon block buckets of the software builds. The world is drawn without sorting
// objects by depth: each object's screen polygons are hung on the terrain blocks under its
// bounding square, and the terrain walk, which emits blocks far to near, splices them in right
// behind the terrain of the first of those blocks it takes. The same call collects the blocks
// whose terrain may stand between the camera and the object (the depth-write block set); the
// walk gives their terrain the depth-write flag.
//
// A block is 2048 × 2048 world units; column = x / 2048, row = z / 2048, and every key is taken
// modulo 64, so the grid wraps at the world edge.

#include <cstdint>

#include "app/core/orientation.h"
#include "render/render_poly.h"

constexpr int kBlockPolyRecords = 1000;
constexpr int kDepthWriteEntries = 500;

// Sets the walk-by-rows flag (gViewAxisFlag) from the camera yaw, reduced to one turn first:
// 0 when 256 < yaw < 768 or 1280 < yaw < 1792, else 1.
void SetWalkAxisFlag(int yaw);

// Empties every bucket and the depth-write set and rewinds both pools.
void ResetBlockPolys();

// Adds the object's blocks to the depth-write set (with the camera at the eye of
// gCameraToWorld, block heights from gTerrainBlockMax and the region following gViewAxisFlag),
// then hangs the list on every block its square covers. A frame holds at most
// kBlockPolyRecords hangings: past them "Too much stuff\n" goes to DebugPrintf and the rest of
// the column is skipped.
void AttachPolysToBlocks(const Vector3& centre, float radius, RenderPoly* head, RenderPoly* tail);

// The joined lists of every object hung on the block (the later-attached first), each object
// then removed from all its blocks; head and tail null when none.
void TakeBlockPolys(RenderPoly** head, RenderPoly** tail, int column, int row);

// 1 when the block, as given (not reduced), is in the depth-write set.
int IsDepthWriteBlock(int column, int row);
// Adds the block unless it is there; additions past kDepthWriteEntries are ignored.
void AddDepthWriteBlock(int column, int row);
