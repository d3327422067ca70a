/*
 * Builds a level's attribute set from text files, supplies the parsing and field helpers that unit
 * and weapon records share, and cuts the set down to what the level can reach. Reading takes a
 * counting pass and a defining pass, after which references between records are patched. The cut
 * follows references from seed records through two needed sets, drops the other records and links
 * the survivors again. Parsing relies on the settings reader's current position, so the order in
 * which words are read matters throughout.
 */
#include "world/attribs.h"

#include <cstdio>

#include "app/core/app_globals.h"
#include "platform/os/debug.h"
#include "app/files/settings_parser.h"
#include "world/unit_attrib.h"
#include "world/weapon_attrib.h"

char* CopyAttribText(const char* text) {
  if (!text) return nullptr;
  std::size_t length = std::strlen(text);
  char* copy = static_cast<char*>(MemAlloc(length + 1));
  std::memcpy(copy, text, length + 1);
  return copy;
}

AttribBase::~AttribBase() { MemFree(m_name); }

void AttribBase::SetName(const char* name) {
  // Copied before the old text is freed, so the argument may be the record's own current name.
  char* copy = CopyAttribText(name);
  MemFree(m_name);
  m_name = copy;
}

namespace {
int gScratchInt = 0;
float gScratchFloat = 0.0f;
}  // namespace

// Only the low 16 bits of the key choose the field: key (1 << 16) | 5 = 65541 reaches index 5, and
// the kind is not compared with the type of the field.
int* AttribBase::IntField(int* fields, int count, int key) const {
  int i = AttribKeyIndex(key);
  if (i < count) return &fields[i];
  DebugPrintf("Attrib %s: no integer field %d\n", m_name ? m_name : "", i);
  // Reset on each miss, because an earlier caller may have written through the returned pointer.
  // The one scratch field is shared by all records.
  gScratchInt = 0;
  return &gScratchInt;
}

float* AttribBase::FloatField(float* fields, int count, int key) const {
  int i = AttribKeyIndex(key);
  if (i < count) return &fields[i];
  DebugPrintf("Attrib %s: no float field %d\n", m_name ? m_name : "", i);
  gScratchFloat = 0.0f;
  return &gScratchFloat;
}

void AttribBase::SetTextField(char** fields, int count, int key, const char* text) {
  int i = AttribKeyIndex(key);
  if (i >= count) return;
  char* copy = CopyAttribText(text);
  MemFree(fields[i]);
  fields[i] = copy;
}

// EXPANDS is recognised only as the first word, so the parent's values are in place before the
// record's own keywords overwrite them.
void AttribBase::ParseBody(const char* className) {
  char word[kSettingsWordSize];
  NextSettingsWord(word);
  if (std::strcmp(word, "EXPANDS") == 0) {
    char parentName[kSettingsWordSize];
    NextSettingsWord(parentName);
    ExpandFrom(parentName);
    NextSettingsWord(word);
  }
  while (std::strcmp(word, "END") != 0) {
    // An empty word ends the body only together with the end of the text; without this test a
    // block lacking END would keep the loop running for ever.
    if (word[0] == '\0' && SettingsAtEnd()) {
      ReportSettingsEndInsideBlock();
      return;
    }
    // The first parser that knows the word also reads its value, so the || chain must stop there.
    if (!ParseIntKeyword(word) && !ParseFloatKeyword(word) && !ParseStringKeyword(word))
      DebugPrintf("INFO:  %s::Parse ignored token %s\n", className, word);
    NextSettingsWord(word);
  }
}

bool ReadAttribValue(const char* keyword, bool restOfLine, char* value, std::size_t size) {
  value[0] = '\0';
  // Asked before another word is read; otherwise a keyword with nothing after it would take the
  // first word of the next line as its value.
  if (restOfLine && SettingsWordEndedLine()) return true;
  char word[kSettingsWordSize];
  NextSettingsWord(word);
  if (!restOfLine && (std::strcmp(word, "END") == 0 || (word[0] == '\0' && SettingsAtEnd()))) {
    // Put back so that the loop in ParseBody meets END itself; if it were swallowed here, parsing
    // would run on into the following block.
    UnreadSettingsWord();
    DebugPrintf("Error: missing value of %s in settings file %s, line %d\n", keyword, SettingsFileName(),
                SettingsLine());
    return false;
  }
  std::snprintf(value, size, "%s", word);
  // The first word is already in value, so only the words after it on the line are still to be
  // read.
  if (restOfLine && !SettingsWordEndedLine()) ReadSettingsLineRest(value, size, " ");
  return true;
}

int FindAttribTableName(const char* const* table, int count, const char* word) {
  for (int i = 0; i < count; ++i)
    if (std::strcmp(table[i], word) == 0) return i;
  return -1;
}

int NeededSet::Add(int index, int records) {
  // An index of -1 from a failed name search is dropped here.
  if (index < 0 || index >= records) return 0;
  // States are created only as far as needed: adding index 7 to an empty set makes 8 entries, and
  // Contains treats anything beyond them as not needed.
  m_state.GrowTo(index + 1, 0);
  if (m_state[index] != 0) return 0;
  m_state[index] = 1;
  m_pending.Append(index);
  return 1;
}

// Pending entries are not removed; m_pendingStart moves past them, so records come out in the
// order they were added. State 2 is still non-zero, so Add refuses a finished record, which ends
// cycles of references.
bool NeededSet::TakePending(int* index) {
  if (m_pendingStart == m_pending.Count()) return false;
  *index = m_pending[m_pendingStart++];
  m_state[*index] = 2;
  m_done.Append(*index);
  return true;
}

void NeededSet::Clear() {
  m_state.Clear();
  m_pending.Clear();
  m_pendingStart = 0;
  m_done.Clear();
}

// Names hash by their first letter into 26 buckets; names that begin with anything else
// share a 27th, so that every name can be entered and found. Entries keep copies of the
// names, and the buckets grow as entries are added.
class AttribNameIndex {
 public:
  static void* operator new(std::size_t size) { return MemAlloc(size); }
  static void operator delete(void* block) { MemFree(block); }

  struct Entry {
    char* name;
    int value;
  };
  static constexpr int kBuckets = 27;
  // The bucket ignores case but the comparison does not: "Tank" and "tank" both land in bucket 19
  // and remain two different names.
  static int Bucket(const char* name) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
    return kBuckets - 1;
  }
  // The lists free only their own arrays, so the copied names have to be freed entry by entry.
  ~AttribNameIndex() {
    for (auto& bucket : m_buckets)
      for (int i = 0; i < bucket.Count(); ++i) MemFree(bucket[i].name);
  }
  AttribList<Entry> m_buckets[kBuckets];
};

AttribNameIndex* CreateAttribNameIndex() { return new AttribNameIndex; }

void InsertAttribName(AttribNameIndex* index, const char* name, int value) {
  if (!index || !name) return;
  // Appending behind earlier entries is what lets the first of two equal names win, as the search
  // runs from the front.
  index->m_buckets[AttribNameIndex::Bucket(name)].Append({CopyAttribText(name), value});
}

bool FindAttribName(const AttribNameIndex* index, const char* name, int* value) {
  if (!index || !name) return false;
  const auto& bucket = index->m_buckets[AttribNameIndex::Bucket(name)];
  for (int i = 0; i < bucket.Count(); ++i) {
    if (std::strcmp(bucket[i].name, name) == 0) {
      *value = bucket[i].value;
      return true;
    }
  }
  return false;
}

void DeleteAttribNameIndex(AttribNameIndex* index) { delete index; }

const char* const kAttribFiles[kNumAttribFiles] = {"attribs\\Weapon.txt", "attribs\\Unit.txt",
                                                   "attribs\\ShadowTank.txt", "attribs\\Building.txt"};

int ReadAttribFiles() {
  // Besides dropping the old set, this registers the block types that both passes below depend on.
  FreeAttribs();
  int found = 0;
  // All files are counted before any is defined, because the first definition of a kind makes as
  // many records as were counted up to then.
  for (const char* name : kAttribFiles) found += DeclareSettingsFile(name);
  for (const char* name : kAttribFiles) DefineSettingsFile(name);
  PatchUnitAttribPointers();
  PatchWeaponAttribPointers();
  return found;
}

namespace {

void CountUnit(const char*) { CountUnitBlock(); }
void CountWeapon(const char*) { CountWeaponBlock(); }

const SettingsBlockType kAttribBlockTypes[] = {{"UNIT", CountUnit, DefineUnitBlock},
                                               {"WEAPON", CountWeapon, DefineWeaponBlock}};

}  // namespace

void RegisterAttribBlockTypes() { SetBuiltInSettingsBlockTypes(kAttribBlockTypes, 2); }

void FreeAttribs() {
  RegisterAttribBlockTypes();
  InstallAttribModelNames();
  FreeUnitAttribs();
  FreeWeaponAttribs();
}

void LoadNeededAttribs(int extraUnit) {
  if (gAllAttribsFlag) return;

  static const char* const kSeedUnits[] = {"DEFAULT_UNIT", "BASIC_WRECKAGE", "PU_HEALTH", "PU_AMMO", "PU_STRIKE"};
  for (const char* name : kSeedUnits) AddNeededUnit(UnitNameToUnitAttribIndex(name));
  if (extraUnit) AddNeededUnit(UnitNameToUnitAttribIndex(kExtraUnitName));
  static const char* const kSeedWeapons[] = {"STRIKE_MLRS_OUTER_RING_PROJL_SYSTEM",
                                             "STRIKE_MLRS_INNER_RING_PROJL_SYSTEM"};
  for (const char* name : kSeedWeapons) {
    // Weapon seeds are optional: a name missing from the table is passed over.
    int index = FindWeaponAttribIndex(name);
    if (index >= 0) AddNeededWeapon(index);
  }

  // Sweeps until nothing new is pending: units first, then weapons; what a record refers
  // to joins the end of its pending list.
  NeededSet& units = NeededUnitSet();
  NeededSet& weapons = NeededWeaponSet();
  // The outer loop repeats because weapons can lead back to units. If unit A needs weapon W and W
  // needs unit B, the first round handles A and W, and the second handles B.
  while (units.NumPending() || weapons.NumPending()) {
    int index;
    while (units.TakePending(&index)) UnitAttribAt(index)->MarkNeeded();
    while (weapons.TakePending(&index)) WeaponAttribAt(index)->MarkNeeded();
  }

  // Keep only the done records, in done order, with their references found again by name.
  KeepWeaponAttribs(weapons);
  KeepUnitAttribs(units);
  // Relinking waits until both tables are cut, since the cut deletes records and renumbers the
  // rest: with done order 5, 2, record 5 becomes 0 and record 2 becomes 1.
  for (int i = 0; i < NumUnitAttribs(); ++i) UnitAttribAt(i)->RelinkByName();
  for (int i = 0; i < NumWeaponAttribs(); ++i) WeaponAttribAt(i)->PatchPointers();
  // The sets still hold the old positions, which no longer fit the renumbered tables.
  units.Clear();
  weapons.Clear();
  DebugPrintf("LoadNeededAttribs: %d units and %d weapons kept\n", NumUnitAttribs(), NumWeaponAttribs());
}
