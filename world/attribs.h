#pragma once
// The attribute set of a level: the unit and weapon records read from the attribute files
// ("attribs\Weapon.txt", "attribs\Unit.txt", "attribs\ShadowTank.txt",
// "attribs\Building.txt"), their common base, and the operations on the whole set.
//
// Per level: FreeAttribs; the declaration pass over the four files, then the definition
// pass over the same four (weapons first, so that units can name them);
// PatchUnitAttribPointers; PatchWeaponAttribPointers; the start file (which adds the units
// it names with AddNeededUnit); LoadNeededAttribs.

#include <cstddef>
#include <cstring>

#include "app/memory/memory.h"

// A field is addressed by the key (kind << 16) | index. Units use kinds 1 (integer),
// 2 (float) and 3 (string), weapons 4, 5 and 6; the accessors use only the index bits.
constexpr int kAttribUnitInt = 1;
constexpr int kAttribUnitFloat = 2;
constexpr int kAttribUnitString = 3;
constexpr int kAttribWeaponInt = 4;
constexpr int kAttribWeaponFloat = 5;
constexpr int kAttribWeaponString = 6;
constexpr int AttribKey(int kind, int index) { return (kind << 16) | index; }
constexpr int AttribKeyIndex(int key) { return key & 0xFFFF; }

// A growable array of plain values whose storage comes from the one allocator; whoever
// owns what the entries point to frees it.
template <class T>
class AttribList {
 public:
  AttribList() = default;
  AttribList(const AttribList&) = delete;
  AttribList& operator=(const AttribList&) = delete;
  ~AttribList() { MemFree(m_items); }

  int Count() const { return m_count; }
  T& operator[](int i) { return m_items[i]; }
  const T& operator[](int i) const { return m_items[i]; }
  void Clear() { m_count = 0; }
  // Appends copies of fill until the list holds count entries.
  void GrowTo(int count, const T& fill) {
    while (m_count < count) Append(fill);
  }
  void Append(const T& item) {
    if (m_count == m_capacity) {
      int capacity = m_capacity ? m_capacity * 2 : 4;
      T* items = static_cast<T*>(MemAlloc(sizeof(T) * std::size_t(capacity)));
      if (m_count) std::memcpy(static_cast<void*>(items), m_items, sizeof(T) * std::size_t(m_count));
      MemFree(m_items);
      m_items = items;
      m_capacity = capacity;
    }
    m_items[m_count++] = item;
  }

 private:
  T* m_items = nullptr;
  int m_count = 0;
  int m_capacity = 0;
};

// Copies a text into a new allocation of the one allocator (null for null).
char* CopyAttribText(const char* text);

// The base of UnitAttrib and WeaponAttrib: a named record whose fields are reached by key.
class AttribBase {
 public:
  static void* operator new(std::size_t size) { return MemAlloc(size); }
  static void operator delete(void* block) { MemFree(block); }

  AttribBase() = default;
  AttribBase(const AttribBase&) = delete;
  AttribBase& operator=(const AttribBase&) = delete;
  virtual ~AttribBase();

  // The field of the key. A key whose index lies outside the record's fields reaches a
  // scratch field holding 0 (with a diagnostic), never memory outside the record.
  virtual int* IntAttrib(int key) = 0;
  virtual const char* StringAttrib(int key) = 0;  // null when unset
  virtual float* FloatAttrib(int key) = 0;
  virtual void SetIntAttrib(int key, int value) = 0;
  virtual void SetStringAttrib(int key, const char* text) = 0;  // stores an owned copy
  virtual void SetFloatAttrib(int key, float value) = 0;
  // Parses the block body with the settings reader, up to and including "END".
  virtual void Parse() = 0;
  // Adds the records this one refers to to the needed sets; 1 when it added any.
  virtual int MarkNeeded() = 0;
  // When the word is a keyword of that kind: reads its value, sets the field, 1; else 0.
  virtual int ParseIntKeyword(const char* word) = 0;
  virtual int ParseFloatKeyword(const char* word) = 0;
  virtual int ParseStringKeyword(const char* word) = 0;
  // Fills the record from the parent of that name (EXPANDS).
  virtual void ExpandFrom(const char* parentName) = 0;

  const char* Name() const { return m_name; }
  void SetName(const char* name);
  // The record's position in its array (kept up to date when the set is cut down).
  int Index() const { return m_index; }
  void SetIndex(int index) { m_index = index; }

 protected:
  // Parses a block body with the settings reader: "EXPANDS parent" as its first words,
  // then keywords up to "END" (other words are reported as ignored by className). The end
  // of the text inside the body is reported and ends it.
  void ParseBody(const char* className);

  // The field of the key among count fields; a key outside them reaches a scratch field
  // holding 0 (with a diagnostic).
  int* IntField(int* fields, int count, int key) const;
  float* FloatField(float* fields, int count, int key) const;
  // Replaces the owned text of the key's field (ignored outside the fields).
  static void SetTextField(char** fields, int count, int key, const char* text);

 private:
  char* m_name = nullptr;
  int m_index = 0;
};

// Helpers of the keyword parsers. Values that run to the end of their line are read into
// buffers of this size (longer lines are cut with a diagnostic).
constexpr int kAttribLineSize = 512;
// Reads the value of a keyword just read. A word value is the next word; "END" or the end
// of the text in its place is reported as a missing value, left for the block parser, and
// the answer is false. A rest-of-line value is the words left on the keyword's line,
// joined with single blanks (empty when the keyword ends its line).
bool ReadAttribValue(const char* keyword, bool restOfLine, char* value, std::size_t size);

// The position of word among the names of a keyword table (entries with a name member),
// or -1.
template <class Keyword, int N>
int FindAttribKeyword(const Keyword (&table)[N], const char* word) {
  for (int i = 0; i < N; ++i)
    if (std::strcmp(table[i].name, word) == 0) return i;
  return -1;
}

// The keyword parser of a table: when the word names an entry, reads its value (to the end
// of the line when restOfLine(entry)), hands the entry's index and the value to apply, and
// answers 1; else 0. A missing value leaves the field as it was.
template <class Keyword, int N, class RestOfLine, class Apply>
int ParseAttribKeyword(const Keyword (&table)[N], const char* word, RestOfLine restOfLine, Apply apply) {
  int i = FindAttribKeyword(table, word);
  if (i < 0) return 0;
  char value[kAttribLineSize];
  if (ReadAttribValue(word, restOfLine(table[i]), value, sizeof value)) apply(i, value);
  return 1;
}

// The position of word in a table of names, or -1 (no message).
int FindAttribTableName(const char* const* table, int count, const char* word);

// Frees every unit and weapon record, the name dictionaries and the needed sets. Safe to
// call when nothing is loaded (before the attribute files are read, at level end and at
// shutdown). It first names the attribute block types to the settings reader, so that
// whatever reads attribute texts after it finds them, and installs the model names the
// renderer preloads from the records.
void FreeAttribs();

// Names the block types "UNIT" and "WEAPON" to the settings reader as its built-in types
// (FreeAttribs does; a second call changes nothing).
void RegisterAttribBlockTypes();

// Installs the model name services of the renderer's model templates: the art files of the
// unit records and the muzzle-flash art of the weapon records (FreeAttribs does).
void InstallAttribModelNames();

// The attribute files, in the order they are read.
constexpr int kNumAttribFiles = 4;
extern const char* const kAttribFiles[kNumAttribFiles];

// Reads the attribute set of a level: FreeAttribs, the declaration pass over the four
// files, the definition pass over the same four, PatchUnitAttribPointers and
// PatchWeaponAttribPointers. Answers how many of the files were found.
int ReadAttribFiles();

// Cuts the set down to the records the level can need: the seeds (DEFAULT_UNIT,
// BASIC_WRECKAGE, PU_HEALTH, PU_AMMO, PU_STRIKE, the two MLRS strike weapons and, with
// extraUnit, kExtraUnitName), the units added with AddNeededUnit, and everything these
// reach through explosions, production, weapons and projectiles. Nothing is done when the
// command line carried "-allattribs" (gAllAttribsFlag).
void LoadNeededAttribs(int extraUnit);

// The unit that the typed shell code's extra-unit switch keeps in every level.
constexpr const char* kExtraUnitName = "BONUS_TANK";

// A needed set of one record table: the pending and the done records (by index) of the
// closure, each record in at most one of the two; done keeps the order of the moves.
class NeededSet {
 public:
  NeededSet() = default;
  NeededSet(const NeededSet&) = delete;
  NeededSet& operator=(const NeededSet&) = delete;

  // Adds the record of the index (0 <= index < records) to pending unless it is in either
  // list; 1 when added.
  int Add(int index, int records);
  bool Contains(int index) const { return index >= 0 && index < m_state.Count() && m_state[index] != 0; }
  // Moves the first pending record to done; false when none is pending.
  bool TakePending(int* index);
  int NumDone() const { return m_done.Count(); }
  int Done(int i) const { return m_done[i]; }
  int NumPending() const { return m_pending.Count() - m_pendingStart; }
  void Clear();

 private:
  AttribList<unsigned char> m_state;  // per record: 0 none, 1 pending, 2 done
  AttribList<int> m_pending;
  int m_pendingStart = 0;
  AttribList<int> m_done;
};

// The name dictionary of a record table: name to index, names compared exactly; the first
// of two entries of one name is found.
class AttribNameIndex;
AttribNameIndex* CreateAttribNameIndex();
void InsertAttribName(AttribNameIndex* index, const char* name, int value);
bool FindAttribName(const AttribNameIndex* index, const char* name, int* value);
void DeleteAttribNameIndex(AttribNameIndex* index);

// The records of one kind (units or weapons) for a level: made when the first block of the
// kind is defined (as many as the declaration pass counted, more when more blocks come),
// named and entered in the name dictionary as they are defined, cut down to a needed set,
// and freed.
template <class Record>
class AttribTable {
 public:
  void CountBlock() { ++m_declared; }

  // Gives the next record the name, parses its body and enters the name.
  void DefineBlock(const char* name) {
    if (!m_made) {
      m_made = true;
      for (int i = 0; i < m_declared; ++i) AppendRecord();
      m_names = CreateAttribNameIndex();
      m_needed.Clear();
    }
    if (m_next >= m_records.Count()) AppendRecord();
    Record* record = m_records[m_next];
    record->SetName(name);
    record->Parse();
    InsertAttribName(m_names, name, m_next);
    ++m_next;
  }

  int Count() const { return m_records.Count(); }
  Record* At(int index) const { return (index >= 0 && index < m_records.Count()) ? m_records[index] : nullptr; }
  bool Find(const char* name, int* index) const { return name && FindAttribName(m_names, name, index); }
  NeededSet& Needed() { return m_needed; }

  // Keeps only the done records of the set, in done order; the others are deleted.
  void Keep(const NeededSet& set) {
    AttribList<unsigned char> kept;
    kept.GrowTo(m_records.Count(), 0);
    AttribList<Record*> records;
    for (int i = 0; i < set.NumDone(); ++i) {
      kept[set.Done(i)] = 1;
      records.Append(m_records[set.Done(i)]);
    }
    for (int i = 0; i < m_records.Count(); ++i)
      if (!kept[i]) delete m_records[i];
    m_records.Clear();
    DeleteAttribNameIndex(m_names);
    m_names = CreateAttribNameIndex();
    for (int i = 0; i < records.Count(); ++i) {
      records[i]->SetIndex(i);
      m_records.Append(records[i]);
      if (records[i]->Name()) InsertAttribName(m_names, records[i]->Name(), i);
    }
    m_next = m_records.Count();
  }

  void Free() {
    for (int i = 0; i < m_records.Count(); ++i) delete m_records[i];
    m_records.Clear();
    DeleteAttribNameIndex(m_names);
    m_names = nullptr;
    m_needed.Clear();
    m_declared = 0;
    m_next = 0;
    m_made = false;
  }

 private:
  void AppendRecord() {
    Record* record = new Record;
    record->SetIndex(m_records.Count());
    m_records.Append(record);
  }

  AttribList<Record*> m_records;
  int m_declared = 0;
  int m_next = 0;
  bool m_made = false;
  AttribNameIndex* m_names = nullptr;
  NeededSet m_needed;
};
