// The first game build on the demo level: the radar's arrow for the local player shows where the
// tank looks, in colours that stand out from the map's land, for two headings: the start slot's
// (310 degrees) and after the mouse has turned the turret to the right; the large map shows the
// road across the land.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "golden_tga.h"
#include "render/game_run.h"
#include "tools/datakit/demo_terrain.h"

namespace {

namespace stdfs = std::filesystem;

// Ticks are 32 ms. A screenshot on the standing tank, the mouse turns the turret to the right
// in eight steps, a second screenshot once it has followed.
constexpr const char* kScript =
    "800 key 183 down\n832 key 183 up\n"
    "900 mouse 40 0\n964 mouse 40 0\n1028 mouse 40 0\n1092 mouse 40 0\n"
    "1156 mouse 40 0\n1220 mouse 40 0\n1284 mouse 40 0\n1348 mouse 40 0\n"
    "2600 key 183 down\n2632 key 183 up\n"
    "2800 quit\n";

// The small map of the 640 x 480 layout: (500, 16) to (630, 146), its middle the view target.
constexpr int kRadarLeft = 500, kRadarTop = 16, kRadarRight = 630, kRadarBottom = 146;
constexpr int kCentreX = kRadarLeft + (kRadarRight - kRadarLeft) / 2;
constexpr int kCentreY = kRadarTop + (kRadarBottom - kRadarTop) / 2;

using Rgb = std::tuple<int, int, int>;
Rgb At(const golden_tga::Image& image, int x, int y) {
  const std::size_t i = (std::size_t(y) * image.width + x) * 3;
  return {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
}
int Distance(const Rgb& a, const Rgb& b) {
  return std::abs(std::get<0>(a) - std::get<0>(b)) + std::abs(std::get<1>(a) - std::get<1>(b)) +
         std::abs(std::get<2>(a) - std::get<2>(b));
}

// The most common colour of a rectangle: the map's land.
Rgb MostCommon(const golden_tga::Image& image, int left, int top, int right, int bottom) {
  std::map<Rgb, int> count;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) ++count[At(image, x, y)];
  Rgb most{};
  int n = 0;
  for (const auto& [colour, c] : count)
    if (c > n) n = c, most = colour;
  return most;
}

// The game build on the demo level with the script, in a folder of its own: its screenshots,
// or none (with a failure) when it did not end well.
std::vector<golden_tga::Image> Play(const char* script, int shots) {
  std::vector<golden_tga::Image> images;
  game_run::GameFolder folder;
  if (folder.Dir().empty()) {
    ADD_FAILURE() << "no game folder";
    return images;
  }
  folder.Write("input.txt", script);
  const int status = game_run::PlayHeadless(folder, "velt1", "grids\\demo.lfl", 120);
  if (status != 0) {
    ADD_FAILURE() << "the game ended with " << status << "\n"
                  << game_run::ReadText(folder.Dir() / "run.log");
    return images;
  }
  for (int shot = 0; shot < shots; ++shot) {
    const stdfs::path taken = folder.Dir() / "settings" / "scrshts" / ("scrsht" + std::to_string(shot) + ".tga");
    golden_tga::Image image;
    if (!golden_tga::Read(taken.string(), &image) || image.width != 640 || image.height != 480) {
      ADD_FAILURE() << "no 640 x 480 screenshot " << taken;
      return {};
    }
    images.push_back(image);
  }
  return images;
}

bool CanPlay() { return test_game::BuiltGameHas("exes/velt1") && test_game::BuiltGameHas("grids/demo.lfl"); }

// The local player's arrow on the radar: the pixels around the panel's middle that stand out
// from the map's land (its most common colour), in the arrow's two colours, the sides' (the
// more pixels) and the back's. Its direction on the screen (y down) is from the back's middle
// to the sides' middle; `stands` tells whether it was found.
struct Arrow {
  bool stands = false;
  double dx = 0, dy = 0;
  std::string why;
};

Arrow FindArrow(const golden_tga::Image& image) {
  Arrow arrow;
  const Rgb land = MostCommon(image, kRadarLeft, kRadarTop, kRadarRight, kRadarBottom);
  // The arrow (length 10) lies within 6 pixels of the middle.
  std::map<Rgb, std::vector<std::pair<int, int>>> outstanding;
  for (int y = kCentreY - 6; y <= kCentreY + 6; ++y)
    for (int x = kCentreX - 6; x <= kCentreX + 6; ++x) {
      if ((x - kCentreX) * (x - kCentreX) + (y - kCentreY) * (y - kCentreY) > 36) continue;
      const Rgb c = At(image, x, y);
      if (Distance(c, land) >= 150) outstanding[c].emplace_back(x, y);
    }
  if (outstanding.size() < 2) {
    arrow.why = "no arrow in two colours that stand out from the land around the radar's middle";
    return arrow;
  }
  const std::vector<std::pair<int, int>>* sides = nullptr;
  const std::vector<std::pair<int, int>>* back = nullptr;
  for (const auto& [colour, points] : outstanding) {
    if (!sides || points.size() > sides->size()) back = sides, sides = &points;
    else if (!back || points.size() > back->size()) back = &points;
  }
  const auto middle = [](const std::vector<std::pair<int, int>>& points) {
    double x = 0, y = 0;
    for (const auto& [px, py] : points) x += px, y += py;
    return std::pair{x / double(points.size()), y / double(points.size())};
  };
  const auto [sx, sy] = middle(*sides);
  const auto [bx, by] = middle(*back);
  arrow.dx = sx - bx;
  arrow.dy = sy - by;
  arrow.stands = std::hypot(arrow.dx, arrow.dy) > 2.0;
  if (!arrow.stands) arrow.why = "the arrow's tip cannot be told from its back";
  return arrow;
}

// The angle from a to b, clockwise on the screen, in degrees (-180 to 180).
double ClockwiseDegrees(double ax, double ay, double bx, double by) {
  return std::atan2(ax * by - ay * bx, ax * bx + ay * by) * 180.0 / 3.14159265358979;
}

TEST(OverheadMapRun, TheRadarArrowShowsTheHeadingAtTheStartAndAfterTheTurretTurned) {
  if (!CanPlay()) GTEST_SKIP() << "no velt1 or demo level in " << test_game::BuiltGameDir();
  const std::vector<golden_tga::Image> shots = Play(kScript, 2);
  ASSERT_EQ(shots.size(), 2u);
  Arrow arrows[2];
  for (int shot = 0; shot < 2; ++shot) {
    arrows[shot] = FindArrow(shots[shot]);
    ASSERT_TRUE(arrows[shot].stands) << "screenshot " << shot << ": " << arrows[shot].why;
  }
  // Heading 310 degrees: on the map (x growing to the left, z upwards) the screen direction
  // (-sin, -cos), up and to the right.
  const double a = 310.0 * 3.14159265358979 / 180.0;
  const double start = ClockwiseDegrees(-std::sin(a), -std::cos(a), arrows[0].dx, arrows[0].dy);
  EXPECT_LT(std::fabs(start), 25.0) << "the arrow points " << start << " degrees off the start heading";
  // The turret turned right: the arrow turned clockwise with it.
  const double turned = ClockwiseDegrees(arrows[0].dx, arrows[0].dy, arrows[1].dx, arrows[1].dy);
  EXPECT_GT(turned, 20.0);
  EXPECT_LT(turned, 120.0);
}

// The large map (the map-size key, End) of the 640 x 480 layout: (169, 20) to (471, 322), the
// whole 131072-unit world; z grows upwards.
constexpr int kMapLeft = 169, kMapTop = 20, kMapRight = 471, kMapBottom = 322;
constexpr const char* kLargeMapScript =
    "800 key 207 down\n832 key 207 up\n"
    "1000 key 183 down\n1032 key 183 up\n"
    "1200 quit\n";

TEST(OverheadMapRun, TheLargeMapShowsTheRoadAcrossTheLand) {
  if (!CanPlay()) GTEST_SKIP() << "no velt1 or demo level in " << test_game::BuiltGameDir();
  const std::vector<golden_tga::Image> shots = Play(kLargeMapScript, 1);
  ASSERT_EQ(shots.size(), 1u);
  const golden_tga::Image& image = shots[0];
  const Rgb land = MostCommon(image, kMapLeft, kMapTop, kMapRight, kMapBottom);
  // The screen rows of the terrain rows that the road runs on (cells of 512 units).
  int top = kMapBottom, bottom = kMapTop;
  const int h = kMapBottom - kMapTop + 1;
  for (int row = 0; row < datakit::kDemoTerrainSize; ++row) {
    if (!datakit::IsDemoRoadRow(row)) continue;
    top = std::min(top, kMapBottom - int(std::lround(double(h) * (row + 1) * 512.0 / 131072.0)));
    bottom = std::max(bottom, kMapBottom - int(std::lround(double(h) * row * 512.0 / 131072.0)));
  }
  ASSERT_LT(top, bottom) << "no road rows";
  // Across the map's whole width the road's rows are no land colour (the river crosses it).
  int across = 0;
  for (int x = kMapLeft + 1; x < kMapRight; ++x) {
    bool road = false;
    for (int y = top; y <= bottom && !road; ++y) road = Distance(At(image, x, y), land) >= 60;
    across += road;
  }
  EXPECT_GE(across, (kMapRight - kMapLeft - 1) * 9 / 10) << "of " << kMapRight - kMapLeft - 1 << " columns";
}

}  // namespace
