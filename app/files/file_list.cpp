/*
 * Finds files by wildcard and turns them into a sorted list of names. ScanFileList clears the
 * caller's buffer, lets ListMatchingFiles fill one fixed slot per file that passes
 * FileContainsKeyword, then upper-cases and sorts. The returned names point into that buffer, so
 * it must outlive them.
 */
#include "app/files/file_list.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/memory/memory.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"

namespace {

// The extension of a path: from the first "." of its last component.
const char* Extension(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/') name = p + 1;
  return std::strchr(name, '.');
}

}  // namespace

int FileContainsKeyword(const char* path, const char* extension, const char* const* keywords,
                        int keywordCount) {
  if (!path || !extension) return 0;
  const char* ext = Extension(path);
  if (!ext || strcasecmp(ext, extension) != 0) return 0;
  // Without a keyword list the extension alone decides and the file is not opened.
  if (!keywords) return 1;
  FILE* f = fs::Open(path, "rb");
  if (!f) return 0;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  int found = 0;
  if (size > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
    auto* text = static_cast<char*>(MemAlloc(static_cast<std::size_t>(size) + 10));
    if (text) {
      std::size_t got = std::fread(text, 1, static_cast<std::size_t>(size), f);
      // The extra room in the block holds this zero, which strstr needs to find the end.
      text[got] = 0;
      for (int i = 0; i < keywordCount && !found; ++i)
        if (keywords[i] && std::strstr(text, keywords[i])) found = 1;
      MemFree(text);
    }
  }
  std::fclose(f);
  return found;
}

int ListMatchingFiles(const char* pattern, char* buffer, const char* extension,
                      const char* const* keywords, int keywordCount) {
  if (!pattern || !buffer) return 0;
  std::string pat(pattern);
  // The folder is cut from the pattern to rebuild full paths: saves\*.sav gives "saves\", and a
  // found a.sav is opened as saves\a.sav.
  std::size_t star = pat.find("*.");
  std::string folder = star == std::string::npos ? std::string() : pat.substr(0, star);
  int count = 0;
  for (const fs::DirEntry& e : fs::FindFiles(pattern)) {
    if (e.hidden || e.isFolder) continue;
    // A name of 127 characters still fits, with its terminator.
    if (e.name.size() >= kFileListSlotSize) {
      DebugPrintf("File name %s is too long for the list and is left out\n", e.name.c_str());
      continue;
    }
    std::string path = folder + e.name;
    if (!FileContainsKeyword(path.c_str(), extension, keywords, keywordCount)) continue;
    // Tested after the file has qualified, so the message appears only for a 101st match.
    if (count == kFileListMaxNames) {
      DebugPrintf("Maximum level files reached\n");
      break;
    }
    char* slot = buffer + static_cast<std::size_t>(count) * kFileListSlotSize;
    std::memcpy(slot, e.name.c_str(), e.name.size() + 1);
    char* dot = std::strchr(slot, '.');
    if (dot && extension && strcasecmp(dot, extension) == 0) *dot = 0;
    ++count;
  }
  return count;
}

int ScanFileList(const char* pattern, const char* extension, char** names, char* buffer,
                 const char* const* keywords, int keywordCount) {
  if (!names || !buffer) return 0;
  std::memset(buffer, 0, kFileListBufferSize);
  int count = ListMatchingFiles(pattern, buffer, extension, keywords, keywordCount);
  for (int i = 0; i < count; ++i) {
    names[i] = buffer + static_cast<std::size_t>(i) * kFileListSlotSize;
    // Upper-casing before the sort makes the order ignore case.
    for (char* c = names[i]; *c; ++c)
      if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
  }
  // Swaps pointers only; the slots stay put, so names[0] need not be the start of buffer
  // afterwards.
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (std::strcmp(names[j], names[i]) < 0) {
        char* t = names[i];
        names[i] = names[j];
        names[j] = t;
      }
  return count;
}
