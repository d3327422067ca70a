#pragma once
// Lists of loose files (level files, saved games) for the front end: the files of a wildcard
// pattern whose extension matches and, when keywords are given, whose text contains one of
// them. Names come back without the extension, upper-cased and sorted.

#include <cstddef>

constexpr int kFileListMaxNames = 100;
constexpr std::size_t kFileListSlotSize = 128;
constexpr std::size_t kFileListBufferSize = kFileListMaxNames * kFileListSlotSize;  // 12800

// Fills names[i] with slot i of buffer (kFileListBufferSize bytes) for every name found;
// returns the count (0 to 100).
int ScanFileList(const char* pattern, const char* extension, char** names, char* buffer,
                 const char* const* keywords, int keywordCount);

// Writes the qualifying names into the buffer's slots (in directory order, sorted by name);
// returns their count. Names that do not fit a slot are skipped.
int ListMatchingFiles(const char* pattern, char* buffer, const char* extension,
                      const char* const* keywords, int keywordCount);

// 1 when the file's extension (from the first "." of its name) equals extension without
// regard to case and, when keywords are given, the file's text contains one of them
// (case-sensitive); else 0. An empty keyword list (count 0) never qualifies a file.
int FileContainsKeyword(const char* path, const char* extension, const char* const* keywords,
                        int keywordCount);
