#include "render/render_pools.h"

bool AllocRenderPools() { return true; }
void FreeRenderPools() {}
