#pragma once
// The effect batches: shadow, spot and light effects gathered per frame.

// 1, or 0 when an allocation fails.
int AllocEffectBatches();
void FreeEffectBatches();
