#pragma once
// The demo model textures (bitmaps\<name> in xgame.cln).

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

// clang-format off
enum class ModelTexturePattern {
  kCamo, kSand, kTread, kMetal, kRust, kConcrete, kBrick, kRoof, kWood, kLeaves, kGlass, kField,
  kHazard, kCloth, kSkin, kFlash, kWreck, kPowerup,
};
// clang-format on

struct ModelTextureSpec {
  const char* name;
  ModelTexturePattern pattern;
  int seed;  // for the power-ups the base of their colour row
};

const std::vector<ModelTextureSpec>& ModelTextures();
// The 64 x 64 palette indices of a texture, rows top first.
constexpr int kModelTextureSide = 64;
std::vector<uint8_t> ModelTextureIndices(const ModelTextureSpec& blueprint);
// The 64 x 64 8-bit bitmap of a texture.
std::vector<uint8_t> EncodeModelTexture(const ModelTextureSpec& blueprint);

}  // namespace datakit
