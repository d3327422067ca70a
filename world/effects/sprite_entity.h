#pragma once
// SpriteEntity: an effect entity that owns one sprite visual standing at its position (the
// smoke puffs, debris pieces and latent fires). The copy of a prototype clones the visual, the
// visual's owner is the entity, and the entity deletes it.

#include "world/effect_entity.h"

class SpriteVisual;

class SpriteEntity : public EffectEntity {
 public:
  // Takes the visual (null for none); its owner becomes the entity.
  explicit SpriteEntity(SpriteVisual* visual);
  SpriteEntity(const SpriteEntity& prototype);
  ~SpriteEntity() override;

  // The position into the visual's matrix (and an identity rotation with resetRotation).
  void SetTransform(bool resetRotation) override;

  SpriteVisual* Sprite() const;
};
