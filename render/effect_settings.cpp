/*
 * Reads the bodies of settings blocks word by word and keeps the name tables used with them.
 * NextBlockWord consumes the closing END while ReadBlockOperand puts it back, so a command short
 * of operands reads zeros and the loop around it still finds the end of its block.
 */
#include "render/effect_settings.h"

#include <cstring>

#include "app/memory/memory.h"

bool NextBlockWord(char* word) {
  NextSettingsWord(word);
  if (std::strcmp(word, "END") == 0) return false;
  // An empty word alone doesn't end the block; SettingsAtEnd must agree.
  if (word[0] == '\0' && SettingsAtEnd()) {
    ReportSettingsEndInsideBlock();
    return false;
  }
  return true;
}

bool ReadBlockOperand(char* word) {
  NextSettingsWord(word);
  if (std::strcmp(word, "END") == 0 || (word[0] == '\0' && SettingsAtEnd())) {
    UnreadSettingsWord();
    word[0] = '\0';
    return false;
  }
  return true;
}

float ReadBlockNumber() {
  char word[kSettingsWordSize];
  if (!ReadBlockOperand(word)) return 0.0f;
  return ParseSettingValue(word, nullptr, 0);
}

void SkipSettingsBlock() {
  char word[kSettingsWordSize];
  while (NextBlockWord(word)) {
  }
}

void SettingNameTable::Reset(int capacity) {
  Clear();
  // With no capacity the table stays empty and Add refuses every name.
  if (capacity <= 0) return;
  m_symbols = static_cast<SettingSymbol*>(MemAllocOrExit(sizeof(SettingSymbol) * std::size_t(capacity), "a name table"));
  m_capacity = capacity;
}

void SettingNameTable::Clear() {
  for (int i = 0; i < m_count; ++i) MemFree(const_cast<char*>(m_symbols[i].name));
  MemFree(m_symbols);
  m_symbols = nullptr;
  m_count = 0;
  m_capacity = 0;
}

bool SettingNameTable::Add(const char* name, int index) {
  if (m_count >= m_capacity) return false;
  const std::size_t n = std::strlen(name) + 1;
  char* copy = static_cast<char*>(MemAllocOrExit(n, "a name"));
  std::memcpy(copy, name, n);
  // The index is stored as a float, the value type of a symbol, and Lookup turns it back.
  m_symbols[m_count++] = SettingSymbol{copy, float(index)};
  return true;
}

bool SettingNameTable::Contains(const char* name) const {
  return FindSettingSymbol(name, m_symbols, m_count, nullptr) != 0;
}

int SettingNameTable::Lookup(const char* name) const {
  float value = 0.0f;
  if (FindSettingSymbol(name, m_symbols, m_count, &value)) return int(value);
  LookupSettingSymbol(name, m_symbols, m_count);  // its message
  return -1;
}
