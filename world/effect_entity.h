#pragma once
// EffectEntity: the lightweight world thing of the visual effects (debris, latent fire,
// particle groups, smoke puffs, flashes and moving effects). It has no owner, identity or hit
// points, never collides and is never saved. Active entities are held in one global list,
// registered in the effect layer of the world grid for drawing, and stepped once per frame
// by the elapsed ticks. The object bank makes and recycles them like world objects.

#include <cstdint>

#include "app/core/orientation.h"
#include "render/grid_entry.h"

class Visual;

class EffectEntity : public GridEntry {
 public:
  // Bare: list links, no visual (the list head, and the flash class).
  EffectEntity();
  // A prototype with its visual (owned); type 0 until the bank sets it.
  explicit EffectEntity(Visual* visual);
  // A clone of a prototype: its type and prototype link, a clone of its visual; inactive.
  EffectEntity(const EffectEntity& prototype);
  EffectEntity& operator=(const EffectEntity&) = delete;
  // Unlinks from the grid and the entity list and deletes the visual.
  ~EffectEntity() override;

  int16_t GetYaw() const override;
  int16_t GetStateCode() const override;
  uint8_t GetObjectType() const override;

  // Active, at the position, registered in the effect layer.
  virtual void AddToWorld(const Vector3& position);
  // Inactive, out of the grid and the entity list, back in the bank.
  virtual void RemoveFromWorld();
  // The position into the visual's matrix (and an identity rotation with resetRotation).
  virtual void SetTransform(bool resetRotation);
  // One tick of the entity's own motion.
  virtual void Step();
  // One frame; false asks for one Step per elapsed tick.
  virtual bool Update(int32_t lastTick, int32_t elapsed);
  virtual void Draw();
  // The next entity of the list whose active flag is set, or null.
  virtual EffectEntity* NextActive();

  // Puts the entity at the front of an entity list (the global list of effect entities).
  void LinkTo(EffectEntity* listHead);
  // Takes the entity out of its entity list; its next link is kept so that a walk standing on
  // it can go on, its previous link is cleared.
  void UnlinkFromList();

  uint8_t m_type = 0;
  Vector3 m_position;
  EffectEntity* m_listNext = nullptr;
  EffectEntity* m_listPrev = nullptr;
  Visual* m_visual = nullptr;
  EffectEntity* m_prototype = nullptr;
  int32_t m_active = 0;
};

// Head of the list of active effect entities.
extern EffectEntity gEffectEntities;

// Once per frame with the ticks elapsed since gEffectTick: each active entity's Update, and
// when it answers false one Step for each tick from gEffectTick up to gFrameTick while it
// stays active.
void TickEffectEntities(int32_t elapsed);
// Level end: deletes every entity of the global list.
void DestroyAllEffectEntities();
