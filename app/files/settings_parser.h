#pragma once
// The block parser of the settings files (attribute files and effect settings): a text of
// words, "#" comments to the end of the line, and named blocks
//     BEGIN <type> <name> ... END
// read in a declaration pass (which only names and counts the blocks, so that every block
// may refer to any other) and a definition pass (which builds each block's object and
// parses its body). Every word is upper-cased when read.
//
// One file is read at a time; the reader state is global and the block handlers read from
// it (with the word helpers below) only while their block is being dispatched.

#include <cstddef>

// A word holds at most 79 characters; word buffers handed to the reader hold this many bytes.
constexpr int kSettingsWordSize = 80;

// Passes of ReadSettingsFile.
constexpr int kSettingsDefinePass = 0;
constexpr int kSettingsDeclarePass = 1;
constexpr int kSettingsBothPasses = 2;

// A named value of a settings object's symbol table (names in upper case).
struct SettingSymbol {
  const char* name;
  float value;
};

// Reads "fonts\" + name as a loose file, else "text\" + name from the archives, and runs
// the passes of the mode (2 = declaration, then definition). 0 when the file is in neither
// place (nothing is declared or defined), else 1.
int ReadSettingsFile(const char* name, int mode);
inline int DeclareSettingsFile(const char* name) { return ReadSettingsFile(name, kSettingsDeclarePass); }
inline int DefineSettingsFile(const char* name) { return ReadSettingsFile(name, kSettingsDefinePass); }

// Runs the passes of the mode over a text held in memory; displayName names it in messages.
void ReadSettingsText(const char* text, std::size_t size, const char* displayName, int mode);

// Block handlers. The declaration handler only counts or names the block; the definition
// handler builds or finds the object and parses the body up to and including its "END".
using SettingsBlockHandler = void (*)(const char* name);

// Installs the handlers of a block type (upper case). The effect types ("SHAPE", "FLASH",
// "MULTI", "SMOKE") are installed by their owners before they read their files. A null
// handler leaves that pass without one. Installing a type again replaces its handlers; false
// when the table is full.
bool RegisterSettingsBlockType(const char* type, SettingsBlockHandler declare, SettingsBlockHandler define);

// The built-in block types: those every text may hold (the attribute types "UNIT" and
// "WEAPON", which the world names here before it reads its attribute files). They are
// installed lazily, ahead of the first block dispatched or of the first other type
// installed, and then stand in the table like any other; installing one of them by name
// does not install the rest. The table is borrowed (it must outlive the reader); naming
// another table installs that one on the next use.
struct SettingsBlockType {
  const char* type;
  SettingsBlockHandler declare;
  SettingsBlockHandler define;
};
void SetBuiltInSettingsBlockTypes(const SettingsBlockType* types, int count);

// The pass dispatch by block type. A type without a declaration handler is ignored; one
// without a definition handler is reported and its body is passed over up to its "END".
void DeclareSettingsBlock(const char* type, const char* name);
void DefineSettingsBlock(const char* type, const char* name);

// Reads the next word, upper-cased, into buffer (kSettingsWordSize bytes; an empty word at
// the end of the text). A longer word is cut to 79 characters with a diagnostic. Returns 1
// when the word ends its line (nothing but blanks or a comment follows it before the line
// end) or the text has ended, else 0.
int NextSettingsWord(char* buffer);

// The number of characters from the cursor up to the next line feed or carriage return
// (or the end of the text).
int SettingsLineRemaining();

// Appends the words left on the current line to dest, each preceded by separator, as long
// as they fit in capacity bytes (terminator included); the words that do not fit are passed
// over with a diagnostic. Reads nothing when the current line holds no further word.
void ReadSettingsLineRest(char* dest, std::size_t capacity, const char* separator);

// Puts the word read last back, so that the next NextSettingsWord reads it again (a block
// parser that meets a word it must not consume, such as an "END" where a value belongs).
void UnreadSettingsWord();

// Whether the word read last ended its line (the result of the last NextSettingsWord).
bool SettingsWordEndedLine();

// Whether the cursor has reached the end of the text.
bool SettingsAtEnd();

// The message of a block cut off by the end of the text.
void ReportSettingsEndInsideBlock();

// Symbol helpers of the block parsers (names compared exactly; words are upper case).
// FindSettingSymbol: 1 and the value when the word names a symbol, else 0.
int FindSettingSymbol(const char* word, const SettingSymbol* table, int count, float* value);
// LookupSettingSymbol: the symbol's value; a word naming no symbol is reported and reads 0.
float LookupSettingSymbol(const char* word, const SettingSymbol* table, int count);
// ParseSettingValue: a symbol's value, else the word read as a decimal number; a word with
// no number in it is reported and reads 0.
float ParseSettingValue(const char* word, const SettingSymbol* table, int count);
// Reads the word as a decimal number into value; false (value 0) when it holds none.
bool ReadSettingsNumber(const char* word, float* value);
// The word read as a decimal integer (clamped to the int range); a word that does not
// begin with one is reported and reads 0.
int ParseSettingInt(const char* word);

// Conventions of the values given by SET: integer variables truncate toward zero (clamped
// to the int range), and rates given in turns per second become 2048-step angle steps per
// 32 ms tick with the factor 65.536.
int SettingsInt(float value);
float SettingsTurnRate(float turnsPerSecond);

// The display name (file name with "(LOCAL)" or "(CLN)") and line of the file being read,
// for the handlers' messages. Lines count from 0 at the start of each pass.
const char* SettingsFileName();
int SettingsLine();
