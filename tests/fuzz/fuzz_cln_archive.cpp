// Archive directories and entries from untrusted bytes: the directory is read into the tree
// and every entry it accepted is read whole, through the game's own reader.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "app/files/cln_archive.h"
#include "app/memory/memory.h"

namespace {
void ReadEntry(ClnFileEntry* entry, void*) {
  void* data = ReadArchiveEntryData(entry, nullptr);
  MemFree(data);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!f) return 0;
  AttachClnArchive(f, 0);
  ForEachArchiveEntry(ReadEntry, nullptr);
  CloseClnArchives();
  return 0;
}
