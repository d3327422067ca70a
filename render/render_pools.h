#pragma once
// The per-frame render pools: polygon records and vertex records, allocated once at start-up
// and reused every frame.

// Allocates the render pools; false when memory runs out.
bool AllocRenderPools();
// Frees the render pools; safe to call when they were never allocated.
void FreeRenderPools();
