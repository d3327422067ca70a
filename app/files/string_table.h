#pragma once
// Every text the player sees lives in eight text files under fonts\, read on first use.
// A string id is the file number in the upper 16 bits and the line index in the lower 16.

#include <cstdint>

#include "app/memory/memory.h"

constexpr int kStringFileCount = 8;

// The number of strings of each file, fixed in the program (lower 16 bits; files 2 to 7 hold
// their file number in the upper 16 bits, so each reads as the id one past the file's last).
extern const uint32_t kStringFileCounts[kStringFileCount];
// "fonts\strcamp.txt" … "fonts\strohm.txt".
extern const char* const kStringFileNames[kStringFileCount];

constexpr uint32_t MakeStringId(uint32_t file, uint32_t index) { return (file << 16) | index; }

#include <cstdio>

// The texts of one file, read whole on first use and kept until shutdown.
class StringFile : public MemObject {
 public:
  explicit StringFile(int count);
  ~StringFile();
  StringFile(const StringFile&) = delete;
  StringFile& operator=(const StringFile&) = delete;

  // Opens the file of the number, reads the header and the strings, closes it and sets the
  // loaded flag (also when the file cannot be read: its texts then stay absent). False when
  // the file cannot be opened or read.
  bool Load(int fileNumber);
  bool Loaded() const { return loaded_ != 0; }
  int Count() const { return count_; }
  // The stored text of an index, or null (outside the count, or a line the file lacked).
  const char* Get(int index) const;

  // The escapes \n, \v and \# of a line, replaced in place two characters by two.
  static void ReplaceEscapes(char* line);

 private:
  bool ReadHeader();
  bool ReadStrings();
  void FreeStrings();

  FILE* file_ = nullptr;
  char line_[4096];
  char** strings_ = nullptr;
  int32_t loaded_ = 0;
  int32_t count_;
};

class StringTable : public MemObject {
 public:
  StringTable();
  ~StringTable();
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;

  // The text of an id; loads its file on first use. An id outside the files or their counts,
  // of a file that cannot be read, or of a line the file lacks gives "" and a diagnostic.
  const char* GetString(uint32_t id);
  // Reads the given file at once.
  void Preload(int fileNumber);

 private:
  void CreateFiles();
  StringFile* files_[kStringFileCount];
};

extern StringTable* gStringTable;
