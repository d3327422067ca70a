/*
 * Switches a sprite to another table entry, noting the start tick and resizing the sprite if there
 * is one.
 */
#include "units/model_animation.h"

#include "render/sprite3d.h"
#include "world/sim_ticks.h"

void StartModelAnimation(ModelAnimationHolder* holder, int index) {
  // Only the low 16 bits count: 65537 selects entry 1.
  index = int(int16_t(index));
  if (!holder || !holder->entries || index < 0 || index >= holder->count) return;
  holder->current = index;
  holder->startTick = gGameTick;
  const ModelAnimationEntry& e = holder->entries[index];
  if (holder->sprite) holder->sprite->SetSize(e.width, e.height, e.scale);
}

void ChangeModelAnimation(ModelAnimationHolder* holder, int index) {
  if (holder && int(int16_t(index)) != holder->current) StartModelAnimation(holder, index);
}
