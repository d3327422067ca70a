#pragma once
// The effect batches: the flat translucent polygon list and three batches of ready-projected
// screen polygons (shadow, spot and light) that lie on the ground and other surfaces as
// blended overlays, with their storage, their per-frame reset, the level's spot texture and a
// reciprocal table. The batches are drawn through the 3D device once per frame between the
// flat list and the depth-sorted translucent polygons. In the Glide build nothing fills them:
// they are reset and drawn every frame and stay empty.

#include <cstdint>

struct RenderPoly;
struct TexRecord;

// A corner of a batch polygon: screen x, y and 1/w.
struct BatchVertex {
  float x = 0.0f, y = 0.0f, oow = 0.0f;
};

// A batch polygon as the draw routines read it: its corners and two values per corner (the
// spot's texture coordinates; the light's two intensities).
struct BatchPolygon {
  int32_t vertexCount = 0;
  BatchVertex** vertices = nullptr;
  int32_t word = 0;
  BatchPolygon* next = nullptr;
  float* values = nullptr;
};

enum class EffectBatch { kShadow,
                         kSpot,
                         kLight };

// The four buffers of the batches (made once at game start); 1, or 0 when an allocation
// fails (the buffers made before stay).
int AllocEffectBatches();
// Frees the four buffers and forgets the spot texture.
int FreeEffectBatches();

// Level start: the spot texture "data\spot3dfx.bmp" (1, or 0 when it does not load).
int LoadSpotTexture();
TexRecord* SpotTexture();
// Level start and end: the table of 1024 reciprocals (entry 0 = 0, entry i = 65536 / i).
int BuildReciprocalTable();
int FreeReciprocalTable();
// Entry i of the reciprocal table (0 outside it or without the table).
int32_t ReciprocalTableEntry(int i);

// Start of every world render: the cursors back to the buffer starts, the three batches
// empty.
void ResetEffectBatches();
// A polygon of count corners at the front of a batch, from the buffers; null when they are
// full. The caller fills its corners and values.
BatchPolygon* AddBatchPolygon(EffectBatch batch, int count);
BatchPolygon* EffectBatchHead(EffectBatch batch);

// Each frame, in this order, after the flat list.
void DrawShadowBatch();
void DrawSpotBatch();
void DrawLightBatch();

// The flat translucent polygon list; emptied at the end of the frame's 3D scene, after it was
// drawn.
RenderPoly* FlatPolyList();
bool FlatPolyListEmpty();
int FlatPolyCount();
void AddFlatPoly(RenderPoly* poly);
void ResetFlatPolyList();
