#pragma once
// SpriteVisual: an animated sprite whose frame depends on the time and, for sequences with
// several directions, on the angle between the camera and its owner's heading (explosions,
// debris, smoke puffs).

#include <cstdint>

#include "render/sprite3d.h"
#include "render/visual.h"

class GridEntry;
class Sequence;

class SpriteVisual : public Visual {
 public:
  // The sprite's polygon linked to its own corners, coordinates and texture, with its initial
  // flags; no owner, no sequence.
  SpriteVisual();
  // Forgets the sequence (it is owned elsewhere).
  ~SpriteVisual() override;

  // The sprite's flags, colour table, shade table and constant, the draw flags and the owner
  // of this one; no sequence.
  SpriteVisual* Clone() const override;
  void Draw() override;

  // The sequence to play, with its frame size and scale and its own rate.
  void SetSequence(Sequence* sequence);
  // The same at a scale; with a length (ticks) the sequence plays once in that time.
  void SetSequenceScaled(Sequence* sequence, float scale, int32_t length);
  // The animation starts again at the current simulation tick.
  void Restart();

  GridEntry* m_owner = nullptr;  // whose heading turns the sprite
  Sprite3D m_sprite;
  Sequence* m_sequence = nullptr;
  int32_t m_startTick = 0;
  float m_rate = 0.0f;  // frames per tick
};
