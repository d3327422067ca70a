// The first game build on the skirmish level, headless on the fixed frame clock: the player's
// tank drives round the east end of slot 0's lines into the field between the two lines, the
// sight is put on a computer tank there and the unit view follows it, so that the soldiers about
// it are seen from close by. One screenshot is compared with a golden image kept in the source
// tree (SARNHOLD_UPDATE_GOLDEN=1 writes it instead).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/files/save_stream.h"
#include "app/input/keymap.h"
#include "render/game_run.h"

namespace {

namespace stdfs = std::filesystem;

const std::string kGameDir = SARNHOLD_GAME_DIR;
const std::string kGolden = std::string(SARNHOLD_SOURCE_DIR) + "/tests/units/golden/infantry_skirmish.tga";

// The unit view has no key in the built-in maps: the run's key map is the default one with the
// unit view on U.
constexpr int kUnitViewKey = 22;

void Put32(std::ofstream& out, uint32_t v) {
  const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  out.write(b, 4);
}

bool WriteKeyMap(const stdfs::path& path) {
  int32_t keys[kKeyMapSize], buttons[kButtonMapSize];
  std::memcpy(keys, gKeyMap, sizeof keys);
  std::memcpy(buttons, gButtonMap, sizeof buttons);
  SetDefaultKeyMap();
  gKeyMap[kUnitViewKey] = kActionUnitView;
  std::ofstream out(path, std::ios::binary);
  Put32(out, kSaveTagInt);
  Put32(out, uint32_t(kKeyMapVersion));
  Put32(out, kSaveTagInts);
  for (int32_t k : gKeyMap) Put32(out, uint32_t(k));
  Put32(out, kSaveTagInts);
  for (int32_t b : gButtonMap) Put32(out, uint32_t(b));
  std::memcpy(gKeyMap, keys, sizeof keys);
  std::memcpy(gButtonMap, buttons, sizeof buttons);
  return bool(out);
}

// Ticks are 32 ms. The turret turned right, then full throttle: the hull follows it north-east
// past the end of slot 0's lines; the turret back, and the hull north along the end of the lines
// to a stop. The turret turned left, a second run north-west into the field, the turret left
// again and the sight lowered onto a tank; the unit view at tick 410 follows it, and the
// screenshot at tick 446 shows a soldier close by in the field with a rocket in flight towards
// the tanks beyond him.
std::string Script() {
  std::string s;
  auto at = [&](int ms, const std::string& what) { s += std::to_string(ms) + " " + what + "\n"; };
  for (int i = 0; i < 6; ++i) at(100 + 64 * i, "mouse -40 0");
  at(500, "key 200 down");
  for (int i = 0; i < 6; ++i) at(5920 + 64 * i, "mouse 40 0");
  at(8800, "key 200 up");
  for (int i = 0; i < 7; ++i) at(9600 + 64 * i, "mouse 40 0");
  at(10400, "key 200 down");
  at(11800, "key 200 up");
  for (int i = 0; i < 3; ++i) at(12200 + 64 * i, "mouse 40 0");
  for (int i = 1; i <= 4; ++i) at(12400 + 32 * i, "mouse 0 4");
  at(13120, "key " + std::to_string(kUnitViewKey) + " down");
  at(13152, "key " + std::to_string(kUnitViewKey) + " up");
  at(14272, "key 183 down");
  at(14304, "key 183 up");
  at(14500, "quit");
  return s;
}

}  // namespace

TEST(UnitsInfantrySkirmishGolden, Velt1ShowsSoldiersFightingBetweenTheLines) {
  if (!stdfs::exists(kGameDir + "/exes/velt1") || !stdfs::exists(kGameDir + "/grids/skirmish.lfl"))
    GTEST_SKIP() << "no velt1 or skirmish level in " << kGameDir;
  game_run::GameFolder folder;
  ASSERT_FALSE(folder.Dir().empty());
  ASSERT_TRUE(WriteKeyMap(folder.Dir() / "settings" / "keymap.cfg"));
  folder.Write("input.txt", Script());
  const stdfs::path log = folder.Dir() / "run.log";
  const int status = game_run::PlayHeadless(folder, "velt1", "grids\\skirmish.lfl", 600);
  ASSERT_EQ(status, 0) << "velt1 ended with " << status << ":\n"
                       << game_run::ReadText(log);
  const stdfs::path taken = folder.Dir() / "settings" / "scrshts" / "scrsht0.tga";
  golden_tga::Image image;
  ASSERT_TRUE(golden_tga::Read(taken.string(), &image)) << taken << "\n"
                                                        << game_run::ReadText(log);
  EXPECT_TRUE(golden_tga::SkyAboveGround(image)) << taken;
  const char* update = std::getenv("SARNHOLD_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    stdfs::create_directories(stdfs::path(kGolden).parent_path());
    ASSERT_TRUE(golden_tga::WriteRle(kGolden, image));
    GTEST_SKIP() << "golden image written to " << kGolden;
  }
  golden_tga::Image want;
  ASSERT_TRUE(golden_tga::Read(kGolden, &want)) << "missing golden image " << kGolden;
  const int differing = golden_tga::DifferingPixels(want, image, 0);
  if (differing) {
    const std::string kept = (stdfs::temp_directory_path() / "units_infantry_skirmish.tga").string();
    stdfs::copy_file(taken, kept, stdfs::copy_options::overwrite_existing);
    ADD_FAILURE() << differing << " pixels differ from " << kGolden << "; the screenshot is kept as " << kept;
  }
}
