#pragma once
// SpriteEffect: the sprite entity of the battlefield effects (debris pieces and latent fires),
// made with a new sprite visual of the given polygon flags.

#include <cstdint>

#include "world/effects/sprite_entity.h"

class SpriteEffect : public SpriteEntity {
 public:
  // The prototype with a new sprite visual of the given polygon flags; its owner the entity.
  explicit SpriteEffect(uint32_t polyFlags = 0);
  SpriteEffect(const SpriteEffect& prototype) = default;
};
