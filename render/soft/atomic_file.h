#pragma once
// Files the software builds write for later runs (tile packs, packed sprite sequences): written
// whole under a temporary name and renamed over the file, so that a run that stops half-way
// never leaves a cut-short file for the next run to read.

#include <cstddef>
#include <vector>

struct FileBytes {
  const void* data;
  std::size_t size;
};

// Writes the parts one after another to the game path; false (nothing left behind) when any
// step fails.
bool WriteGameFileWhole(const char* gamePath, const std::vector<FileBytes>& parts);
