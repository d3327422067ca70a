// The level file reader and the objectives text reader over untrusted bytes: the bytes are
// the level file, and the objectives text the level is then made to name. Whatever a level
// file holds, reading it either sets the level variables or refuses it through the fatal path
// with a message; the objectives text always ends within its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/fuzz/fuzz_files.h"
#include "world/level_file.h"
#include "world/objectives.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PutFile("grids/fuzz.lfl", data, size);
  fuzz::PutFile("grids/fuzz.txt", data, size);
  InitLevelVariables();
  try {
    ParseLflFile("grids\\fuzz.lfl");
  } catch (const fuzz::Refused&) {
  }
  std::snprintf(gLevelVars.mapText, sizeof gLevelVars.mapText, "fuzz.txt");
  ReadMissionObjectives();
  if (std::memchr(gLevelObjectives, 0, sizeof gLevelObjectives) == nullptr) std::abort();
  return 0;
}
