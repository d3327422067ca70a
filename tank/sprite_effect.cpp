/*
 * Gives the entity its own new visual; zero flags change nothing on it.
 */
#include "tank/sprite_effect.h"

#include "render/visual_sprite.h"

SpriteEffect::SpriteEffect(uint32_t polyFlags) : SpriteEntity(new SpriteVisual) {
  if (polyFlags) Sprite()->m_sprite.SetFlags(polyFlags);
}
