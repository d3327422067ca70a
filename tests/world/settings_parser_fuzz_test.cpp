// Replays the settings reader's fuzz entry over fixed seeds: the demo attribute files whole
// and cut at many points, and deterministic noise made of the format's own words.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/debug.h"

// Replays fixed inputs through the fuzz entry, with Feed passing the bytes and length unchanged.
// The entry returns 0 at its end, so the real check is that each input gets there without a crash.
// The log capture points at a local string and is therefore reset before each test returns.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

int Feed(const std::string& text) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(SettingsParserFuzzSeeds, AttributeFilesWholeAndCut) {
  std::string log;
  os::SetDebugCapture(&log);  // keep the expected diagnostics quiet
  std::string all;
  for (const char* file : {"Weapon.txt", "Unit.txt", "ShadowTank.txt", "Building.txt"}) {
    std::ifstream in(std::string(SARNHOLD_SOURCE_DIR) + "/data/attribs/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    all += text.str();
  }
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(Feed(all), 0);
  // Lengths run 1, 98, 195 and so on, with no heed to where a line or block ends.
  for (std::size_t cut = 1; cut < all.size(); cut += 97) EXPECT_EQ(Feed(all.substr(0, cut)), 0);
  os::SetDebugCapture(nullptr);
}

TEST(SettingsParserFuzzSeeds, NoiseOfTheFormatsWords) {
  const std::string kPieces[] = {
      "BEGIN ", "END ", "UNIT ", "WEAPON ", "SMOKE ", "SHAPE ", "EXPANDS ", "SET ", "WEAPON_SYSTEM ",
      "EXTRA_WEAPON_SYSTEM ", "GUNPORT ", "EXTRA_GUNPORT ", "UNIT_NAME ", "UNIT_TO_PRODUCE ",
      "UNIT_FOR_EXPLOSION ", "DESCRIPTION ", "PROPERTIES GROUP ", "ART_FILE ", "A ", "B ", "9 ", "-1 ",
      "1e40 ", "# c\n", "\r\n", "\n", "\t", "", "X", std::string(120, 'Q')};
  std::string log;
  os::SetDebugCapture(&log);
  uint32_t state = 12345;
  for (int round = 0; round < 300; ++round) {
    std::string text;
    int pieces = int(state % 60);
    for (int i = 0; i < pieces; ++i) {
      // Unsigned overflow wraps, so the draws are the same in each run; the index uses bits 16 and
      // up because the low bits of such a generator repeat after short cycles.
      state = state * 1103515245u + 12345u;
      text += kPieces[(state >> 16) % (sizeof kPieces / sizeof kPieces[0])];
    }
    state = state * 1103515245u + 12345u;
    EXPECT_EQ(Feed(text), 0);
  }
  os::SetDebugCapture(nullptr);
}

}  // namespace
