#pragma once
// Flash definitions: one FLASH block of flash.stg each. A definition names the effect shape a
// flash shows and how (static, rotating, or as a 3D shockwave), how its size grows, its
// brightness envelope (attack, sustain and decay in ticks) and its modifiers (pulsing size
// or brightness, drift, gravity, randomisation, alignment to the ground), which run in the
// order of their words, at the start of a flash or every frame.
//
// flash.stg is read when the object bank first makes the FLASH prototype of a level, with the
// screen triangle manager and the flash visual pools; all of it goes at the level's end.

#include <cstdint>

#include "app/core/orientation.h"
#include "render/pooled_list.h"
#include "app/files/settings_object.h"

class FlashEffect;

// A routine of FlashEffect taking the elapsed ticks; ten fixed records exist.
struct FlashModifier {
  void (FlashEffect::*routine)(int32_t elapsed);
  const char* name;
};
extern const FlashModifier kFlashRotate;
extern const FlashModifier kFlashPulseSize;
extern const FlashModifier kFlashPulseAlpha;
extern const FlashModifier kFlashMoveStep;
extern const FlashModifier kFlashRandomHeading;
extern const FlashModifier kFlashRandomizeSize;
extern const FlashModifier kFlashRandomizeMove;
extern const FlashModifier kFlashOffsetPosition;
extern const FlashModifier kFlashAlignToGround;
extern const FlashModifier kFlashSpinStart;  // does nothing

// Kinds of flash.
constexpr int32_t kFlashStatic = 0;
constexpr int32_t kFlashRotating = 1;
constexpr int32_t kFlashShockwave = 2;

// Each modifier list holds this many entries (a pool of 10, plus one).
constexpr int kFlashModifierCapacity = 10;

class FlashDef : public SettingsObject {
 public:
  FlashDef();
  ~FlashDef() override;

  // The block's words up to "END"; the attack and decay rates are derived at its end.
  void ParseBlock() override;
  // The envelope variables of "SET"; others go to the base (its message).
  void SetVariable(const char* name, float value) override;

  int32_t m_kind = kFlashStatic;
  float m_startHeight = 800.0f, m_heightDelta = 0.0f, m_heightAcceleration = 0.0f;
  float m_startWidth = 800.0f, m_widthDelta = 0.0f, m_widthAcceleration = 0.0f;
  float m_attackRate = 0.0f, m_decayRate = 0.0f;
  float m_alpha = 1.0f;
  int32_t m_shape = 0;
  int32_t m_attack = 0, m_sustain = 0, m_decay = 0;
  int32_t m_rotationSpeed = 0;
  int32_t m_sizePulseRate = 0;
  float m_sizePulseAmplitude = 0.0f;
  float m_alphaPulseRate = 0.0f;
  float m_alphaPulseAmplitude = 0.0f;
  float m_spinRandomisation = 0.0f;  // read by nothing
  float m_sizeRandomisation = 0.0f;
  Vector3 m_moveRandomisation;
  Vector3 m_positionOffset;
  Vector3 m_velocity;
  Vector3 m_gravity;
  PooledList m_frameModifiers;
  PooledList m_startModifiers;

 private:
  void AddModifier(PooledList& list, const FlashModifier* modifier);
  void ReadVector(Vector3* out);
};

// Declaration pass of a FLASH block: count it.
void CountFlash(const char* name);
// Definition pass: register the name and parse the block into the next definition (a
// duplicate name is reported and passed over).
void DeclareFlash(const char* name);
// The index of a FLASH name; -1 (with the lookup's message) when it is not registered.
int FindFlashDef(const char* name);
// The definition of a row, or null outside the table.
FlashDef* GetFlashDef(int row);
int FlashDefCount();
// The SHAPE and FLASH block handlers with the settings reader (the multi-effect table
// installs the MULTI one as it is made).
void RegisterFlashBlocks();

// The screen triangles, the shape names, flash.stg (both passes) and the shockwave ground
// matrix.
void LoadFlashSettings();
// The shapes, the screen triangle manager and the shared node pool.
void FreeFlashSettings();
// FLASH count 0, LoadFlashSettings, the three visual pools (object bank, FLASH prototype).
void InitFlashPools();
// FreeFlashSettings, the definitions and their names, the pools (level end).
void FreeFlashPools();
