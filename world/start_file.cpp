/*
 * Reads a level's start file in a fixed sequence and fills the start location table, leaving
 * objects, paths and teleporters to readers called at the end. One SlkReader carries the open
 * file, its size, the current line and the fatal flag through the steps, and the first step that
 * fails stops the rest. Terrain and slots are reached by header offsets, while what follows the
 * slots is read from wherever the previous step stopped, so those steps can't be reordered. A
 * second, lighter route reads just the header and slot count, without loading terrain or changing
 * the start locations.
 */
#include "world/start_file.h"
#include "world/level_state.h"

#include <cmath>
#include <cstring>

#include "app/core/app_globals.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"
#include "platform/os/fatal.h"
#include "render/terrain_load.h"
#include "render/water_depth.h"
#include "world/level_choices.h"
#include "world/game_object.h"
#include "world/play_level_players.h"
#include "world/start_file_reader.h"
#include "world/unit_attrib.h"
#include "world/unit_services.h"

StartLocation gStartLocations[kMaxStartLocations];
int gNumStartLocations = 0;

namespace {

// Angle steps per degree, with 2048 steps to a full turn: 90 degrees gives 512.
constexpr float kDegreesToAngle = 2048.0f / 360.0f;
// Start files of these versions carry a block after the slots that nothing uses.
constexpr float kExtraBlockFirstVersion = 1.05f;
constexpr float kExtraBlockLastVersion = 2.0f;
constexpr int kMaxSlkSlots = 9;

const char* const kSinglePlayerTanks[] = {"DRAVOK", "DRAVOK2", "DRAVOK3", "DRAVOK4", "DRAVOK6"};
const char* const kNetworkTanks[] = {"DRAVOK_MP", "DRAVOK_MP2", "DRAVOK_MP3", "DRAVOK_MP4", "DRAVOK_MP6"};
constexpr int kNumTankChoices = 5;

struct SlkHeader {
  float version = 0.0f;
  int terrainOffset = 0;
  int slotsOffset = 0;
};

// The full path goes into reader->name before the open, so callers can name the file in their
// message even when null comes back. An empty name is never opened. On success the caller owns the
// file and must close it.
FILE* OpenStartFile(const char* name, SlkReader* reader) {
  std::snprintf(reader->name, sizeof reader->name, "%s\\%s", gLevelFolder, name);
  FILE* file = name[0] ? fs::Open(reader->name, "rb") : nullptr;
  reader->file = file;
  if (!file) return nullptr;
  if (std::fseek(file, 0, SEEK_END) == 0) reader->size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  return file;
}

bool ReadHeader(SlkReader& r, SlkHeader* h) {
  if (!r.Expect("RIRAZ header") || std::sscanf(r.line, "RIRAZ %f", &h->version) != 1) return r.Fail("RIRAZ %f");
  if (!r.Expect("terrain offset") || std::sscanf(r.line, "terrain %d", &h->terrainOffset) != 1)
    return r.Fail("terrain %d");
  if (!r.Expect("slots offset") || std::sscanf(r.line, "slots %d", &h->slotsOffset) != 1) return r.Fail("slots %d");
  return true;
}

// Puts the reader at an offset of the header; the offset must lie inside the file.
bool SeekTo(SlkReader& r, int offset, const char* section) {
  if (offset < 0 || offset >= r.size || std::fseek(r.file, offset, SEEK_SET) != 0) {
    DebugPrintf("Start file %s: %s offset %d outside the file (%ld bytes)\n", r.name, section, offset, r.size);
    return false;
  }
  return true;
}

// Checks the form only; the range of the count is left to the caller.
bool ReadSlotCount(SlkReader& r, int* count) {
  return r.Expect("slots") && std::sscanf(r.line, "slots %d", count) == 1;
}

// Needs the file positioned at the slots section. The count is bounded before the loop because it
// indexes gStartLocations directly.
bool ReadSlots(SlkReader& r) {
  int n = 0;
  if (!ReadSlotCount(r, &n) || n < 0 || n > kMaxSlkSlots) return r.Fail("slots %d (0 to 9)");
  for (int i = 0; i < n; ++i) {
    float x = 0.0f, z = 0.0f, yaw = 0.0f;
    if (!r.Next() || std::sscanf(r.line, "%f %f %f", &x, &z, &yaw) != 3) {
      // A start location that does not parse ends the program (once the file is closed).
      r.fatal = true;
      return r.Fail("x z yaw");
    }
    gStartLocations[i].position = CellPoint(x, z, 0.0f);
    // A location that parses but lies outside the world fails the load without setting the fatal
    // flag, unlike a malformed or missing line.
    if (!r.InsideWorld(gStartLocations[i].position, "start location")) return false;
    gStartLocations[i].yaw = DegreesToAngle(yaw);
  }
  if (n == 0) {
    // With no slots listed, a single start is made up at 65536 / 512 = cell 128 on both axes, so
    // entry 0 is filled for the copying below.
    gStartLocations[0].position = Vector3{65536.0f, 0.0f, 65536.0f};
    gStartLocations[0].yaw = 0;
    n = 1;
  }
  gNumStartLocations = n;
  for (int i = n; i < kMaxStartLocations; ++i) gStartLocations[i] = gStartLocations[0];
  return true;
}

// A network game needs the tank of each active player among the first eight; single play needs
// just that of choice 0's entry.
void AddNeededTanks() {
  if (gNetworkGame) {
    for (int i = 0; i < 8; ++i) {
      if (PlayerIsActive(PlayerAt(i))) AddNeededUnit(TankChoiceName(gTankChoice[i], true));
    }
  } else {
    AddNeededUnit(TankChoiceName(gTankChoice[0], false));
  }
}

bool ReadExtraBlock(SlkReader& r) {
  if (!r.Expect("extra block")) return r.Fail("%s");
  // The count is assembled low byte first, whatever the machine's byte order: bytes 05 01 00 00
  // give 261.
  unsigned char word[4];
  if (std::fread(word, 1, 4, r.file) != 4) return r.Fail("extra block count");
  const long count = long(uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 |
                          uint32_t(word[3]) << 24);
  const long here = std::ftell(r.file);
  // Dividing the remaining bytes avoids overflow in count * 4. With 40 bytes left, a count of 10
  // passes and 11 fails. The negative test covers a 32-bit long, where a count with its top bit
  // set turns negative.
  if (count < 0 || count > (r.size - here) / 4 || std::fseek(r.file, count * 4, SEEK_CUR) != 0)
    return r.Fail("extra block integers");
  return true;
}

bool ReadFourInts(SlkReader& r) {
  int a, b, c, d;
  return r.Next() && std::sscanf(r.line, "%d %d %d %d", &a, &b, &c, &d) == 4;
}

// Compares a prefix after leading blanks, so anything may follow the word.
bool LineStartsWith(const char* line, const char* word) {
  while (*line == ' ' || *line == '\t') ++line;
  return std::strncmp(line, word, std::strlen(word)) == 0;
}

// Nothing read here is stored, but each line must still be consumed so that the objects section
// starts at the right place.
bool ReadCitadels(SlkReader& r) {
  int n = 0;
  if (!r.Expect("num_citadels") || std::sscanf(r.line, "num_citadels %d", &n) != 1 || !r.CountFits(n, 16))
    return r.Fail("num_citadels %d");
  for (int c = 0; c < n; ++c) {
    int id = 0, lines = 0, upgrades = 0, value = -1;
    // Three converted numbers are enough, since the fourth is optional and value then keeps its
    // -1.
    if (!r.Next() || std::sscanf(r.line, "citadel %d %d %d %d", &id, &lines, &upgrades, &value) < 3 ||
        !r.CountFits(lines, 8) || !r.CountFits(upgrades, 8))
      return r.Fail("citadel %d %d %d [%d]");
    for (int i = 0; i < lines; ++i) {
      if (!ReadFourInts(r)) return r.Fail("citadel line %d %d %d %d");
    }
    if (!r.Next() || !LineStartsWith(r.line, "claim")) return r.Fail("claim");
    if (!ReadFourInts(r)) return r.Fail("claim %d %d %d %d");
    float x, z, yaw;
    if (!r.Next() || std::sscanf(r.line, "base %f %f %f", &x, &z, &yaw) != 3) return r.Fail("base %f %f %f");
    if (!r.Next() || !LineStartsWith(r.line, "upgrades")) return r.Fail("upgrades");
    for (int i = 0; i < upgrades; ++i) {
      int v;
      if (!r.Next() || std::sscanf(r.line, "%f %f %f %d", &x, &z, &yaw, &v) != 4) return r.Fail("upgrade %f %f %f %d");
    }
  }
  return true;
}

// The sections of a start file from its header on; false at the first that does not parse.
bool ReadStartFile(SlkReader& r) {
  SlkHeader header;
  if (!ReadHeader(r, &header)) return false;
  if (!SeekTo(r, header.terrainOffset, "terrain")) return false;
  if (!LoadTerrainGrid(r.file)) return r.Fail("terrain section");
  LoadOrBuildDepthMap();
  // The offset counts from the start of the file, so it doesn't matter where the terrain loader
  // stopped reading.
  if (!SeekTo(r, header.slotsOffset, "slots")) return false;
  if (!ReadSlots(r)) return false;
  AddNeededTanks();
  if (header.version >= kExtraBlockFirstVersion && header.version <= kExtraBlockLastVersion && !ReadExtraBlock(r))
    return false;
  if (!ReadCitadels(r)) return false;
  Units().BuildWalkabilityMap();
  return ReadSlkObjects(r) && ReadSlkMovementPaths(r) && ReadSlkTeleporters(r);
}

}  // namespace

// Words are cut to 63 characters, which with the terminating zero fit a kSlkNameSize buffer.
bool SlkReader::Next() {
  if (!ReadDataLine(line, sizeof line, file, &lineNumber)) return false;
  CutLongWords(line, kSlkNameSize - 1);
  return true;
}

bool SlkReader::Expect(const char* what) {
  if (Next()) return true;
  DebugPrintf("Start file %s: the file ends where %s should be\n", name, what);
  // Emptied so that a Fail call after this doesn't quote an earlier line.
  line[0] = '\0';
  return false;
}

// Returns false in every case, so a reader can report and leave in one statement.
bool SlkReader::Fail(const char* what) {
  DebugPrintf("Start file %s, line %d: expected \"%s\", got: %s\n", name, lineNumber, what, line);
  return false;
}

// Rejects a count the rest of the file can't hold before anyone loops or allocates by it. With 100
// bytes left and 16 per item, 6 fits and 7 doesn't. bytesPerItem must not be zero.
bool SlkReader::CountFits(long count, long bytesPerItem) {
  if (count < 0) return false;
  const long here = std::ftell(file);
  return here >= 0 && count <= (size - here) / bytesPerItem;
}

bool SlkReader::InsideWorld(const Vector3& position, const char* what) {
  if (GameObject::IsPointInWorld(position)) return true;
  DebugPrintf("Start file %s, line %d: %s at (%g, %g, %g) lies outside the world: %s\n", name, lineNumber, what,
              double(position.x), double(position.y), double(position.z), line);
  return false;
}

int16_t DegreesToAngle(float degrees) {
  // The negated test below also catches NaN, which fails every ordered comparison.
  const float steps = degrees * kDegreesToAngle;
  // Out of the int range the conversion would be undefined; such an angle is taken as 0.
  if (!(std::fabs(steps) < 2147483520.0f)) return 0;
  // The mask wraps whole turns and negative angles into 0..2047: 450 degrees is 2560 steps and
  // becomes 512, -90 is -512 and becomes 1536.
  return int16_t(int(steps) & 2047);
}

const char* TankChoiceName(int choice, bool networkGame) {
  if (choice < 0 || choice >= kNumTankChoices) choice = 0;
  return networkGame ? kNetworkTanks[choice] : kSinglePlayerTanks[choice];
}

int LoadSlkFile() {
  SlkReader reader;
  if (!OpenStartFile(gLevelVars.slkFile, &reader)) {
    DebugPrintf("Could not open start file %s\n", reader.name);
    return 0;
  }
  const bool read = ReadStartFile(reader);
  std::fclose(reader.file);
  if (reader.fatal) {
    // Reached with the file already closed. When gLevelStartReportsDamage is set, the program goes
    // on and the caller gets 0 instead.
    if (!gLevelStartReportsDamage) FatalExit(0, "Start file %s: a start location does not parse", reader.name);
    DebugPrintf("Start file %s: a start location does not parse\n", reader.name);
  }
  return read && !reader.fatal ? 1 : 0;
}

// Writes count only on success and why only on failure. Five slots in the file give 4; zero or a
// negative number gives 1.
bool ReadSlkSlotCount(const char* name, int* count, char* why, size_t whySize) {
  SlkReader reader;
  if (!OpenStartFile(name, &reader)) {
    std::snprintf(why, whySize, "Could not open start file %s", reader.name);
    return false;
  }
  SlkHeader header;
  int slots = 0;
  const bool read = ReadHeader(reader, &header) && SeekTo(reader, header.slotsOffset, "slots") &&
                    ReadSlotCount(reader, &slots);
  std::fclose(reader.file);
  if (!read) {
    std::snprintf(why, whySize, "Start file %s: no slots section", reader.name);
    return false;
  }
  if (slots > kMaxSlkSlots) {
    std::snprintf(why, whySize, "File needs 1 slot for Kalvator and 1-4 slots for human - this has %d", slots);
    DebugPrintf("%s\n", why);
    return false;
  }
  *count = slots < 2 ? 1 : slots - 1;
  return true;
}

int CountSlkSlots(const char* name) {
  int slots = 0;
  char why[160];
  if (!ReadSlkSlotCount(name, &slots, why, sizeof why)) FatalExit(0, "%s", why);
  return slots;
}
