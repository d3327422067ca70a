#pragma once
// The sprite animations of an object that shows itself as a sprite: a table of entries (each
// a texture size and a world width for the sprite), the entry shown and the tick it started.

#include <cstdint>

struct Sprite3D;

struct ModelAnimationEntry {
  int16_t width = 0;
  int16_t height = 0;
  float scale = 0.0f;
};

struct ModelAnimationHolder {
  const ModelAnimationEntry* entries = nullptr;
  int count = 0;
  int current = -1;
  int32_t startTick = 0;
  Sprite3D* sprite = nullptr;
};

// Makes the entry current, restarts it at the current tick and sizes the sprite by it; an
// index outside the table changes nothing.
void StartModelAnimation(ModelAnimationHolder* holder, int index);
// The same, only when the index selects another entry than the current one.
void ChangeModelAnimation(ModelAnimationHolder* holder, int index);
