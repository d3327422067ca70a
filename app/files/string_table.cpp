/*
 * Turns numeric string ids into text read from the string files. GetString creates the StringFile
 * objects on its first call, splits the id into file and line, and loads that file when its loaded
 * flag is still clear. Load reads the header line, allocates an array of null slots and fills them
 * in line order. The returned pointers belong to the StringFile and last until its strings are
 * freed.
 */
#include "app/files/string_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/fs/fs.h"
#include "platform/os/debug.h"

// CreateFiles keeps just the lower 16 bits: (2u << 16) | 153 is 0x20099, and masking with 0xFFFF
// gives 153 slots for file 2.
const uint32_t kStringFileCounts[kStringFileCount] = {
    84, 3, (2u << 16) | 153, (3u << 16) | 183, (4u << 16) | 232,
    (5u << 16) | 429, (6u << 16) | 21, (7u << 16) | 65};
const char* const kStringFileNames[kStringFileCount] = {
    "fonts\\strcamp.txt", "fonts\\strerror.txt", "fonts\\strgame.txt", "fonts\\strhud.txt",
    "fonts\\strshell.txt", "fonts\\strtech.txt", "fonts\\strtaunt.txt", "fonts\\strohm.txt"};

StringTable* gStringTable = nullptr;

namespace {
char* CopyLine(const char* s, std::size_t n) {
  char* out = static_cast<char*>(MemAlloc(n + 1));
  if (!out) return nullptr;
  std::memcpy(out, s, n);
  out[n] = 0;
  return out;
}
}  // namespace

StringFile::StringFile(int count) : count_(count) {}

StringFile::~StringFile() { FreeStrings(); }

void StringFile::FreeStrings() {
  if (!strings_) return;
  for (int i = 0; i < count_; ++i) MemFree(strings_[i]);
  MemFree(strings_);
  // The null pointer makes a second call return at once and lets Get answer null instead of
  // reading freed slots.
  strings_ = nullptr;
}

const char* StringFile::Get(int index) const {
  if (!strings_ || index < 0 || index >= count_) return nullptr;
  return strings_[index];
}

void StringFile::ReplaceEscapes(char* line) {
  for (char* p = std::strchr(line, '\\'); p; p = std::strchr(p + 1, '\\')) {
    switch (p[1]) {
      case 'n':
        p[0] = ' ';
        p[1] = '\n';
        break;
      case 'v':
        p[0] = ' ';
        p[1] = '\v';
        break;
      case '#':
        p[0] = '#';
        p[1] = ' ';
        break;
      // The continue belongs to the for loop, so it skips the extra ++p below and the next search
      // starts at the very next character. In two backslashes followed by n, the first is kept and
      // the second still forms an escape with the n.
      default: continue;
    }
    ++p;  // the second character of an escape is never the start of another
  }
}

bool StringFile::ReadHeader() {
  line_[0] = 0;
  if (!std::fgets(line_, sizeof line_, file_)) return false;
  std::size_t n = std::strlen(line_);
  if (n > 0) line_[n - 1] = 0;  // the newline
  char* tab = std::strchr(line_, '\t');
  if (!tab) {
    DebugPrintf("String file header \"%s\" has no tab\n", line_);
  } else {
    *tab = 0;
    (void)std::atoi(line_);
    (void)std::atoi(tab + 1);
  }
  FreeStrings();
  strings_ = static_cast<char**>(MemAlloc(sizeof(char*) * static_cast<std::size_t>(count_)));
  if (!strings_) return false;
  for (int i = 0; i < count_; ++i) strings_[i] = nullptr;
  return true;
}

bool StringFile::ReadStrings() {
  if (std::fseek(file_, 0, SEEK_END) != 0) return false;
  long size = std::ftell(file_);
  if (size < 0 || std::fseek(file_, 0, SEEK_SET) != 0) return false;
  char* text = static_cast<char*>(MemAlloc(static_cast<std::size_t>(size) + 1));
  if (!text) return false;
  // In text mode fread may deliver fewer bytes than the file size, so the end of the text is taken
  // from got and not from size.
  std::size_t got = std::fread(text, 1, static_cast<std::size_t>(size), file_);
  text[got] = 0;
  char* end = text + got;
  // The file was rewound to its start, so the header line is passed over again here.
  char* p = static_cast<char*>(std::memchr(text, '\n', got));
  int stored = 0;
  if (p) {
    ++p;
    while (p < end && stored < count_) {
      char* nl = static_cast<char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (!nl) break;  // a last line without a newline is not read
      *nl = 0;
      // Comment lines use up no index: the lines "a", "#x", "b" become strings 0 and 1. The test
      // comes before the escapes are replaced, so a line starting with \# is stored as text.
      if (p[0] != '#') {
        ReplaceEscapes(p);
        strings_[stored++] = CopyLine(p, static_cast<std::size_t>(nl - p));
      }
      p = nl + 1;
    }
  }
  MemFree(text);
  if (stored < count_) DebugPrintf("String file holds %d of its %d strings\n", stored, count_);
  return true;
}

bool StringFile::Load(int fileNumber) {
  // Set before the file is opened, so GetString does not try a missing file again for each id.
  loaded_ = 1;
  file_ = fs::Open(kStringFileNames[fileNumber], "r");
  if (!file_) {
    DebugPrintf("String file %s cannot be opened\n", kStringFileNames[fileNumber]);
    return false;
  }
  bool ok = ReadHeader() && ReadStrings();
  std::fclose(file_);
  file_ = nullptr;
  if (!ok) DebugPrintf("String file %s cannot be read\n", kStringFileNames[fileNumber]);
  return ok;
}

StringTable::StringTable() : files_{} {}

StringTable::~StringTable() {
  if (!files_[0]) return;
  for (StringFile*& f : files_) {
    delete f;
    f = nullptr;
  }
}

void StringTable::CreateFiles() {
  // The first entry stands for the whole array, because the files are created together.
  if (files_[0]) return;
  for (int i = 0; i < kStringFileCount; ++i)
    files_[i] = new StringFile(static_cast<int>(kStringFileCounts[i] & 0xFFFF));
}

const char* StringTable::GetString(uint32_t id) {
  CreateFiles();
  uint32_t file = id >> 16;
  uint32_t index = id & 0xFFFF;
  if (file >= kStringFileCount) {
    DebugPrintf("String id 0x%X names no string file\n", id);
    return "";
  }
  StringFile* f = files_[file];
  if (!f->Loaded()) f->Load(static_cast<int>(file));
  const char* text = f->Get(static_cast<int>(index));
  if (!text) {
    DebugPrintf("String id 0x%X is not in %s\n", id, kStringFileNames[file]);
    return "";
  }
  return text;
}

void StringTable::Preload(int fileNumber) {
  CreateFiles();
  if (fileNumber < 0 || fileNumber >= kStringFileCount) {
    DebugPrintf("Preload of string file %d: no such file\n", fileNumber);
    return;
  }
  // This loads even a file that is loaded already. ReadHeader then frees the old strings, so
  // pointers GetString gave out earlier for this file are no longer valid.
  files_[fileNumber]->Load(fileNumber);
}
