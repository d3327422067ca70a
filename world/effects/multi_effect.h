#pragma once
// Multi-effects: battlefield events name a multi-effect type (FX_EXPL_MID, ...) and a tech
// level, and the multi-effect table says which flashes and moving effects that combination
// starts, with which delays. The table comes from the MULTI blocks of flash.stg: one block
// per type and tech level; a level that a type does not define falls back to the next lower
// level that it does.

#include <cstdint>

#include "app/core/orientation.h"
#include "render/pooled_list.h"
#include "app/files/settings_object.h"

class GameObject;

constexpr int kMultiFxTypes = 35;
constexpr int kMultiFxTechLevels = 4;
constexpr int kMultiFxBlocks = kMultiFxTypes * kMultiFxTechLevels;
constexpr int kMultiFxEntryCapacity = 300;

// Entry kinds.
constexpr int32_t kMultiFxFlash = 0;
constexpr int32_t kMultiFxDisruptor = 1;  // stored; nothing acts on it
constexpr int32_t kMultiFxMover = 2;

struct MultiFxEntry : public MemObject {
  int32_t kind = kMultiFxFlash;
  int32_t flashRow = 0;  // a FLASH definition
  float value = 0.0f;    // the start delay in ticks
};

class MultiFxBlock : public SettingsObject {
 public:
  explicit MultiFxBlock(ListNodePool* pool);
  ~MultiFxBlock() override;

  // "ADD kind name value" lines up to "END"; a block read before is reported and replaced.
  void ParseBlock() override;
  void DeleteEntries();

  PooledList m_entries;  // of MultiFxEntry
  int32_t m_defined = 0;
};

// Makes the node pool (300) and the 140 empty blocks when absent, and installs the MULTI
// block handler with the settings reader (FLASH prototype, before flash.stg is read).
void InitMultiFxTable();
// Deletes the blocks, their entries and the node pool (level end).
void FreeMultiFxTable();
// The MULTI block handler of the definition pass: the type by name, the tech level as the
// first word of the block, then the block's entries.
void ParseMultiFxBlock(const char* name);
void RegisterMultiFxBlocks();
// The block of a type at a tech level (number level x 35 + type), or null.
MultiFxBlock* GetMultiFxBlock(int type, int techLevel);

// Starts the effects of a type at a position; 0 when no level of the type is defined, else
// the number of entries walked.
int SpawnMultiFx(int type, int techLevel, const Vector3& position);
// The same for effects that follow an object: each effect may end its sustain, and each
// mover follows the object at the offset with the alive flag. The result is the number of
// entries walked, or the block number when the block has no entries; 0 for type 0.
int SpawnMultiFxFor(int type, int techLevel, const Vector3& position, GameObject* followed,
                    const Vector3& offset, int32_t* aliveFlag);
// 1 when the block that applies has a MOVER entry.
int MultiFxHasMover(int type, int techLevel);
