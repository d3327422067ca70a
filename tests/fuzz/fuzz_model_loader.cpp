// The model file reader over untrusted bytes, with every output wanted: what it accepts is
// drawn from by a model instance and freed, what it refuses must leave nothing behind. The
// bytes stand for a model under a plain, a turreted and a building path (the kind of old
// files), with and without 3D textures.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/files/cln_archive.h"
#include "app/files/texture_images.h"
#include "render/loaded_textures.h"
#include "render/model.h"
#include "render/model_loader.h"
#include "render/model_node.h"
#include "render/submit_mesh.h"
#include "render/wreckage_models.h"
#include "tools/datakit/cln_writer.h"
#include "tools/datakit/model_textures.h"

namespace {

// An archive holding the fallback texture, so that unknown texture names load it.
std::vector<uint8_t>& FallbackArchive() {
  static std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> out;
    for (const datakit::ModelTextureSpec& t : datakit::ModelTextures()) {
      if (std::string(t.name) != "wreck.bmp") continue;
      std::string error;
      datakit::BuildArchive({{"bitmaps\\wreck.bmp", datakit::EncodeModelTexture(t), datakit::Packing::kStored}}, &out,
                            &error);
    }
    return out;
  }();
  return bytes;
}

void Mount() {
  static bool mounted = false;
  if (mounted) return;
  std::vector<uint8_t>& archive = FallbackArchive();
  if (FILE* f = fmemopen(archive.data(), archive.size(), "rb")) AttachClnArchive(f, 0);
  mounted = true;
}

}  // namespace

// The back-end's sorted list: nothing is drawn here.
void AddSortedPoly(RenderPoly*) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Mount();
  static const char* const kPaths[3] = {"models\\fuzz.bdm", "models\\TURRETED\\fuzz.bdm", "BUILDINGS\\fuzz.bdm"};
  gTextureImages = static_cast<int>((size / 3) & 1);
  if (gTextureImages) {
    // With 3D textures the back-end would load the fallback; it stands in as loaded already.
    static uint8_t record[4];
    ImageRecord image{64, 64, 64, record};
    AddModelTexture(image, "bitmaps\\wreck.bmp");
  }
  Model model;
  BinObjOutputs out;
  out.partCount = &model.m_partCount;
  out.parts = &model.m_parts;
  out.pointCount = &model.m_pointCount;
  out.pointPositions = &model.m_pointPositions;
  out.pointNames = &model.m_pointNames;
  out.radius = &model.m_radius;
  out.halfExtents = &model.m_halfExtents;
  out.shapeCount = &model.m_shapeCount;
  out.shapes = &model.m_shapes;
  out.wreckageCount = &model.m_wreckCount;
  out.wreckagePieces = &model.m_wreckPieces;
  if (LoadBinObjFromMemory(data, size, kPaths[size % 3], out)) {
    Model instance(model);
    if (ModelNode* root = instance.GetPart(0)) {
      root->StartAnim();
      root->SetAnimPhase(0.5f);
      Vector3 v;
      root->NearestVertex(Vector3{}, &v);
    }
  }
  FreeWreckageBanks();
  FreeModelTextureNames();
  ClearModelTextureNames();
  FreeModelBitmaps();
  gTextureImages = 0;
  return 0;
}
