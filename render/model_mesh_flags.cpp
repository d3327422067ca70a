// The model drawer's mesh flags in the builds with the generic polygon pipeline, alone in this
// file so that a build may link a form of its own in its place.

#include "render/submit_mesh.h"
#include "render/visual.h"

uint32_t ModelMeshFlags(uint8_t drawFlags, uint32_t tint, bool withColourTable, float /*depth*/,
                        float /*radius*/) {
  const uint32_t base = (drawFlags & kDrawUnlit) ? kPolyUnlit : kPolyDepthWrite;
  uint32_t flags = base | kPolyTextured | kPolyPerspective | kPolyPassThrough;
  if (withColourTable) flags |= kPolyTeamColour | (tint << kPolyTeamColourShift);
  return flags;
}
