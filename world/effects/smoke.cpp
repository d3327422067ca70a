/*
 * Runs animated smoke sprites whose behaviour comes from a shared table of SmokeType records.
 * LoadSmoke builds the art sequences and reads smoke.stg, whose blocks write into those records.
 * Start, called directly or through Launch, picks a record, draws the puff's duration and spin and
 * sets up its sprite; Step then moves, grows, turns and shades it until its last loop ends or it
 * leaves the world. A puff keeps a pointer to its record, so a changed record also alters the
 * drift and growth of puffs already running, while duration and spin stay as drawn.
 */
#include "world/effects/smoke.h"

#include <cstring>

#include "app/core/detail_settings.h"
#include "platform/os/crand.h"
#include "platform/os/debug.h"
#include "render/effect_settings.h"
#include "render/sim_ticks.h"
#include "render/sprite_sequence.h"
#include "render/visual_sprite.h"
#include "world/obbank.h"
#include "app/core/object_types.h"
#include "world/world_grid.h"

namespace {

const SettingSymbol kArtNames[kSmokeArtCount] = {
    {"ART_BLACK_SMOKE", 0.0f}, {"ART_TOMAHAWK_SMOKE", 1.0f}, {"ART_MISSILE_SMOKE", 2.0f}, {"ART_NUKE_FIREBALL", 3.0f}, {"ART_DUST_SMOKE", 4.0f}};

const SettingSymbol kSmokeTypeNames[kSmokeTypeCount] = {
    {"BASIC", 0.0f}, {"BLDG", 1.0f}, {"FLARE", 2.0f}, {"NUKE", 3.0f}, {"PROJL_A", 4.0f}, {"PROJL_B", 5.0f}, {"PROJL_C", 6.0f}, {"GROUND", 7.0f}};

// Rows stand in the order of the numbers in kArtNames: ARTTYPE is used directly as the index here,
// so both tables must change together.
const SequenceDesc kArtSequences[kSmokeArtCount] = {
    {"smokes\\smke", 1, 1, 30, 0.0f, 0x21}, {"smokes\\taila", 1, 1, 15, 0.0f, 0x22}, {"smokes\\tailb", 1, 1, 4, 0.0f, 0x22}, {"smokes\\bex", 1, 1, 33, 250.0f, 0x14}, {"smokes\\smke", 1, 1, 33, 250.0f, 0x21}};

SmokeType gSmokeTypes[kSmokeTypeCount];
Sequence* gSmokeArt[kSmokeArtCount] = {};

constexpr float kWorldSize = 131072.0f;
constexpr float kLaunchDamping = 0.6f;

// A random value from lo up to (not including) hi in integer arithmetic: lo + rand() x
// (hi - lo) / 32768.
int32_t RandomBetween(int32_t lo, int32_t hi) {
  // The 64-bit product cannot overflow for wide ranges. With 20 and 70, a draw of 16384 gives 45
  // and a draw of 32767 gives 69.
  return int32_t(lo + int64_t(os::Rand()) * (int64_t(hi) - int64_t(lo)) / 32768);
}

}  // namespace

SmokeType::SmokeType() : SettingsObject(kArtNames, kSmokeArtCount) {}

void SmokeType::SetVariable(const char* name, float value) {
  auto is = [name](const char* n) { return std::strcmp(name, n) == 0; };
  const int32_t whole = SettingsInt(value);
  if (is("ARTTYPE")) {
    // An index outside the art table is reported and dropped, so the record keeps the art it had.
    if (whole < 0 || whole >= kSmokeArtCount) {
      DebugPrintf("Error: ARTTYPE %d outside 0 to %d in settings file %s, line %d\n", whole, kSmokeArtCount - 1,
                  SettingsFileName(), SettingsLine());
      return;
    }
    m_artType = whole;
  } else if (is("MINDURATION")) {
    m_minDuration = whole;
  } else if (is("MAXDURATION")) {
    m_maxDuration = whole;
  } else if (is("NUMBEROFLOOPS")) {
    m_loops = whole;
  } else if (is("HORIZONTALCHANGE")) {
    m_horizontalChange = whole;
  } else if (is("VERTICALCHANGE")) {
    m_verticalChange = whole;
  } else if (is("STARTSIZE")) {
    m_startSize = value;
  } else if (is("HORIZONTALINCREASE")) {
    m_horizontalIncrease = value;
  } else if (is("VERTICALINCREASE")) {
    m_verticalIncrease = value;
  } else if (is("ROTATIONMIN")) {
    m_rotationMin = whole;
  } else if (is("ROTATIONMAX")) {
    m_rotationMax = whole;
  } else if (is("FADEDELAY")) {
    m_fadeDelay = value;
  } else {
    SettingsObject::SetVariable(name, value);
  }
}

SmokeType* GetSmokeType(int index) {
  return index >= 0 && index < kSmokeTypeCount ? &gSmokeTypes[index] : nullptr;
}

void ResetSmokeTypes() {
  for (SmokeType& type : gSmokeTypes) {
    // Rebuilt in place rather than replaced, so the address stays the same for puffs that hold a
    // pointer to the record.
    type.~SmokeType();
    ::new (&type) SmokeType();
  }
}

SmokeType* FindSmokeType(const char* blockName) {
  const float value = ParseSettingValue(blockName, kSmokeTypeNames, kSmokeTypeCount);
  const int index = SettingsInt(value);
  if (index < 0 || index >= kSmokeTypeCount) {
    DebugPrintf("Error: Unknown smoke type (%s) in settings file %s, line %d\n", blockName, SettingsFileName(),
                SettingsLine());
    return nullptr;
  }
  return &gSmokeTypes[index];
}

void DefineSmokeBlock(const char* blockName) {
  if (SmokeType* type = FindSmokeType(blockName)) {
    type->ParseBlock();
    return;
  }
  SmokeType discarded;  // the block is read; its values go nowhere
  discarded.ParseBlock();
}

void RegisterSmokeBlocks() { RegisterSettingsBlockType("SMOKE", nullptr, DefineSmokeBlock); }

void LoadSmoke() {
  for (int i = 0; i < kSmokeArtCount; ++i) {
    if (!gSmokeArt[i]) gSmokeArt[i] = new Sequence(kArtSequences[i]);
  }
  // The handler has to be registered before the file is read, or its SMOKE blocks would have no
  // receiver.
  RegisterSmokeBlocks();
  if (!ReadSettingsFile("smoke.stg", kSettingsBothPasses)) DebugPrintf("Error: settings file smoke.stg not found\n");
}

void FreeSmoke() {
  for (Sequence*& art : gSmokeArt) {
    delete art;
    // The null makes SmokeArt report no art and lets the next LoadSmoke build the sequence again.
    art = nullptr;
  }
}

Sequence* SmokeArt(int index) { return index >= 0 && index < kSmokeArtCount ? gSmokeArt[index] : nullptr; }

SmokePuff::SmokePuff(SpriteVisual* visual) : SpriteEntity(visual) { m_type = kTypeSmoke; }

// Only the base part is copied; the puff's own fields take their initialisers. m_smokeType is
// therefore null until Start, which must come before the first Step.
SmokePuff::SmokePuff(const SmokePuff& prototype) : SpriteEntity(prototype) { m_type = kTypeSmoke; }

void SmokePuff::Draw() {
  if (m_visual) m_visual->Draw();
}

bool SmokePuff::Launch(const Placement& placement, int typeIndex) {
  if (!Start(placement.position, typeIndex)) return false;
  // Set after Start, because Start clears the launch state. When Start fails the puff is already
  // recycled and must not be written to.
  m_launched = 1;
  m_launch = placement;
  m_damping = kLaunchDamping;
  return true;
}

bool SmokePuff::Start(const Vector3& position, int typeIndex) {
  SmokeType* type = GetSmokeType(typeIndex);
  if (!type) {
    DebugPrintf("Error: smoke type %d outside 0 to %d\n", typeIndex, kSmokeTypeCount - 1);
    ObBank::Recycle(this);
    return false;
  }
  m_smokeType = type;
  const int32_t duration =
      type->m_maxDuration != 0 ? RandomBetween(type->m_minDuration, type->m_maxDuration) : type->m_minDuration;
  // Life and loop count are narrowed to 16 bits, so the settings have to stay within that range.
  m_duration = int16_t(duration);
  m_loopsLeft = int16_t(type->m_loops);
  m_spin = RandomBetween(type->m_rotationMin, type->m_rotationMax);
  // About half of the draws turn the other way.
  if (os::Rand() >= 16384) m_spin = -m_spin;
  const int32_t now = gGameTick;
  m_startTick = m_loopStartTick = now;
  m_startPosition = position;
  m_launched = 0;
  m_launch = Placement{};
  // The delay is a fraction of the whole life over all loops. One loop of 40 ticks with 0.1 starts
  // the fade 4 ticks in; two extra loops make it 12.
  m_fadeStartTick = now + SettingsInt(float(m_loopsLeft + 1) * float(m_duration) * type->m_fadeDelay);
  if (SpriteVisual* v = Sprite()) {
    v->SetSequenceScaled(SmokeArt(type->m_artType), type->m_startSize, m_duration);
    // Both cases write the flag, since a recycled puff's sprite may still carry the setting of its
    // last use.
    if (GetDetailOption(11) == 2)
      v->m_sprite.SetFlags(kPolyTranslucent);
    else
      v->m_sprite.ClearFlags(kPolyTranslucent);
    v->Restart();
  }
  AddToWorld(position);
  return true;
}

void SmokePuff::Step() {
  const int32_t now = gEffectTick;
  // Changes below apply once per two ticks, so a 40-tick loop gets about 20 steps.
  if (now & 1) return;
  SpriteVisual* v = Sprite();
  if (now >= m_loopStartTick + m_duration) {
    // The counter holds the extra loops: 0 plays once, 2 plays three times. After removal the puff
    // must not reach the grid registration below, hence the return.
    if (m_loopsLeft <= 0) {
      RemoveFromWorld();
      return;
    }
    m_position = m_startPosition;
    m_loopStartTick = now;
    --m_loopsLeft;
  } else {
    const SmokeType& type = *m_smokeType;
    if (m_launched) {
      m_position.x += m_launch.velocity.x;
      m_position.y += m_launch.velocity.y;
      m_position.z += m_launch.velocity.z;
      // Damping follows the move, so the first step uses the full velocity. At 0.6 a speed of 10
      // moves 10, 6, 3.6 and so on, about 25 in total.
      m_launch.velocity.x *= m_damping;
      m_launch.velocity.y *= m_damping;
      m_launch.velocity.z *= m_damping;
    } else {
      if (type.m_verticalChange > 0) m_position.y += float(type.m_verticalChange);
      const int32_t h = type.m_horizontalChange;
      if (h > 0) {
        // Centres the random step on zero: a change of 30 gives -15 to 14, drawn separately for x
        // and z.
        m_position.x += float(int32_t(int64_t(os::Rand()) * h / 32768) - h / 2);
        m_position.z += float(int32_t(int64_t(os::Rand()) * h / 32768) - h / 2);
      }
    }
    if (v) {
      Sprite3D& sprite = v->m_sprite;
      sprite.scale += type.m_horizontalIncrease;
      sprite.ratio += type.m_verticalIncrease;
      // The mask keeps the angle within 0 to 2047 for either spin direction: 5 with a spin of -20
      // becomes 2033.
      sprite.angle = int16_t((sprite.angle + m_spin) & 2047);
      if (now < m_fadeStartTick) {
        sprite.ClearFlags(kPolyUnshaded);
      } else {
        // The life left of the first loop, 255 at the fade start and 0 at its end.
        const int32_t c = m_startTick + m_duration - m_fadeStartTick;
        const int32_t t = now - m_fadeStartTick;
        // With a 40-tick loop and the fade starting at tick 4, c is 36; at tick 22 t is 18 and the
        // shade 127. The test on c also prevents a division by zero.
        int32_t shade = c > 0 ? int32_t(int64_t(c - t) * 255 / c) : 0;
        if (shade < 0) shade = 0;
        if (shade > 255) shade = 255;
        sprite.SetShade(shade);
      }
    }
  }
  if (m_position.x > 0.0f && m_position.x < kWorldSize && m_position.z > 0.0f && m_position.z < kWorldSize) {
    // Taken out and put back so that the grid files the puff under its new position; the sprite's
    // matrix then gets the same position.
    WorldGrid::Unregister(this);
    WorldGrid::Register(this);
    SetTransform(false);
  } else {
    RemoveFromWorld();
  }
}
