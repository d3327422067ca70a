/*
 * Loads the level's effect textures into file-level pointers and hands them out through accessors,
 * which give null for a texture that is not loaded.
 */
#include "render/glide/effect_textures.h"

#include <cstdio>

#include "render/backend.h"

namespace {

TexRecord* gParticle = nullptr;
TexRecord* gFlare = nullptr;
TexRecord* gDetail = nullptr;
TexRecord* gDlights[kMaxDlightTextures] = {};
int gDlightCount = 0;

}  // namespace

void LoadEffectTextures() {
  // Old pointers are cleared first, because the loop can stop early and the detail texture is
  // loaded only with two units.
  ForgetEffectTextures();
  gParticle = LoadTexture("bitmaps\\particle.3df");
  for (int i = 0; i < kMaxDlightTextures; ++i) {
    char path[32];
    std::snprintf(path, sizeof path, "bitmaps\\dlight%02d.3df", i);
    gDlights[i] = LoadTexture(path);
    // The first missing number ends the series, so there are no gaps: without dlight03 the count
    // is 3.
    if (!gDlights[i]) break;
    gDlightCount = i + 1;
  }
  gFlare = LoadTexture("bitmaps\\flare.3df");
  if (gTwoTmus) gDetail = LoadTexture("bitmaps\\detail.3df");
}

void ForgetEffectTextures() {
  gParticle = gFlare = gDetail = nullptr;
  for (TexRecord*& t : gDlights) t = nullptr;
  gDlightCount = 0;
}

TexRecord* ParticleTexture() { return gParticle; }
TexRecord* FlareTexture() { return gFlare; }
TexRecord* DetailTexture() { return gDetail; }
TexRecord* DlightTexture(int index) { return index >= 0 && index < gDlightCount ? gDlights[index] : nullptr; }
int DlightTextureCount() { return gDlightCount; }

void InitHudTexture() {}
