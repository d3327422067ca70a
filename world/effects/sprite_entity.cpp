/*
 * Ties one sprite visual to an effect entity for the entity's whole life: both constructors point
 * the visual back at the entity, SetTransform copies the position into its matrix, and the
 * destructor deletes it.
 */
#include "world/effects/sprite_entity.h"

#include "render/visual_sprite.h"

SpriteEntity::SpriteEntity(SpriteVisual* visual) : EffectEntity(visual) {
  if (visual) visual->m_owner = this;
}

SpriteEntity::SpriteEntity(const SpriteEntity& prototype) : EffectEntity(prototype) {
  // The rendering core's services may not clone visuals; the entity clones its own.
  if (!m_visual && prototype.m_visual) m_visual = prototype.m_visual->Clone();
  if (SpriteVisual* v = Sprite()) v->m_owner = this;
}

SpriteEntity::~SpriteEntity() {
  delete m_visual;
  // Cleared because the base destructor still runs after this one.
  m_visual = nullptr;
}

// The unchecked cast relies on m_visual holding nothing but a SpriteVisual.
SpriteVisual* SpriteEntity::Sprite() const { return static_cast<SpriteVisual*>(m_visual); }

void SpriteEntity::SetTransform(bool resetRotation) {
  if (!m_visual) return;
  Matrix34& m = m_visual->m_matrix;
  if (resetRotation) {
    const Matrix34 identity = IdentityMatrix34();
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) m.m[r][c] = identity.m[r][c];
  }
  m.m[0][3] = m_position.x;
  m.m[1][3] = m_position.y;
  m.m[2][3] = m_position.z;
}
