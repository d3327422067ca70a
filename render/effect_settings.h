#pragma once
// Word helpers shared by the block parsers of the effect settings files (SHAPE, FLASH,
// MULTI and SMOKE blocks) and the symbol tables of their names.

#include "app/memory/memory.h"
#include "platform/os/debug.h"
#include "app/files/settings_parser.h"

// The next word of a block body into word; false at the block's "END" (consumed) or at the
// end of the text (reported as a block cut off).
bool NextBlockWord(char* word);

// The next word as an operand; false (word empty, nothing consumed) when the block's "END"
// or the end of the text stands there instead.
bool ReadBlockOperand(char* word);
// An operand read as a plain number (ParseSettingValue without symbols); 0 when missing.
float ReadBlockNumber();

// Passes a block body over up to and including its "END".
void SkipSettingsBlock();

// A table of names with the index each was registered under, searched by the settings
// reader's symbol lookup. Names are copied.
// The tables live in static storage and are emptied by their owners' level-end clean-up; what
// is left at process exit stays (the locked-memory arena may be gone by then).
class SettingNameTable {
 public:
  SettingNameTable() = default;
  ~SettingNameTable() = default;
  SettingNameTable(const SettingNameTable&) = delete;
  SettingNameTable& operator=(const SettingNameTable&) = delete;

  // Room for capacity names; the names held before are freed.
  void Reset(int capacity);
  void Clear();
  // False when the table is full.
  bool Add(const char* name, int index);
  bool Contains(const char* name) const;
  // The index of a name, or -1 (after the lookup's message) when it is not registered.
  int Lookup(const char* name) const;
  int Count() const { return m_count; }
  int Capacity() const { return m_capacity; }

 private:
  SettingSymbol* m_symbols = nullptr;
  int m_count = 0;
  int m_capacity = 0;
};

// The objects of one block type of a settings file (SHAPE, FLASH): the declaration pass counts
// the blocks; the first definition after a count makes that many objects and a name table,
// and each block is parsed into the next object under its name.
template <class T>
class SettingsRegistry {
 public:
  SettingsRegistry() = default;
  ~SettingsRegistry() = default;  // as SettingNameTable: Clear at level end
  SettingsRegistry(const SettingsRegistry&) = delete;
  SettingsRegistry& operator=(const SettingsRegistry&) = delete;

  // Declaration pass: one more block.
  void Count() {
    ++m_counted;
    m_countedAgain = true;
  }
  // Definition pass: a name given before is reported with duplicateFormat (name, file, line)
  // and its block passed over, as is a block beyond the count.
  void Define(const char* name, const char* duplicateFormat) {
    if (!m_items || m_countedAgain) Make();
    if (m_names.Contains(name)) {
      DebugPrintf(duplicateFormat, name, SettingsFileName(), SettingsLine());
      SkipSettingsBlock();
      return;
    }
    if (m_count >= m_capacity) {
      DebugPrintf("Error: block (%s) beyond the %d counted in setting file %s, line %d\n", name, m_capacity,
                  SettingsFileName(), SettingsLine());
      SkipSettingsBlock();
      return;
    }
    m_names.Add(name, m_count);
    m_items[m_count++]->ParseBlock();
  }
  // The index of a name; -1 (with the lookup's message) when it is not registered.
  int Find(const char* name) const { return m_names.Lookup(name); }
  T* Get(int index) const { return (m_items && index >= 0 && index < m_count) ? m_items[index] : nullptr; }
  int Size() const { return m_count; }
  // The objects and names deleted; the count forgotten.
  void Clear() {
    for (int i = 0; i < m_capacity; ++i) delete m_items[i];
    MemFree(m_items);
    m_items = nullptr;
    m_capacity = m_count = 0;
    m_names.Clear();
    ResetCount();
  }
  void ResetCount() {
    m_counted = 0;
    m_countedAgain = false;
  }

 private:
  void Make() {
    const int counted = m_counted;
    Clear();
    if (counted > 0) {
      m_items = static_cast<T**>(MemAllocOrExit(sizeof(T*) * std::size_t(counted), "settings objects"));
      for (int i = 0; i < counted; ++i) m_items[i] = new T();
      m_capacity = counted;
      m_names.Reset(counted);
    }
  }

  T** m_items = nullptr;
  int m_capacity = 0;
  int m_count = 0;
  int m_counted = 0;
  bool m_countedAgain = false;
  SettingNameTable m_names;
};
