/*
 * Plays a sequence as one sprite in the world. Draw turns the ticks since the start and, for
 * sequences with several directions, the viewing angle into a frame, which PickFrame puts into the
 * sprite before it is drawn at the matrix's translation. Without a sequence nothing is drawn.
 */
#include "render/visual_sprite.h"

#include "app/core/lookup_tables.h"
#include "render/camera.h"
#include "render/sim_ticks.h"
#include "render/sprite_sequence.h"
#include "render/grid_entry.h"

SpriteVisual::SpriteVisual() {
  m_sprite.LinkPolygon();
  m_sprite.InitFlags();
}

SpriteVisual::~SpriteVisual() { m_sequence = nullptr; }

SpriteVisual* SpriteVisual::Clone() const {
  auto* copy = new SpriteVisual;
  const RenderPoly& poly = m_sprite.poly;
  // The polygon's attributes are copied one by one because the new sprite's polygon is already
  // linked to its own corners and texture, and has to stay so.
  copy->m_sprite.SetFlags(poly.flags, poly.constant, poly.colourTable, poly.shadeTable);
  copy->m_drawFlags = m_drawFlags;
  copy->m_owner = m_owner;
  return copy;
}

void SpriteVisual::SetSequence(Sequence* sequence) {
  m_sequence = sequence;
  // A null sequence leaves the old size and rate in place; Draw returns early until another is
  // set.
  if (!sequence) return;
  m_sprite.SetSize(static_cast<int16_t>(sequence->m_width), static_cast<int16_t>(sequence->m_height),
                   sequence->m_size);
  m_rate = sequence->m_rate;
}

void SpriteVisual::SetSequenceScaled(Sequence* sequence, float scale, int32_t length) {
  m_sequence = sequence;
  if (!sequence) return;
  m_sprite.SetSize(static_cast<int16_t>(sequence->m_width), static_cast<int16_t>(sequence->m_height), scale);
  // 12 frames over a length of 24 ticks play at 0.5 frames per tick.
  m_rate = length != 0 ? static_cast<float>(sequence->m_frameCount) / static_cast<float>(length) : sequence->m_rate;
}

void SpriteVisual::Restart() { m_startTick = gGameTick; }

void SpriteVisual::Draw() {
  if (!m_sequence) return;
  const Vector3 position{m_matrix.m[0][3], m_matrix.m[1][3], m_matrix.m[2][3]};
  int angle = 0;
  if (m_sequence->m_directionCount > 1 && m_owner) {
    const Vector3 eye = gCurrentCamera ? gCurrentCamera->m_position : Vector3{};
    // The arctangent gives the heading from the eye to the sprite; adding 1024, half a turn,
    // reverses it, and subtracting the yaw makes it relative to the owner.
    angle = TableAtan2(position.x - eye.x, position.z - eye.z) + 1024 - m_owner->GetYaw();
  }
  // One tick after Restart the elapsed time is 0.
  const uint32_t elapsed = static_cast<uint32_t>(gGameTick - m_startTick - 1);
  if (!m_sequence->PickFrame(&m_sprite, angle, elapsed, m_rate)) return;
  if (m_drawFlags & kDrawNoColourTable) {
    m_sprite.ClearFlags(kPolyTeamColour);
  } else {
    // The ground's shade under the sprite is not used by sprites.
    m_sprite.SetFlags(kPolyTeamColour, 0, m_colourTable2, nullptr);
  }
  DrawSprite3D(position, &m_sprite);
}
