#pragma once
// SpriteEffect: an effect entity that shows one sprite visual of its own (debris pieces and
// latent fires). The visual is owned; the copy of a prototype clones it; the sprite stands at
// the entity's position.

#include "world/effect_entity.h"

class SpriteVisual;

class SpriteEffect : public EffectEntity {
 public:
  // The prototype with a new sprite visual of the given polygon flags; its owner the entity.
  explicit SpriteEffect(uint32_t polyFlags = 0);
  SpriteEffect(const SpriteEffect& prototype);
  ~SpriteEffect() override;

  // The position into the visual's matrix (and an identity rotation with resetRotation).
  void SetTransform(bool resetRotation) override;

  SpriteVisual* Sprite() const;
};
