#pragma once
// Every text the player sees lives in eight text files under fonts\, read on first use.
// A string id is the file number in the upper 16 bits and the line index in the lower 16.

#include <cstdint>

#include "app/memory.h"

constexpr int kStringFileCount = 8;

// The number of strings of each file, fixed in the program (lower 16 bits; files 2 to 7 hold
// their file number in the upper 16 bits, so each reads as the id one past the file's last).
extern const uint32_t kStringFileCounts[kStringFileCount];
// "fonts\strcamp.txt" … "fonts\strohm.txt".
extern const char* const kStringFileNames[kStringFileCount];

constexpr uint32_t MakeStringId(uint32_t file, uint32_t index) { return (file << 16) | index; }

class StringFile;

class StringTable : public MemObject {
 public:
  StringTable();
  ~StringTable();
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;

  // The text of an id; loads its file on first use. An id outside the files or their counts,
  // or of a file that cannot be read, gives "" and a diagnostic; a line the file lacks gives
  // null.
  const char* GetString(uint32_t id);
  // Reads the given file at once.
  void Preload(int fileNumber);

 private:
  void CreateFiles();
  StringFile* files_[kStringFileCount];
};

extern StringTable* gStringTable;
