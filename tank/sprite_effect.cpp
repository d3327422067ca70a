#include "tank/sprite_effect.h"

#include "render/visual_sprite.h"

SpriteEffect::SpriteEffect(uint32_t polyFlags) : EffectEntity(new SpriteVisual) {
  Sprite()->m_owner = this;
  if (polyFlags) Sprite()->m_sprite.SetFlags(polyFlags);
}

SpriteEffect::SpriteEffect(const SpriteEffect& prototype) : EffectEntity(prototype) {
  // The world's render services may not clone visuals; the entity clones its own.
  if (!m_visual && prototype.m_visual) m_visual = prototype.m_visual->Clone();
  if (SpriteVisual* v = Sprite()) v->m_owner = this;
}

SpriteEffect::~SpriteEffect() {
  delete m_visual;
  m_visual = nullptr;
}

SpriteVisual* SpriteEffect::Sprite() const { return static_cast<SpriteVisual*>(m_visual); }

void SpriteEffect::SetTransform(bool resetRotation) {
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
