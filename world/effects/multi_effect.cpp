/*
 * Keeps the table that turns an effect type and tech level into a list of flashes and moving
 * effects, and starts them. InitMultiFxTable makes the empty blocks and installs the MULTI
 * handler, which must happen before the settings are read. ParseMultiFxBlock then fills one block
 * per type and level, and the spawn functions look up the block that applies and start its entries
 * in order.
 */
#include "world/effects/multi_effect.h"

#include <cstring>

#include "platform/os/debug.h"
#include "world/effects/effect_instance.h"
#include "render/effect_settings.h"
#include "render/flash_def.h"
#include "world/obbank.h"
#include "app/core/object_types.h"
#include "world/unit_attrib.h"

namespace {

ListNodePool* gMultiFxPool = nullptr;
MultiFxBlock* gMultiFxTable[kMultiFxBlocks] = {};

const SettingSymbol kEntryKinds[] = {{"FLASH", 0.0f}, {"DISRUPTOR", 1.0f}, {"MOVER", 2.0f}};
constexpr int kEntryKindCount = 3;

// The block that applies to a type at a tech level: the defined block at that level or the
// nearest lower one; null when none is. Levels above 3 are reported and taken as 3.
MultiFxBlock* FindBlock(int type, int techLevel, bool* reportedLevel) {
  if (type < 0 || type >= kMultiFxTypes) {
    DebugPrintf("Error: multifx type %d outside 0 to %d\n", type, kMultiFxTypes - 1);
    return nullptr;
  }
  if (techLevel >= kMultiFxTechLevels) {
    DebugPrintf("Tech Level too high (%d) for multifx type %d \n", techLevel, type);
    techLevel = kMultiFxTechLevels - 1;
    if (reportedLevel) *reportedLevel = true;
  }
  if (techLevel < 0) techLevel = 0;
  // Blocks lie level by level, 35 types to a level. Type 4 at level 2 is number 74; while
  // undefined, the search steps to 39 and then 4. The last test stops it at level 0, before the
  // number could go negative.
  int number = techLevel * kMultiFxTypes + type;
  while (gMultiFxTable[number] && !gMultiFxTable[number]->m_defined && number > kMultiFxTypes - 1)
    number -= kMultiFxTypes;
  MultiFxBlock* block = gMultiFxTable[number];
  return block && block->m_defined ? block : nullptr;
}

int BlockNumber(const MultiFxBlock* block) {
  for (int i = 0; i < kMultiFxBlocks; ++i)
    if (gMultiFxTable[i] == block) return i;
  return 0;
}

// Makes the effect of an entry and starts it; null when none is made or it cannot start.
EffectInstance* StartEntry(const MultiFxEntry& entry, const Vector3& position) {
  // A disruptor entry matches neither kind, so the type stays -1 and nothing is made.
  int type = -1;
  if (entry.kind == kMultiFxFlash) type = kTypeFlash;
  if (entry.kind == kMultiFxMover) type = kTypeMovingFx;
  if (type < 0) return nullptr;
  EffectInstance* effect = static_cast<EffectInstance*>(ObBank::CreateEffect(type));
  if (!effect) return nullptr;
  // A failed Start has already put the effect back in its recycle list, so it must not be deleted
  // or used here.
  if (!effect->Start(position, int(entry.value), entry.flashRow)) return nullptr;
  effect->ScaleSizes(1.0f);
  return effect;
}

}  // namespace

MultiFxBlock::MultiFxBlock(ListNodePool* pool) : m_entries(pool) {}

MultiFxBlock::~MultiFxBlock() { DeleteEntries(); }

void MultiFxBlock::DeleteEntries() {
  while (!m_entries.Empty()) {
    // The list holds bare pointers, so the entry is deleted before its node is removed.
    delete static_cast<MultiFxEntry*>(m_entries.Front());
    m_entries.Remove(m_entries.Begin());
  }
}

void MultiFxBlock::ParseBlock() {
  if (m_defined) DebugPrintf("Duplicate block name in settings file %s line %d\n", SettingsFileName(), SettingsLine());
  DeleteEntries();
  char word[kSettingsWordSize];
  while (NextBlockWord(word)) {
    if (std::strcmp(word, "ADD") != 0) continue;
    char kindWord[kSettingsWordSize], name[kSettingsWordSize], valueWord[kSettingsWordSize];
    ReadBlockOperand(kindWord);
    // Each operand is read only when the one before it was present. A missing word therefore
    // leaves valueWord empty too, and the single test below catches every short line.
    if (kindWord[0]) ReadBlockOperand(name);
    else name[0] = '\0';
    if (name[0]) ReadBlockOperand(valueWord);
    else valueWord[0] = '\0';
    if (!valueWord[0]) {
      DebugPrintf("Error: ADD without its kind, name and delay in settings file %s line %d\n", SettingsFileName(),
                  SettingsLine());
      continue;
    }
    MultiFxEntry entry;
    entry.kind = int32_t(LookupSettingSymbol(kindWord, kEntryKinds, kEntryKindCount));
    entry.flashRow = FindFlashDef(name);
    entry.value = ParseSettingValue(valueWord, kEntryKinds, kEntryKindCount);
    if (entry.flashRow < 0) continue;  // the lookup has reported the name
    MultiFxEntry* stored = new MultiFxEntry(entry);
    // The push fails when no list node can be had; the entry then has no owner and is deleted
    // here.
    if (!m_entries.PushBack(stored)) {
      DebugPrintf("Error: more than %d multifx entries; entry dropped in settings file %s line %d\n",
                  kMultiFxEntryCapacity + 1, SettingsFileName(), SettingsLine());
      delete stored;
    }
  }
  // Set even when no entry was stored. Such a block still counts as defined, so it hides the lower
  // levels and starts nothing.
  m_defined = 1;
}

void InitMultiFxTable() {
  if (!gMultiFxPool) gMultiFxPool = ListNodePool::Create(kMultiFxEntryCapacity);
  // Only missing blocks are made, so a repeated call keeps the entries already read.
  for (MultiFxBlock*& block : gMultiFxTable)
    if (!block) block = new MultiFxBlock(gMultiFxPool);
  RegisterMultiFxBlocks();
}

void FreeMultiFxTable() {
  for (MultiFxBlock*& block : gMultiFxTable) {
    // Each block empties its list into the shared pool as it is deleted, so the pool is released
    // only after the loop.
    delete block;
    block = nullptr;
  }
  if (gMultiFxPool) gMultiFxPool->Release();
  gMultiFxPool = nullptr;
}

void ParseMultiFxBlock(const char* name) {
  const int type = MultiEffectNameToIndex(name);
  char word[kSettingsWordSize];
  // The level must be taken off before ParseBlock reads the entry lines. Without a level word the
  // block belongs to level 0.
  ReadBlockOperand(word);
  const int level = SettingsInt(word[0] ? ParseSettingValue(word, nullptr, 0) : 0.0f);
  if (type < 0 || type >= kMultiFxTypes) {
    DebugPrintf("Error: Unknown multifx type (%s) in settings file %s line %d\n", name, SettingsFileName(),
                SettingsLine());
    SkipSettingsBlock();
    return;
  }
  if (level < 0 || level >= kMultiFxTechLevels) {
    DebugPrintf("Invalid tech level '%d' in settings file %s line %d\n", level, SettingsFileName(), SettingsLine());
    SkipSettingsBlock();
    return;
  }
  MultiFxBlock* block = gMultiFxTable[level * kMultiFxTypes + type];
  if (!block) {
    DebugPrintf("Error: no multifx table for MULTI (%s) in settings file %s line %d\n", name, SettingsFileName(),
                SettingsLine());
    SkipSettingsBlock();
    return;
  }
  block->ParseBlock();
}

void RegisterMultiFxBlocks() { RegisterSettingsBlockType("MULTI", nullptr, ParseMultiFxBlock); }

MultiFxBlock* GetMultiFxBlock(int type, int techLevel) {
  if (type < 0 || type >= kMultiFxTypes || techLevel < 0 || techLevel >= kMultiFxTechLevels) return nullptr;
  // Returns the exact slot with no fallback to lower levels, so the block may be undefined.
  return gMultiFxTable[techLevel * kMultiFxTypes + type];
}

int SpawnMultiFx(int type, int techLevel, const Vector3& position) {
  MultiFxBlock* block = FindBlock(type, techLevel, nullptr);
  if (!block) return 0;
  int walked = 0;
  // Counts entries, not effects: a block with one flash and one disruptor returns 2 although at
  // most one effect starts.
  for (ListNode* n = block->m_entries.Begin(); n != block->m_entries.End(); n = n->next, ++walked)
    StartEntry(*static_cast<MultiFxEntry*>(n->value), position);
  return walked;
}

int SpawnMultiFxFor(int type, int techLevel, const Vector3& position, GameObject* followed,
                    const Vector3& offset, int32_t* aliveFlag) {
  if (type == 0) return 0;
  bool reportedLevel = false;
  MultiFxBlock* block = FindBlock(type, techLevel, &reportedLevel);
  if (!block) return 0;
  // Type 0 was turned away above, so this number is at least 1 and differs from the 0 of a failed
  // lookup. Type 3 at level 1 gives 38.
  if (block->m_entries.Empty()) return BlockNumber(block);
  int walked = 0;
  for (ListNode* n = block->m_entries.Begin(); n != block->m_entries.End(); n = n->next, ++walked) {
    if (reportedLevel) DebugPrintf("Tech Level too high (%d) for multifx type %d \n", techLevel, type);
    const MultiFxEntry& entry = *static_cast<MultiFxEntry*>(n->value);
    EffectInstance* effect = StartEntry(entry, position);
    if (!effect) {
      DebugPrintf("Error: An effect that isn't a Mover is being attached to\n");
      DebugPrintf("a moving object.");
      continue;
    }
    effect->Release();
    // Only movers follow the object; a flash stays where it started.
    if (entry.kind == kMultiFxMover) {
      effect->AttachTo(followed);
      effect->SetOffset(offset);
      effect->SetAliveFlag(aliveFlag);
    }
  }
  return walked;
}

int MultiFxHasMover(int type, int techLevel) {
  if (type == 0) return 0;
  // Uses the same fallback as the spawn functions, so the answer is about the block they would
  // start.
  MultiFxBlock* block = FindBlock(type, techLevel, nullptr);
  if (!block) return 0;
  for (ListNode* n = block->m_entries.Begin(); n != block->m_entries.End(); n = n->next)
    if (static_cast<MultiFxEntry*>(n->value)->kind == kMultiFxMover) return 1;
  return 0;
}
