/*
 * Gives visual effects their shared behaviour: cloning from a prototype, entering and leaving the
 * world grid, and the frame walk over one global list. AddToWorld registers an entity in the grid
 * but does not link it into that list; LinkTo does that separately. An unlinked entity keeps its
 * next link, so the walk can go on after an entity removes itself.
 */
#include "world/effect_entity.h"

#include "world/keep_next_links.h"
#include "world/obbank.h"
#include "render/render_services.h"
#include "world/sim_ticks.h"
#include "world/world_grid.h"

EffectEntity gEffectEntities;

EffectEntity::EffectEntity() = default;

EffectEntity::EffectEntity(Visual* visual) : m_visual(visual) {}

EffectEntity::EffectEntity(const EffectEntity& prototype)
    : GridEntry(prototype),
      m_type(prototype.m_type),
      m_visual(prototype.m_visual ? Render().CloneVisual(prototype.m_visual) : nullptr),
      m_prototype(const_cast<EffectEntity*>(&prototype)) {}

EffectEntity::~EffectEntity() {
  Unlink();
  UnlinkFromList();
  if (m_visual) Render().DeleteVisual(m_visual);
  m_visual = nullptr;
}

int16_t EffectEntity::GetYaw() const { return 0; }
int16_t EffectEntity::GetStateCode() const { return 0; }
uint8_t EffectEntity::GetObjectType() const { return m_type; }

void EffectEntity::AddToWorld(const Vector3& position) {
  m_active = 1;
  m_position = position;
  SetTransform(true);
  WorldGrid::Register(this);
}

void EffectEntity::RemoveFromWorld() {
  m_active = 0;
  WorldGrid::Unregister(this);
  UnlinkFromList();
  m_position = Vector3{};
  ObBank::Recycle(this);
}

void EffectEntity::SetTransform(bool resetRotation) {
  if (m_visual) Render().SetVisualTransform(m_visual, m_position, resetRotation);
}

void EffectEntity::Step() {}

bool EffectEntity::Update(int32_t, int32_t) { return false; }

void EffectEntity::Draw() {
  if (m_visual) Render().DrawVisual(m_visual);
}

EffectEntity* EffectEntity::NextActive() {
  EffectEntity* e = m_listNext;
  while (e && !e->m_active) e = e->m_listNext;
  return e;
}

using EntityLinks = KeepNextLinks<EffectEntity, &EffectEntity::m_listNext, &EffectEntity::m_listPrev>;

void EffectEntity::LinkTo(EffectEntity* listHead) { EntityLinks::InsertAfter(this, listHead); }

void EffectEntity::UnlinkFromList() { EntityLinks::Remove(this); }

void TickEffectEntities(int32_t elapsed) {
  for (EffectEntity* e = gEffectEntities.NextActive(); e; e = e->NextActive()) {
    // gEffectTick moves forward while one entity catches up and is then put back, so the next
    // entity starts from the same tick. With gEffectTick 10 and gFrameTick 13, an active entity
    // gets three Steps, at 10, 11 and 12.
    const int32_t start = gEffectTick;
    if (!e->Update(gEffectTick, elapsed)) {
      while (gEffectTick < gFrameTick && e->m_active) {
        e->Step();
        ++gEffectTick;
      }
    }
    gEffectTick = start;
  }
}

void DestroyAllEffectEntities() {
  // Takes the first entity each time; unlinking it moves the head on before the delete.
  while (EffectEntity* e = gEffectEntities.m_listNext) {
    e->UnlinkFromList();
    delete e;
  }
}
