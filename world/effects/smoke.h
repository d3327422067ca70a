#pragma once
// Smoke: many small animated sprites, each a SmokePuff (object type 14 SMOKE) with a sprite
// visual that plays one of the smoke sequences, drifts, grows, spins and fades out,
// optionally living several loops. How a puff behaves comes from its smoke type: eight
// records with built-in defaults that the SMOKE blocks of smoke.stg override at every
// reading. Launchers make puffs through the object bank, launch them with a placement and a
// smoke type, and link them into the active effect list themselves.

#include <cstdint>

#include "app/core/orientation.h"
#include "world/effects/sprite_entity.h"
#include "app/files/settings_object.h"

class Sequence;
class SpriteVisual;

constexpr int kSmokeTypeCount = 8;
constexpr int kSmokeArtCount = 5;

// Smoke type names (a SMOKE block's name, and the index launchers pass).
constexpr int kSmokeBasic = 0;
constexpr int kSmokeBldg = 1;
constexpr int kSmokeFlare = 2;
constexpr int kSmokeNuke = 3;
constexpr int kSmokeProjlA = 4;
constexpr int kSmokeProjlB = 5;
constexpr int kSmokeProjlC = 6;
constexpr int kSmokeGround = 7;

class SmokeType : public SettingsObject {
 public:
  // The defaults; the art names as the symbol table.
  SmokeType();
  void SetVariable(const char* name, float value) override;

  int32_t m_artType = 0;
  int32_t m_minDuration = 20;
  int32_t m_maxDuration = 70;  // 0: always the minimum
  int32_t m_loops = 0;
  int32_t m_horizontalChange = 30;
  int32_t m_verticalChange = 60;
  float m_startSize = 18.0f;
  float m_horizontalIncrease = 3.6f;
  float m_verticalIncrease = 4.0f;
  int32_t m_rotationMin = 5;
  int32_t m_rotationMax = 20;
  float m_fadeDelay = 0.1f;
};

// The eight types (live for the whole run).
SmokeType* GetSmokeType(int index);
// Every type back to its defaults.
void ResetSmokeTypes();
// The type a SMOKE block names (a type name or a number 0 to 7); null with the message
// "Error: Unknown smoke type (%s) ..." for any other number.
SmokeType* FindSmokeType(const char* blockName);
// The SMOKE block handler: the named type's SET lines; a block of an unknown number is read
// and its values discarded.
void DefineSmokeBlock(const char* blockName);
void RegisterSmokeBlocks();

// The five art sequences, then smoke.stg (object bank, SMOKE prototype).
void LoadSmoke();
// Destroys the art sequences (level end).
void FreeSmoke();
// The art sequence of an index (null outside 0 to 4 or before LoadSmoke).
Sequence* SmokeArt(int index);

class SmokePuff : public SpriteEntity {
 public:
  // The SMOKE prototype with its sprite visual (owned; its owner becomes the puff).
  explicit SmokePuff(SpriteVisual* visual);
  // A clone: the visual cloned, owned by the new puff.
  SmokePuff(const SmokePuff& prototype);

  // One step of two ticks (odd ticks do nothing).
  void Step() override;
  void Draw() override;

  // Start at the placement's position, then drift with its velocity damped by 0.6 per step.
  bool Launch(const Placement& placement, int typeIndex);
  // Start at the position: its life, loops and spin from the type, the sequence of its art,
  // into the world. False (back in its recycle list) for a type outside 0 to 7.
  bool Start(const Vector3& position, int typeIndex);

  int32_t m_startTick = 0;
  Vector3 m_startPosition;
  int16_t m_duration = 0;
  int16_t m_loopsLeft = 0;
  SmokeType* m_smokeType = nullptr;
  int32_t m_spin = 0;
  int32_t m_loopStartTick = 0;
  int32_t m_fadeStartTick = 0;
  int32_t m_launched = 0;
  Placement m_launch;
  float m_damping = 0.0f;
};
