// velt6 plays the demo level with the 3DNow! forms of the software stages to golden screenshots
// of its own (tests/render/amd3dnow/soft/golden; SARNHOLD_UPDATE_GOLDEN=1 writes them instead)
// and to nearly velt3's frames: at most 0.5 % of their pixels apart, and the polygons each
// screenshot's frame scan-converted within 1 % of velt3's.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/files/image_tga.h"
#include "app/memory/memory.h"
#include "render/soft/soft_level_run.h"

namespace {

// The polygon counts of the screenshots' frames, in the order of the run's log lines
// "screenshot: <path>, POLYS:<count>".
std::vector<long> ScreenshotPolygonCounts(const std::string& log) {
  std::vector<long> counts;
  const std::string key = ", POLYS:";
  for (std::size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + key.size()))
    counts.push_back(std::strtol(log.c_str() + at + key.size(), nullptr, 10));
  return counts;
}

TEST(Amd3dnSoftLevel, Velt6MatchesItsGoldenScreenshotsAndStaysWithinHalfAPercentOfVelt3) {
  if (!soft_test::CanRunDemoLevel("velt3") || !soft_test::CanRunDemoLevel("velt6"))
    GTEST_SKIP() << "no velt3, velt6 or demo level in " << SARNHOLD_GAME_DIR;
  const std::string script = "320 key 183 down\n352 key 183 up\n1280 key 183 down\n1312 key 183 up\n1400 quit\n";
  soft_test::LevelRun generic, packed;
  soft_test::RunDemoLevel("velt3", "amd3dn_level", script, &generic);
  soft_test::RunDemoLevel("velt6", "amd3dn_level", script, &packed);
  ASSERT_EQ(generic.status, 0) << generic.Log();
  ASSERT_EQ(packed.status, 0) << packed.Log();
  for (int shot = 0; shot < 2; ++shot) {
    soft_test::ExpectGoldenScreenshot(packed.Screenshot(shot), "tests/render/amd3dnow/soft/golden",
                                      "velt6_demo_" + std::to_string(shot) + ".tga", "amd3dn_");
    int w = 0, h = 0, w6 = 0, h6 = 0;
    uint8_t *a = nullptr, *b = nullptr;
    ASSERT_EQ(ReadTga(&w, &h, &a, generic.Screenshot(shot).c_str()), 1);
    ASSERT_EQ(ReadTga(&w6, &h6, &b, packed.Screenshot(shot).c_str()), 1);
    ASSERT_EQ(w, w6);
    ASSERT_EQ(h, h6);
    std::size_t apart = 0;
    const std::size_t pixels = std::size_t(w) * std::size_t(h);
    for (std::size_t i = 0; i < pixels; ++i) apart += a[i] != b[i];
    MemFree(a);
    MemFree(b);
    EXPECT_LE(apart, pixels / 200) << "screenshot " << shot << ": " << apart << " pixels apart";
    std::printf("screenshot %d: %zu of %zu pixels apart\n", shot, apart, pixels);
  }
  const std::vector<long> generic3 = ScreenshotPolygonCounts(generic.Log());
  const std::vector<long> packed6 = ScreenshotPolygonCounts(packed.Log());
  ASSERT_EQ(generic3.size(), 2u) << generic.Log();
  ASSERT_EQ(packed6.size(), 2u) << packed.Log();
  for (std::size_t shot = 0; shot < 2; ++shot) {
    EXPECT_GT(generic3[shot], 100) << "screenshot " << shot << ": velt3's frame drew next to nothing";
    EXPECT_LE(std::labs(packed6[shot] - generic3[shot]) * 100, generic3[shot])
        << "screenshot " << shot << ": velt6 drew " << packed6[shot] << " polygons, velt3 " << generic3[shot];
    std::printf("screenshot %zu: %ld polygons in velt6's frame, %ld in velt3's\n", shot, packed6[shot], generic3[shot]);
  }
}

}  // namespace
