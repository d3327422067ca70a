#pragma once
// The base of the objects built from the effect blocks of the settings files (SHAPE, FLASH,
// MULTI, SMOKE): a body of "SET <variable> <value>" commands, where a value is a symbol of
// the object's symbol table or a decimal number. Subclasses name their variables in
// SetVariable and may parse richer bodies in ParseBlock.

#include <cstddef>

#include "app/memory/memory.h"
#include "app/files/settings_parser.h"

class SettingsObject {
 public:
  static void* operator new(std::size_t size) { return MemAlloc(size); }
  static void operator delete(void* block) { MemFree(block); }

  SettingsObject() = default;
  // The symbol table is borrowed: it must outlive the object.
  SettingsObject(const SettingSymbol* symbols, int numSymbols) : m_numSymbols(numSymbols), m_symbols(symbols) {}
  SettingsObject(const SettingsObject&) = delete;
  SettingsObject& operator=(const SettingsObject&) = delete;
  virtual ~SettingsObject() = default;

  // Parses the body with the settings reader up to and including "END": each
  // "SET name value" goes to SetCommand, other words are passed over. The end of the text
  // inside the block is reported and ends it.
  virtual void ParseBlock();
  // A missing name or value is reported; else the value word becomes a float (a symbol's
  // value, else the number read; a word naming neither is reported and reads 0) and goes
  // to SetVariable.
  virtual void SetCommand(const char* name, const char* valueWord);
  // Sets the named variable; the base class knows none and reports it.
  virtual void SetVariable(const char* name, float value);

  int NumSymbols() const { return m_numSymbols; }
  const SettingSymbol* Symbols() const { return m_symbols; }
  void SetSymbols(const SettingSymbol* symbols, int numSymbols) {
    m_symbols = symbols;
    m_numSymbols = numSymbols;
  }

 private:
  int m_numSymbols = 0;
  const SettingSymbol* m_symbols = nullptr;
};
