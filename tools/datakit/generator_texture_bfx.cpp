// The Direct3D back-end's forms of the model textures: bitmaps\<name>.bfx beside the game
// (loose, so that the Glide back-end, which reads .bfx entries from the archives only, keeps
// its bitmaps), in the colours of the game palette. Opaque textures are NCC (format 1); those
// whose name holds "trans" or "Trans" carry an alpha from their brightness (format 9), as the
// Glide back-end makes theirs. Runs after the palettes.
#include <string>
#include <vector>

#include "platform/glide/glide.h"
#include "tools/datakit/generator.h"
#include "tools/datakit/glide_textures.h"
#include "tools/datakit/model_textures.h"

namespace datakit {

namespace {

bool Translucent(const std::string& name) {
  return name.find("trans") != std::string::npos || name.find("Trans") != std::string::npos;
}

std::string BfxName(const std::string& bmp) { return bmp.substr(0, bmp.size() - 3) + "bfx"; }

void MakeTextureBfx(KitOutput& out) {
  const std::vector<uint8_t> palette = GamePaletteTable(out);
  for (const ModelTextureSpec& t : ModelTextures()) {
    const bool trans = Translucent(t.name);
    const ArgbPicture picture = PalettePicture(ModelTextureIndices(t), kModelTextureSide, kModelTextureSide, palette,
                                               trans ? IndexAlpha::kBrightness : IndexAlpha::kOpaque);
    out.Add("loose", "bitmaps\\" + BfxName(t.name),
            EncodeBfxPicture(picture, trans ? GR_TEXFMT_AYIQ_8422 : GR_TEXFMT_YIQ_422, palette, 1));
  }
}

}  // namespace

}  // namespace datakit

DATAKIT_GENERATOR(texture_bfx, datakit::MakeTextureBfx);
