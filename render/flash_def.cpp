/*
 * Reads flash definitions from a settings file into a table and looks them up by name or row.
 * ParseBlock handles one block word by word: it stores the operands and appends modifiers to a
 * start list or a frame list. Names given with SET are handled in SetVariable. The functions at
 * the end tie this to the level: InitFlashPools resets the count, loads the file and makes the
 * visual pools, and FreeFlashPools takes it all down.
 */
#include "render/flash_def.h"

#include <cstring>

#include "platform/os/debug.h"
#include "render/effect_settings.h"
#include "render/effect_shape.h"
#include "render/flash_visual.h"
#include "render/flash_visual_pool.h"
#include "render/screen_triangle.h"

namespace {

SettingsRegistry<FlashDef> gDefs;

void WarnAtLine(const char* first) {
  DebugPrintf("%s", first);
  DebugPrintf("in setting file %s, line %d\n", SettingsFileName(), SettingsLine());
}

}  // namespace

FlashDef::FlashDef() : m_frameModifiers(kFlashModifierCapacity), m_startModifiers(kFlashModifierCapacity) {}

FlashDef::~FlashDef() = default;

// The list keeps plain pointers to the fixed modifier records, in the order they are to run. When
// it is full the modifier is dropped with a message, but values already read for it stay in the
// definition.
void FlashDef::AddModifier(PooledList& list, const FlashModifier* modifier) {
  if (!list.PushBack(const_cast<FlashModifier*>(modifier)))
    DebugPrintf("Error: more than %d modifiers; %s dropped in settings file %s line %d\n", kFlashModifierCapacity + 1,
                modifier->name, SettingsFileName(), SettingsLine());
}

void FlashDef::ReadVector(Vector3* out) {
  out->x = ReadBlockNumber();
  out->y = ReadBlockNumber();
  out->z = ReadBlockNumber();
}

void FlashDef::ParseBlock() {
  // Both lists are emptied so that modifiers do not pile up if the block is parsed into a used
  // definition. Fields not reset here keep what they held.
  m_frameModifiers.Clear();
  m_startModifiers.Clear();
  m_alpha = 1.0f;
  m_velocity = Vector3{};
  m_gravity = Vector3{};
  char word[kSettingsWordSize];
  char operand[kSettingsWordSize];
  while (NextBlockWord(word)) {
    // The shape word sets m_kind, which RANDOMIZE_SPIN, GROUND_ALIGNED and SET ROTATIONSPEED test
    // as they are read, so it has to come before them in the block.
    if (std::strcmp(word, "STATIC_SHAPE") == 0 || std::strcmp(word, "ROTATING_SHAPE") == 0 ||
        std::strcmp(word, "SHOCKWAVE_SHAPE") == 0) {
      m_kind = std::strcmp(word, "STATIC_SHAPE") == 0     ? kFlashStatic
               : std::strcmp(word, "ROTATING_SHAPE") == 0 ? kFlashRotating
                                                          : kFlashShockwave;
      m_shape = ReadBlockOperand(operand) ? FindEffectShape(operand) : -1;
    } else if (std::strcmp(word, "PULSE_SIZE") == 0) {
      m_sizePulseAmplitude = ReadBlockNumber();
      const float frequency = ReadBlockNumber();
      // The frequency is made an integer before scaling, so a fraction in the file has no effect
      // of its own: 2 gives 2 * 2048 * 0.032 = 131.07, stored as 131.
      m_sizePulseRate = SettingsInt(float(double(SettingsInt(frequency)) * 2048.0 * 0.032));
      AddModifier(m_frameModifiers, &kFlashPulseSize);
    } else if (std::strcmp(word, "PULSE_ALPHA") == 0) {
      m_alphaPulseAmplitude = ReadBlockNumber();
      m_alphaPulseRate = SettingsTurnRate(ReadBlockNumber());
      AddModifier(m_frameModifiers, &kFlashPulseAlpha);
    } else if (std::strcmp(word, "POSITION") == 0) {
      ReadVector(&m_positionOffset);
      AddModifier(m_startModifiers, &kFlashOffsetPosition);
    } else if (std::strcmp(word, "MOVE") == 0) {
      ReadVector(&m_velocity);
      // One word feeds both lists: a heading routine at the start and a movement step every frame.
      AddModifier(m_frameModifiers, &kFlashMoveStep);
      AddModifier(m_startModifiers, &kFlashRandomHeading);
    } else if (std::strcmp(word, "GRAVITY") == 0) {
      // Stores the vector without adding a modifier, so GRAVITY alone puts nothing in either list.
      ReadVector(&m_gravity);
    } else if (std::strcmp(word, "RANDOMIZE_SPIN") == 0) {
      // The number is read before the kind is tested; otherwise a refused word would leave its
      // operand to be taken as the next word.
      const float value = ReadBlockNumber();
      if (m_kind == kFlashRotating) {
        m_spinRandomisation = SettingsTurnRate(value);
        AddModifier(m_startModifiers, &kFlashSpinStart);
      } else {
        WarnAtLine("Warning: Rotation speed specified for for nonrotating object\n");
      }
    } else if (std::strcmp(word, "RANDOMIZE_SIZE") == 0) {
      m_sizeRandomisation = ReadBlockNumber();
      AddModifier(m_startModifiers, &kFlashRandomizeSize);
    } else if (std::strcmp(word, "RANDOMIZE_MOVE") == 0) {
      ReadVector(&m_moveRandomisation);
      AddModifier(m_startModifiers, &kFlashRandomizeMove);
    } else if (std::strcmp(word, "GROUND_ALIGNED") == 0) {
      if (m_kind == kFlashShockwave) {
        AddModifier(m_startModifiers, &kFlashAlignToGround);
      } else {
        DebugPrintf("Warning: GROUND_ALIGNED specified for non-SHOCKWAVE_SHAPE\n");
        DebugPrintf("in setting file %s, line %d", SettingsFileName(), SettingsLine());
      }
    } else if (std::strcmp(word, "SET") == 0) {
      char value[kSettingsWordSize];
      ReadBlockOperand(operand);
      // Without a name no value is read, and an empty string is passed in place of the unfilled
      // buffer.
      if (operand[0]) ReadBlockOperand(value);
      SetCommand(operand, operand[0] ? value : "");
    } else {
      DebugPrintf("Unknown token %s in settings file %s line %d\n", word, SettingsFileName(), SettingsLine());
    }
  }
  // Derived after the loop because ALPHA, ATTACK and DECAY may come in any order. Alpha 1 with
  // attack 4 and decay 8 gives 0.25 and -0.125 per tick; a time of 0 avoids the division and uses
  // the whole alpha as the rate.
  m_attackRate = m_attack != 0 ? m_alpha / float(m_attack) : m_alpha;
  m_decayRate = m_decay != 0 ? -(m_alpha / float(m_decay)) : -m_alpha;
}

void FlashDef::SetVariable(const char* name, float value) {
  auto is = [name](const char* n) { return std::strcmp(name, n) == 0; };
  // The SIZE names and ACCELERATION write height and width together, so order matters: STARTSIZE
  // 400 and then STARTWIDTH 600 leaves height 400 and width 600, while the reverse order leaves
  // both at 400.
  if (is("STARTSIZE")) {
    m_startHeight = m_startWidth = value;
  } else if (is("DELTASIZE")) {
    m_heightDelta = m_widthDelta = value;
  } else if (is("ACCELERATION")) {
    m_heightAcceleration = m_widthAcceleration = value;
  } else if (is("STARTWIDTH")) {
    m_startWidth = value;
  } else if (is("DELTAWIDTH")) {
    m_widthDelta = value;
  } else if (is("WIDTHACCELERATION")) {
    m_widthAcceleration = value;
  } else if (is("STARTHEIGHT")) {
    m_startHeight = value;
  } else if (is("DELTAHEIGHT")) {
    m_heightDelta = value;
  } else if (is("HEIGHTACCELERATION")) {
    m_heightAcceleration = value;
  } else if (is("ALPHA")) {
    m_alpha = value;
  } else if (is("ATTACK")) {
    m_attack = SettingsInt(value);
  } else if (is("SUSTAIN")) {
    m_sustain = SettingsInt(value);
  } else if (is("DECAY")) {
    m_decay = SettingsInt(value);
  } else if (is("ROTATIONSPEED")) {
    if (m_kind == kFlashRotating) {
      m_rotationSpeed = SettingsInt(SettingsTurnRate(value));
      AddModifier(m_frameModifiers, &kFlashRotate);
    } else {
      WarnAtLine("Warning: Rotation speed specified for nonrotating object\n");
    }
  } else {
    SettingsObject::SetVariable(name, value);
  }
}

void CountFlash(const char*) { gDefs.Count(); }

void DeclareFlash(const char* name) {
  gDefs.Define(name, "Duplicate FLASH declaration (%s) in setting file %s, line %d\n");
}

int FindFlashDef(const char* name) { return gDefs.Find(name); }

FlashDef* GetFlashDef(int row) { return gDefs.Get(row); }

int FlashDefCount() { return gDefs.Size(); }

void RegisterFlashBlocks() {
  RegisterEffectShapeBlocks();
  RegisterSettingsBlockType("FLASH", CountFlash, DeclareFlash);
}

void LoadFlashSettings() {
  InitScreenTriangles();
  ResetEffectShapeNames();
  // The block handlers must be registered before the file is read, since the reader hands SHAPE
  // and FLASH blocks to them. A file that is not found is reported, and loading goes on.
  RegisterFlashBlocks();
  if (!ReadSettingsFile("flash.stg", kSettingsBothPasses)) DebugPrintf("Error: settings file flash.stg not found\n");
  BuildShockwaveGroundMatrix();
}

void FreeFlashSettings() {
  FreeEffectShapes();
  FreeScreenTriangles();
}

void InitFlashPools() {
  // CountFlash adds to this count during the read, so it starts from 0 or an earlier level's
  // definitions would be included.
  gDefs.ResetCount();
  LoadFlashSettings();
  MakeFlashVisualPools();
}

void FreeFlashPools() {
  FreeFlashSettings();
  gDefs.Clear();
  FreeFlashVisualPools();
}
