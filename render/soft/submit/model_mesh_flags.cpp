// The model drawer's mesh flags in the software builds: affine texturing with depth test and
// write, and depth fog for a model that reaches beyond the fog start. The colour table that goes
// along is the owner's four-byte team colour record, not a 256-entry remap table, so the remap
// flag is not set (the scan converter would read 256 entries through it).

#include "render/soft/palette_tables.h"
#include "render/submit_mesh.h"

uint32_t ModelMeshFlags(uint8_t /*drawFlags*/, uint32_t /*tint*/, bool /*withColourTable*/, float depth,
                        float radius) {
  uint32_t flags = kPolyTextured | kPolyDepthWrite | kSoftDepthTest;
  if (depth + radius > float(gFogStartDepth)) flags |= kSoftFog | kPolyMeshFogged;
  return flags;
}
