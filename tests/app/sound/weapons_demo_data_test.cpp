// The demo data's rows that the weapons and the tank play by number.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/sound/sound_man.h"

namespace {

TEST(WeaponsDemoData, TheFixedSoundRowsCarryTheirNames) {
  // Read in binary so that CR LF reaches the parser unchanged: it drops the character before each
  // LF, whatever it is.
  std::ifstream in(std::string(SARNHOLD_SOURCE_DIR) + "/data/fonts/audioinfo.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  std::vector<AudioInfoEntry> rows(kNumSounds);
  ASSERT_EQ(ParseAudioInfo(text.data(), text.size(), rows.data()), kNumSounds);
  const struct {
    int id;
    const char* name;
  } fixed[] = {{37, "SND_NO_STRIKE"}, {54, "AMMO_OUT"}, {55, "DAMAGE_WARNING_CRITICAL"}, {56, "DAMAGE_WARNING_HEAVY"}, {57, "DAMAGE_WARNING_LIGHT"}, {60, "POWERUP_PICKUP"}, {62, "POWERUP_BEEP"}, {281, "FIGHTER_DEPLOYED1"}, {282, "CHOPPER_DEPLOYED1"}, {283, "FAM_DEPLOYED1"}, {284, "MLRS_DEPLOYED1"}};
  // A row's number follows from its place in the file, so a row added or removed above one of
  // these shifts it away from the number that is used to play it.
  for (const auto& f : fixed) EXPECT_STREQ(rows[size_t(f.id)].name, f.name) << f.id;
}

}  // namespace
