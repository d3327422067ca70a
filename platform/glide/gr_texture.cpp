// Texture memory: addresses, sizes, downloads and tables.

#include "platform/glide/device.h"
#include "platform/glide/recorder.h"
#include "platform/glide/texture_formats.h"

using glide::CallScope;
using glide::Dev;

namespace {

// Manages the memory of the texture units: reports its range, works out how many bytes a texture
// needs, and writes textures and lookup tables into it. Unit gives null for a unit the selected
// board does not have, and the calls that use it then return 0 or do nothing. A write that changes
// texels or tables must also reach the job cache, since prepared jobs hold decoded textures.
glide::TextureUnit* Unit(GrChipID_t tmu) {
  if (tmu < 0 || tmu >= GLIDE_NUM_TMU || tmu >= Dev().tmuCount) return nullptr;
  return &Dev().tmu[tmu];
}

}  // namespace

uint32_t grTexMinAddress(GrChipID_t tmu) {
  CallScope scope("grTexMinAddress", tmu);
  return 0;
}

uint32_t grTexMaxAddress(GrChipID_t tmu) {
  CallScope scope("grTexMaxAddress", tmu);
  glide::TextureUnit* unit = Unit(tmu);
  return unit ? unit->Size() : 0;
}

// Counts the even and the odd mipmap levels together, while grTexTextureMemRequired takes the
// choice from evenOdd. Returns 0 when ComputeLayout rejects the arguments.
uint32_t grTexCalcMemRequired(GrLOD_t smallLod, GrLOD_t largeLod, GrAspectRatio_t aspect,
                              GrTextureFormat_t format) {
  glide::TexLayout layout;
  if (!glide::ComputeLayout(smallLod, largeLod, aspect, format, GR_MIPMAPLEVELMASK_BOTH, &layout)) return 0;
  return layout.total;
}

uint32_t grTexTextureMemRequired(int evenOdd, const GrTexInfo* info) {
  glide::TexLayout layout;
  if (!info || !glide::ComputeLayout(info->smallLod, info->largeLod, info->aspectRatio, info->format, evenOdd,
                                     &layout))
    return 0;
  return layout.total;
}

void grTexDownloadMipMap(GrChipID_t tmu, uint32_t startAddress, int evenOdd, const GrTexInfo* info) {
  CallScope scope("grTexDownloadMipMap", tmu, startAddress, evenOdd);
  scope.AddTexInfo(info);
  glide::TextureUnit* unit = Unit(tmu);
  if (!unit || !info) return;
  // Queued triangles keep the decoded texels they were given; the prepared jobs whose sources
  // the bytes change take their texels again.
  uint32_t bytes = 0;
  // An unchanged download leaves the prepared jobs alone, so repeating one does not make them take
  // their textures again.
  switch (unit->Download(startAddress, evenOdd, *info, &bytes)) {
    case glide::TextureUnit::Written::kRefused: ++Dev().stats.downloadsRefused; break;
    case glide::TextureUnit::Written::kUnchanged: break;
    case glide::TextureUnit::Written::kChanged: glide::InvalidateJobsOver(tmu, startAddress, bytes); break;
  }
}

void grTexDownloadTable(GrChipID_t tmu, int type, const void* data) {
  CallScope scope("grTexDownloadTable", tmu, type);
  glide::TextureUnit* unit = Unit(tmu);
  if (!unit || !data) return;
  // A table has no address range to match jobs against, so the whole cache is dropped.
  glide::InvalidateJobCache();
  if (type == GR_TEXTABLE_PALETTE)
    unit->SetPalette(static_cast<const GuTexPalette*>(data)->data);
  else if (type == GR_TEXTABLE_NCC0 || type == GR_TEXTABLE_NCC1)
    unit->SetNccTable(type, *static_cast<const GuNccTable*>(data));
}
