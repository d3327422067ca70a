#pragma once
// The level's fixed effect textures (LoadEffectTextures): the particle texture of the light
// points, up to 12 dynamic-light layer textures, the flare texture and, with two texture
// units, the detail texture. Each may be missing; whatever needs a missing one is skipped.

struct TexRecord;

constexpr int kMaxDlightTextures = 12;

TexRecord* ParticleTexture();
TexRecord* FlareTexture();
TexRecord* DetailTexture();
// Layer texture index 0 to 11; null when it did not load.
TexRecord* DlightTexture(int index);
int DlightTextureCount();
// Every effect texture forgotten (the texture manager frees the records).
void ForgetEffectTextures();
