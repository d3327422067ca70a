/*
 * Walks a block's body through the shared settings reader, which must already stand past the
 * block's type and name. Each SET pair runs from ParseBlock through SetCommand, which resolves the
 * value, to SetVariable, which a subclass overrides to take it.
 */
#include "app/files/settings_object.h"

#include <cstring>

#include "platform/os/debug.h"

void SettingsObject::ParseBlock() {
  char word[kSettingsWordSize];
  NextSettingsWord(word);
  while (std::strcmp(word, "END") != 0) {
    // The reader keeps giving empty words at the end of the text, so without this exit the loop
    // would never finish.
    if (word[0] == '\0' && SettingsAtEnd()) {
      ReportSettingsEndInsideBlock();
      return;
    }
    if (std::strcmp(word, "SET") == 0) {
      // An "END" where an argument belongs is left to end the block (the SET is reported
      // as missing its argument).
      char name[kSettingsWordSize] = "", value[kSettingsWordSize] = "";
      NextSettingsWord(name);
      if (std::strcmp(name, "END") == 0) {
        // The loop's next read meets this END again and stops; otherwise the words of later blocks
        // would be swallowed.
        UnreadSettingsWord();
        name[0] = '\0';
      } else {
        NextSettingsWord(value);
        if (std::strcmp(value, "END") == 0) {
          UnreadSettingsWord();
          value[0] = '\0';
        }
      }
      SetCommand(name, value);
    }
    NextSettingsWord(word);
  }
}

void SettingsObject::SetCommand(const char* name, const char* valueWord) {
  if (!name || !*name || !valueWord || !*valueWord) {
    DebugPrintf("Error: missing argument in SET command in settings file %s, line %d\n", SettingsFileName(),
                SettingsLine());
    return;
  }
  SetVariable(name, ParseSettingValue(valueWord, m_symbols, m_numSymbols));
}

void SettingsObject::SetVariable(const char*, float) {
  DebugPrintf("Error: unknown variable in SET command in settings file %s, line %d\n", SettingsFileName(),
              SettingsLine());
}
