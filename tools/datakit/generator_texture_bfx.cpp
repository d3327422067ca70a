// The Direct3D back-end's forms of the model textures: bitmaps\<name>.bfx beside the game
// (loose, so that the Glide back-end, which reads .bfx entries from the archives only, keeps
// its bitmaps), in the colours of the game palette. Opaque textures are NCC (format 1); those
// whose name holds "trans" or "Trans" carry an alpha from their brightness (format 9), as the
// Glide back-end makes theirs. Runs after the palettes.
#include <algorithm>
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
    const std::vector<uint8_t> indices = ModelTextureIndices(t);
    const bool trans = Translucent(t.name);
    ArgbPicture picture(kModelTextureSide, kModelTextureSide);
    for (std::size_t i = 0; i < indices.size(); ++i) {
      const int k = indices[i];
      const int b = palette[4 * k], g = palette[4 * k + 1], r = palette[4 * k + 2];
      // Index 254 is the transparent colour.
      const int alpha = !trans ? 255 : k == 254 ? 0 : std::min(255, (r * r + g * g + b * b) / 510);
      picture.texels[i] = Argb(alpha, r, g, b);
    }
    out.Add("loose", "bitmaps\\" + BfxName(t.name),
            EncodeBfxPicture(picture, trans ? GR_TEXFMT_AYIQ_8422 : GR_TEXFMT_YIQ_422, palette, 1));
  }
}

}  // namespace

}  // namespace datakit

DATAKIT_GENERATOR(texture_bfx, datakit::MakeTextureBfx);
