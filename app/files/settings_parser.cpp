/*
 * Splits a settings text into words and hands each named block to the handlers registered for its
 * type. The passes, the word helpers and the handlers all move one shared cursor, so a definition
 * handler must consume its own body before the pass reads on. ReadSettingsText sets that cursor up
 * and puts the previous one back afterwards, which lets reads nest. The value helpers at the end
 * turn single words into numbers and use the reader only to say where a bad word stood.
 */
#include "app/files/settings_parser.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/os/debug.h"
#include "app/files/settings_parser_source.h"

namespace {

// The reader state of the file being read.
struct Reader {
  const char* text = nullptr;
  const char* cursor = nullptr;
  // One past the last character. Scanning is bounded by this pointer, so the text needs no
  // terminator.
  const char* end = nullptr;
  int line = 0;
  int lastEndedLine = 1;
  const char* previousCursor = nullptr;  // before the last word, for UnreadSettingsWord
  int previousLine = 0;
  char displayName[160] = "";
};

Reader gReader;

// The type name is copied into the entry, so the caller's string need not outlive the
// registration.
struct BlockType {
  char type[kSettingsWordSize];
  SettingsBlockHandler declare;
  SettingsBlockHandler define;
};

constexpr int kMaxBlockTypes = 16;
BlockType gBlockTypes[kMaxBlockTypes];
int gNumBlockTypes = 0;
// Whether the table in gBuiltIns has been copied into gBlockTypes; lowered again when another
// table is named.
bool gBuiltInTypes = false;
const SettingsBlockType* gBuiltIns = nullptr;
int gNumBuiltIns = 0;

void InstallBuiltInTypes() {
  if (gBuiltInTypes || !gBuiltIns) return;
  // Raised before the loop, so that a nested call would return at once.
  gBuiltInTypes = true;
  for (int i = 0; i < gNumBuiltIns; ++i)
    RegisterSettingsBlockType(gBuiltIns[i].type, gBuiltIns[i].declare, gBuiltIns[i].define);
}

// Searches the borrowed table, not the installed entries, so the answer is the same before and
// after installation.
bool IsBuiltInType(const char* type) {
  for (int i = 0; i < gNumBuiltIns; ++i)
    if (std::strcmp(gBuiltIns[i].type, type) == 0) return true;
  return false;
}

const BlockType* FindBlockType(const char* type) {
  InstallBuiltInTypes();
  for (int i = 0; i < gNumBlockTypes; ++i)
    if (std::strcmp(gBlockTypes[i].type, type) == 0) return &gBlockTypes[i];
  return nullptr;
}

// The runtime's white-space test in the C locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
// Blanks that may trail a word before the end of its line.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
// Changes ASCII letters only, whatever the locale; other bytes pass through unchanged.
char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Whether nothing but blanks or a comment lies between the cursor and the line end (a line
// feed, a carriage return or the end of the text). Both line ends count, so that files
// with bare line feeds read as files with CR LF do, and trailing blanks or a comment do
// not pull the next line into a rest-of-line value.
bool LineEndsHere() {
  // Looks ahead with a copy; the cursor and the line count stay put.
  const char* p = gReader.cursor;
  while (p < gReader.end && IsBlank(*p)) ++p;
  return p >= gReader.end || *p == '\r' || *p == '\n' || *p == '#';
}

// Skips white space and comments; counts the line feeds passed.
void SkipSpaceAndComments() {
  bool comment = false;
  while (gReader.cursor < gReader.end) {
    char c = *gReader.cursor;
    // Tested before the comment state, so that the line feed closing a comment is still counted.
    if (c == '\n') {
      comment = false;
      ++gReader.line;
    } else if (comment) {
      // inside a comment: everything up to the line feed is passed over
    } else if (c == '#') {
      comment = true;
    } else if (!IsSpace(c)) {
      // The cursor is left on the first character of the word. A "#" is seen only here, between
      // words: RED #1 is RED and a comment, but RED#1 is one word.
      return;
    }
    ++gReader.cursor;
  }
}

// Passes the rest of the current line over (used for words that do not fit a value).
void SkipLineRest() {
  char word[kSettingsWordSize];
  while (!LineEndsHere()) NextSettingsWord(word);
}

// Looks at the text as a flat run of words: bodies are not parsed, and every word other than BEGIN
// is passed over. A BEGIN inside a body is therefore declared too.
void RunDeclarationPass() {
  char word[kSettingsWordSize], type[kSettingsWordSize], name[kSettingsWordSize];
  gReader.cursor = gReader.text;
  gReader.line = 0;
  while (true) {
    NextSettingsWord(word);
    if (word[0] == '\0') break;
    if (std::strcmp(word, "BEGIN") != 0) continue;
    NextSettingsWord(type);
    if (type[0] == '\0') {
      DebugPrintf("Error: Unknown block name in settings file %s, line %d\n", gReader.displayName, gReader.line);
      continue;
    }
    NextSettingsWord(name);
    DeclareSettingsBlock(type, name);
  }
}

// Expects BEGIN each time a handler returns. If a handler stops before its END, the words left
// over are reported here one by one as unknown commands.
void RunDefinitionPass() {
  char word[kSettingsWordSize], type[kSettingsWordSize], name[kSettingsWordSize];
  gReader.cursor = gReader.text;
  gReader.line = 0;
  NextSettingsWord(word);
  while (word[0] != '\0') {
    if (std::strcmp(word, "BEGIN") != 0) {
      DebugPrintf("Error: Unknown command %s in settings file %s, line %d\n", word, gReader.displayName,
                  gReader.line);
      NextSettingsWord(word);
      continue;
    }
    NextSettingsWord(type);
    if (type[0] == '\0') {
      DebugPrintf("Error: Unknown block name in settings file %s, line %d\n", gReader.displayName, gReader.line);
      break;
    }
    NextSettingsWord(name);
    DefineSettingsBlock(type, name);
    NextSettingsWord(word);
  }
}

}  // namespace

bool RegisterSettingsBlockType(const char* type, SettingsBlockHandler declare, SettingsBlockHandler define) {
  // The length test keeps the strcpy below within the entry: at most 79 characters and the
  // terminator.
  if (!type || !*type || std::strlen(type) >= sizeof gBlockTypes[0].type) return false;
  // Built-in types enter the table ahead of others. A built-in name skips this step, because the
  // installation itself registers those names through this function.
  if (!IsBuiltInType(type)) InstallBuiltInTypes();
  for (int i = 0; i < gNumBlockTypes; ++i) {
    // A known type is updated in place, so replacing handlers works even when the table is full.
    if (std::strcmp(gBlockTypes[i].type, type) == 0) {
      gBlockTypes[i].declare = declare;
      gBlockTypes[i].define = define;
      return true;
    }
  }
  if (gNumBlockTypes == kMaxBlockTypes) return false;
  BlockType& entry = gBlockTypes[gNumBlockTypes++];
  std::strcpy(entry.type, type);
  entry.declare = declare;
  entry.define = define;
  return true;
}

void SetBuiltInSettingsBlockTypes(const SettingsBlockType* types, int count) {
  // Naming the same table again changes nothing, so handlers that replaced a built-in one since
  // then stay in force.
  if (types == gBuiltIns && count == gNumBuiltIns) return;
  gBuiltIns = types;
  gNumBuiltIns = types ? count : 0;
  // The next lookup installs the new table. Entries already in gBlockTypes are not removed; only
  // those with the same name are replaced.
  gBuiltInTypes = false;
}

void DeclareSettingsBlock(const char* type, const char* name) {
  const BlockType* entry = FindBlockType(type);
  if (entry && entry->declare) entry->declare(name);
}

void DefineSettingsBlock(const char* type, const char* name) {
  const BlockType* entry = FindBlockType(type);
  if (entry && entry->define) {
    entry->define(name);
    return;
  }
  DebugPrintf("Unknown block type specifier (%s) in settings file %s, line %d\n", type, gReader.displayName,
              gReader.line);
  // Pass the body over so that its words are not taken for top-level commands.
  char word[kSettingsWordSize];
  // The empty word ends the loop when the text stops before an END.
  do {
    NextSettingsWord(word);
  } while (word[0] != '\0' && std::strcmp(word, "END") != 0);
}

void ReadSettingsText(const char* text, std::size_t size, const char* displayName, int mode) {
  Reader saved = gReader;  // a handler may read another file; the outer one carries on after it
  gReader = Reader();
  // The text is borrowed, not copied, so it must stay in memory until the passes are done.
  gReader.text = text;
  gReader.end = text + size;
  std::snprintf(gReader.displayName, sizeof gReader.displayName, "%s", displayName ? displayName : "");
  if (mode == kSettingsDeclarePass || mode == kSettingsBothPasses) RunDeclarationPass();
  if (mode == kSettingsDefinePass || mode == kSettingsBothPasses) RunDefinitionPass();
  // Cursor, line and display name return to the outer file; after an outermost read they are back
  // to what they were before it.
  gReader = saved;
}

int ReadSettingsFile(const char* name, int mode) {
  SettingsSource source;
  if (!LoadSettingsSource(name, &source)) return 0;
  ReadSettingsText(source.text, source.size, source.displayName, mode);
  // Freed only after the passes, since the reader points into this text.
  FreeSettingsSource(&source);
  return 1;
}

int NextSettingsWord(char* buffer) {
  // Taken before the white space is skipped, so that putting the word back also restores the line
  // count.
  gReader.previousCursor = gReader.cursor;
  gReader.previousLine = gReader.line;
  SkipSpaceAndComments();
  int length = 0;
  bool cut = false;
  while (gReader.cursor < gReader.end && !IsSpace(*gReader.cursor)) {
    // Characters past the 79th are dropped, but the cursor still moves over them, so the tail is
    // not read as another word.
    if (length < kSettingsWordSize - 1)
      buffer[length++] = ToUpper(*gReader.cursor);
    else
      cut = true;
    ++gReader.cursor;
  }
  buffer[length] = '\0';
  if (cut)
    DebugPrintf("Warning: word cut to %d characters (%s) in settings file %s, line %d\n", kSettingsWordSize - 1,
                buffer, gReader.displayName, gReader.line);
  gReader.lastEndedLine = LineEndsHere() ? 1 : 0;
  return gReader.lastEndedLine;
}

int SettingsLineRemaining() {
  // Counts raw characters, so leading blanks and a trailing comment are included.
  const char* p = gReader.cursor;
  while (p < gReader.end && *p != '\n' && *p != '\r') ++p;
  return int(p - gReader.cursor);
}

void ReadSettingsLineRest(char* dest, std::size_t capacity, const char* separator) {
  if (!dest || capacity == 0) return;
  // dest must hold a terminated string on entry, since the words are added after it. The separator
  // comes before the first word even when dest is empty.
  std::size_t length = std::strlen(dest);
  std::size_t sepLength = std::strlen(separator);
  char word[kSettingsWordSize];
  while (!LineEndsHere()) {
    NextSettingsWord(word);
    std::size_t wordLength = std::strlen(word);
    // The sum must stay below capacity to leave room for the terminator. With capacity 10, "FIRE"
    // and a one-character separator, a four-letter word makes 9 and fits; a five-letter word makes
    // 10 and is cut.
    if (length + sepLength + wordLength >= capacity) {
      DebugPrintf("Warning: line cut at %s in settings file %s, line %d\n", word, gReader.displayName, gReader.line);
      SkipLineRest();
      break;
    }
    std::memcpy(dest + length, separator, sepLength);
    std::memcpy(dest + length + sepLength, word, wordLength + 1);
    length += sepLength + wordLength;
  }
  // The line is used up here even when the loop read no word.
  gReader.lastEndedLine = 1;
}

void UnreadSettingsWord() {
  if (!gReader.previousCursor) return;
  gReader.cursor = gReader.previousCursor;
  gReader.line = gReader.previousLine;
  // Only one word can be put back; a second call without a read between does nothing.
  gReader.previousCursor = nullptr;
}

bool SettingsWordEndedLine() { return gReader.lastEndedLine != 0; }

// Blanks or a line feed after the last word keep this false until another read has skipped them.
bool SettingsAtEnd() { return gReader.cursor >= gReader.end; }

void ReportSettingsEndInsideBlock() {
  DebugPrintf("Unexpect end of file in the middle of a block in settings file %s line %d\n", gReader.displayName,
              gReader.line);
}

// The first of several equal names wins. Without a match, or with a null table, value is left
// untouched.
int FindSettingSymbol(const char* word, const SettingSymbol* table, int count, float* value) {
  for (int i = 0; table && i < count; ++i) {
    if (table[i].name && std::strcmp(table[i].name, word) == 0) {
      if (value) *value = table[i].value;
      return 1;
    }
  }
  return 0;
}

// Accepts symbols only: a plain number such as 12 is reported unless the table holds that name.
float LookupSettingSymbol(const char* word, const SettingSymbol* table, int count) {
  float value = 0.0f;
  if (FindSettingSymbol(word, table, count, &value)) return value;
  DebugPrintf("Error: Unknown symbol '%s' in settings file %s, line %d\n", word, gReader.displayName, gReader.line);
  return 0.0f;
}

bool ReadSettingsNumber(const char* word, float* value) {
  *value = 0.0f;
  // The longest prefix of the word that is a decimal number: [+-] digits [. digits]
  // [e [+-] digits]. Names such as INFANTRY or NAN_X and hexadecimal forms read as no number.
  const char* p = word;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  while (*p >= '0' && *p <= '9') ++p;
  // One digit on either side of the point is enough: "5." and ".5" are numbers, a lone "." is not.
  bool any = p > digits;
  if (*p == '.') {
    ++p;
    const char* fraction = p;
    while (*p >= '0' && *p <= '9') ++p;
    any = any || p > fraction;
  }
  if (!any) return false;
  if (*p == 'E' || *p == 'e') {
    // The exponent is tried with a second pointer and kept only if a digit follows, so 2E+X reads
    // as 2.
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    if (*q >= '0' && *q <= '9') {
      while (*q >= '0' && *q <= '9') ++q;
      p = q;
    }
  }
  char number[kSettingsWordSize];
  // Only the accepted prefix goes to strtod, which would otherwise also take forms such as INF.
  std::size_t length = std::min<std::size_t>(std::size_t(p - word), sizeof number - 1);
  std::memcpy(number, word, length);
  number[length] = '\0';
  double parsed = std::strtod(number, nullptr);
  // Converting a double beyond the float range is undefined, so 1E39 becomes FLT_MAX.
  if (parsed > FLT_MAX) parsed = FLT_MAX;
  if (parsed < -FLT_MAX) parsed = -FLT_MAX;
  *value = float(parsed);
  return true;
}

float ParseSettingValue(const char* word, const SettingSymbol* table, int count) {
  float value = 0.0f;
  // Symbols come first, so a table entry takes precedence over the number its name might spell.
  if (FindSettingSymbol(word, table, count, &value)) return value;
  if (!ReadSettingsNumber(word, &value))
    DebugPrintf("Error: Unknown symbol '%s' in settings file %s, line %d\n", word, gReader.displayName, gReader.line);
  return value;
}

int ParseSettingInt(const char* word) {
  const char* p = word;
  if (*p == '+' || *p == '-') ++p;
  if (*p < '0' || *p > '9') {
    DebugPrintf("Error: Unknown symbol '%s' in settings file %s, line %d\n", word, gReader.displayName, gReader.line);
    return 0;
  }
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Capping at each digit keeps the product from overflowing on long words. The cap is one above
    // INT_MAX so that -2147483648 can still be reached; without the sign, the clamp below gives
    // 2147483647.
    if (value > 2147483648LL) value = 2147483648LL;
  }
  if (word[0] == '-') value = -value;
  return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int SettingsInt(float value) {
  if (std::isnan(value)) return 0;
  // As a float this constant rounds to 2147483648, so every smaller float fits an int. The tests
  // come first because casting a NaN or an out-of-range value is undefined.
  if (value >= 2147483647.0f) return INT_MAX;
  if (value <= -2147483648.0f) return INT_MIN;
  return int(value);
}

// One turn is 2048 steps and a tick 0.032 seconds, so 1 turn per second gives 2048 × 0.032 =
// 65.536 steps, and half a turn 32.768.
float SettingsTurnRate(float turnsPerSecond) { return turnsPerSecond * 65.536f; }

// Points into the shared reader, so the characters change when another read starts or ends.
const char* SettingsFileName() { return gReader.displayName; }

int SettingsLine() { return gReader.line; }
