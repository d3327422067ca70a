// The start file reader over untrusted bytes (header, terrain section, slots, citadels,
// objects, movement paths, teleporters): the bytes are grids\t.slk of a small level world of
// stand-in units. A file that reads whole has its objects created; every input leaves the
// world as it found it, so that nothing one input made is seen by the next.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "render/terrain_load.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/world/start_file_world.h"

namespace {

// The world a start file is read into, made anew for every input; only the attribute file
// stays.
void SetUpWorld() {
  static const bool written = fuzz::GameFolder().WriteFile("fonts/attribs/Unit.txt", level_test::kTestUnits);
  (void)written;
  level_test::SetUpStandInWorld();
  level_test::SeatStandInSinglePlayer();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetUpWorld();
  fuzz::PutFile("grids/t.slk", data, size);
  try {
    // The slot count the multiplayer set-up reads from the same header.
    const int slots = CountSlkSlots("t.slk");
    if (slots < 1 || slots > kMaxStartLocations) std::abort();
  } catch (const fuzz::Refused&) {
  }
  try {
    if (LoadSlkFile()) {
      LoadNeededAttribs(0);
      ObBank::MakePrototypes();
      CreateSlkObjects();
    }
  } catch (const fuzz::Refused&) {
  }
  level_test::TearDownStandInWorld();
  FreeTerrainGrid();
  return 0;
}
