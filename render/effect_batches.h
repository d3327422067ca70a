#pragma once
// The effect batches: shadow, spot and light effects gathered per frame, the flat translucent
// polygon list, and the level's spot texture and reciprocal table.

struct RenderPoly;

// 1, or 0 when an allocation fails.
int AllocEffectBatches();
void FreeEffectBatches();

// Level start: the spot texture (1, or 0 when it cannot be loaded) and the reciprocal table;
// level end frees the table.
int LoadSpotTexture();
void BuildReciprocalTable();
void FreeReciprocalTable();

// Each frame: the batches emptied at the start of the world render, drawn after the main
// polygon list.
void ResetEffectBatches();
void DrawShadowBatch();
void DrawSpotBatch();
void DrawLightBatch();
// The flat translucent list the batches fill; emptied at the end of the frame's 3D scene.
RenderPoly* FlatPolyList();
bool FlatPolyListEmpty();
void ResetFlatPolyList();
