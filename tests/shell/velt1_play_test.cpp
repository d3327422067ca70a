// velt1 headless on the fixed frame clock: started cold, the logo and the intro play from the
// video folder to the main menu, each closing with its frame count, and a key skips the intro;
// with -dontshowintro the pause menu, the mission panel and the yes/no box over the demo level
// (screenshots against goldens), resume, restart and quit. The same on an X server of its own:
// the window shows an intro frame as the kit drew it, and shows the three menus as the
// game's own screenshots (and the goldens) have them.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/display/draw8.h"
#include "render/game_run.h"
#include "render/glide/golden_tga.h"
#include "tools/datakit/smacker_writer.h"
#include "velt1_x_shot.h"

namespace {

namespace stdfs = std::filesystem;
using game_run::GameFolder;
using game_run::ReadText;
using game_run::Spawn;
using game_run::WaitFor;
using shell_run::ScreensOf;

const std::string kGameDir = SARNHOLD_GAME_DIR;

bool GameBuilt() { return stdfs::exists(kGameDir + "/exes/velt1"); }

std::string RunVelt1(GameFolder& folder, const std::string& script, const std::vector<std::string>& args) {
  if (folder.Dir().empty()) return "no folder";
  folder.Write("input.txt", script);
  const int status = game_run::PlayHeadless(folder, "velt1", args, 900);
  return "status " + std::to_string(status) + "\n" + ReadText(folder.Dir() / "run.log");
}

std::string RunCold(const std::string& script) {
  GameFolder folder;
  return RunVelt1(folder, script, {});
}

void ExpectShotMatches(const stdfs::path& taken, const std::string& name) {
  const std::string golden = std::string(SARNHOLD_SOURCE_DIR) + "/tests/shell/golden/" + name + ".tga";
  golden_tga::Image image;
  ASSERT_TRUE(golden_tga::Read(taken.string(), &image)) << taken;
  const char* update = std::getenv("SARNHOLD_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(golden_tga::WriteRle(golden, image));
    return;
  }
  golden_tga::Image want;
  ASSERT_TRUE(golden_tga::Read(golden, &want)) << "missing golden image " << golden;
  const int differing = golden_tga::DifferingPixels(want, image, 0);
  if (differing) {
    const stdfs::path kept = stdfs::temp_directory_path() / ("shellplay_" + name + ".tga");
    stdfs::copy_file(taken, kept, stdfs::copy_options::overwrite_existing);
    ADD_FAILURE() << differing << " pixels differ from " << golden << "; the screenshot is kept as " << kept;
  }
}

std::string ReadScript(const char* name) {
  std::ifstream in(std::string(SARNHOLD_SOURCE_DIR) + "/tests/shell/input/" + name);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// velt1 windowed on an X server of its own (640 x 480, so the window covers the screen), with
// an input script; Grab takes a picture of the screen.
class XGame {
 public:
  // An empty string when it runs, else why it could not (skipped when `skip` is set).
  std::string Start(const std::string& script, const std::vector<std::string>& args, bool fixedFrameClock,
                    bool* skip) {
    *skip = false;
    if (!game_run::OnPath("Xvfb") || !game_run::OnPath("import")) {
      *skip = true;
      return "Xvfb or ImageMagick's import is not installed";
    }
    if (folder_.Dir().empty()) return "no game folder";
    display_ = game_run::StartXvfb(folder_.Dir(), &server_);
    if (display_.empty()) {
      *skip = true;
      return "Xvfb did not start";
    }
    folder_.Write("input.txt", script);
    std::vector<std::string> env = {"DISPLAY=" + display_, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                    "SARNHOLD_WINDOWED=1", "SARNHOLD_DEBUG=1",
                                    "SARNHOLD_INPUT=" + (folder_.Dir() / "input.txt").string()};
    if (fixedFrameClock) env.push_back("SARNHOLD_FIXED_FRAME_MS=32");
    std::vector<std::string> argv = {(folder_.Dir() / "exes" / "velt1").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    game_ = Spawn(argv, env, folder_.Dir(), folder_.Dir() / "run.log");
    return game_ > 0 ? "" : "velt1 did not start";
  }
  ~XGame() {
    if (game_ > 0) Stop();
    if (server_ > 0) {
      kill(server_, SIGTERM);
      WaitFor(server_, 5);
    }
  }
  bool Grab(golden_tga::Image* image) const {
    const stdfs::path shot = folder_.Dir() / "x.ppm";
    const std::string grab =
        "import -display " + display_ + " -window root -depth 8 'ppm:" + shot.string() + "' >/dev/null 2>&1";
    return std::system(grab.c_str()) == 0 && golden_tga::ReadPpm(shot.string(), image);
  }
  // An orderly close of the window; the program's status.
  int Stop() {
    if (!Ended()) kill(game_, SIGTERM);
    return Wait(60);
  }
  // The program's status once it has ended by itself (-1 after `seconds`).
  int Wait(int seconds) {
    if (game_ > 0) status_ = WaitFor(game_, seconds);
    game_ = -1;
    return status_;
  }
  bool Ended() {
    int status = 0;
    if (game_ > 0 && waitpid(game_, &status, WNOHANG) == game_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      game_ = -1;
    }
    return game_ <= 0;
  }
  std::string Log() const { return ReadText(folder_.Dir() / "run.log"); }
  const stdfs::path& Dir() const { return folder_.Dir(); }

 private:
  GameFolder folder_;
  std::string display_;
  pid_t server_ = -1, game_ = -1;
  int status_ = -1;
};

// Keeps a picture for a look at it (in the temporary folder).
void Keep(const golden_tga::Image& image, const std::string& name) {
  golden_tga::WriteRle((stdfs::temp_directory_path() / ("shellplay_x_" + name + ".tga")).string(), image);
}

// The intro's frame (as the kit drew it, through its palette) the picture shows: the frame
// with the most equal pixels and how many they are.
std::pair<int, int> BestIntroFrame(const golden_tga::Image& image) {
  static const datakit::KitVideo intro = datakit::KitVideos()[1];
  std::pair<int, int> best{-1, -1};
  if (image.width != 640 || image.height != 480) return best;
  for (size_t f = 0; f < intro.movie.frames.size(); ++f) {
    const datakit::SmackerFrame& frame = intro.movie.frames[f];
    int equal = 0;
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
      const uint8_t* c = frame.palette + frame.pixels[i] * 3;
      const uint8_t* got = &image.rgb[i * 3];
      equal += got[0] == datakit::SmackerColour(c[0]) && got[1] == datakit::SmackerColour(c[1]) &&
               got[2] == datakit::SmackerColour(c[2]);
    }
    if (equal > best.second) best = {int(f), equal};
  }
  return best;
}

TEST(ShellPlayVelt1, AColdStartPlaysTheLogoAndTheIntroToTheMainMenu) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  const std::string text = RunCold("14000 quit\n");
  ASSERT_EQ(text.rfind("status 0\n", 0), 0u) << text;
  const std::vector<int> screens = ScreensOf(text);
  ASSERT_GE(screens.size(), 4u) << text;
  EXPECT_EQ(std::vector<int>(screens.begin(), screens.begin() + 4), std::vector<int>({85, 88, 73, 7}));
  EXPECT_NE(text.find("video q4x_logo.smk frames 12\n"), std::string::npos) << text;
  EXPECT_NE(text.find("video intro.smk frames 30\n"), std::string::npos) << text;
}

TEST(ShellPlayVelt1, AKeySkipsTheIntro) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  // The logo's 12 frames take about 0.8 s; the key comes early in the intro.
  const std::string text = RunCold("1300 key 57 down\n1340 key 57 up\n12000 quit\n");
  ASSERT_EQ(text.rfind("status 0\n", 0), 0u) << text;
  const std::vector<int> screens = ScreensOf(text);
  ASSERT_GE(screens.size(), 3u) << text;
  EXPECT_EQ(std::vector<int>(screens.begin(), screens.begin() + 3), std::vector<int>({85, 88, 73}));
  const size_t at = text.find("video intro.smk frames ");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_LT(std::stoi(text.substr(at + 23)), 30) << text;
}

TEST(ShellPlayVelt1, ThePauseMenuOverTheDemoLevel) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  const std::string script = ReadScript("pause_menu.txt");
  ASSERT_FALSE(script.empty());
  GameFolder folder;
  const std::string text = RunVelt1(folder, script, {"-dontshowintro"});
  ASSERT_EQ(text.rfind("status 0\n", 0), 0u) << text;
  EXPECT_EQ(ScreensOf(text), std::vector<int>({7, 58, 10, 31, 55, 64, 31, 7, 4, 1})) << text;
  // The level ran twice: restarted by the pause menu, then quit.
  size_t ends = 0;
  for (size_t at = text.find("level end tick"); at != std::string::npos; at = text.find("level end tick", at + 1)) ++ends;
  EXPECT_EQ(ends, 2u) << text;
  const stdfs::path shots = folder.Dir() / "settings" / "scrshts";
  ExpectShotMatches(shots / "scrsht0.tga", "pause_menu");
  ExpectShotMatches(shots / "scrsht1.tga", "mission_panel");
  ExpectShotMatches(shots / "scrsht2.tga", "yes_no_box");
}

// Whether the picture shows the pointer with its top-left corner at (x, y): every pixel of one
// shade of the pointer's shape has one colour, and the eight shades are not all alike.
bool ShowsPointerAt(const golden_tga::Image& image, int x, int y) {
  std::vector<std::vector<uint8_t>> colours(9);
  for (int r = 0; r < kCursorSize; ++r)
    for (int c = 0; c < kCursorSize; ++c) {
      const int v = kCursorShape[r][c];
      if (!v) continue;
      if (x + c >= image.width || y + r >= image.height) return false;
      const uint8_t* p = &image.rgb[static_cast<size_t>((y + r) * image.width + x + c) * 3];
      const std::vector<uint8_t> rgb(p, p + 3);
      if (colours[v].empty()) colours[v] = rgb;
      if (colours[v] != rgb) return false;
    }
  return colours[1] != colours[7];
}

TEST(ShellPlayVelt1, ThePauseMenuShowsItsPointerWhereTheMouseMovedIt) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  const std::string script = ReadScript("pause_cursor.txt");
  ASSERT_FALSE(script.empty());
  GameFolder folder;
  const std::string text = RunVelt1(folder, script, {"-dontshowintro"});
  ASSERT_EQ(text.rfind("status 0\n", 0), 0u) << text;
  golden_tga::Image image;
  ASSERT_TRUE(golden_tga::Read((folder.Dir() / "settings" / "scrshts" / "scrsht0.tga").string(), &image)) << text;
  EXPECT_TRUE(ShowsPointerAt(image, 380, 280));
  EXPECT_FALSE(ShowsPointerAt(image, 320, 240));
}

// On the real clock: the screen is grabbed while the intro plays until a grab shows one of its
// frames (all but a few pixels: a grab may catch the window between two frames), then the
// window is closed. A busy machine may let the intro's two seconds pass before a grab lands in
// them, or only between frames: such a run is tried again, up to three times.
TEST(ShellPlayVelt1, UnderXTheWindowShowsAnIntroFrame) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  constexpr int kNearlyAll = 640 * 480 * 99 / 100;
  std::pair<int, int> best{-1, -1};
  for (int attempt = 0; attempt < 3 && best.second < kNearlyAll; ++attempt) {
    XGame x;
    bool skip = false;
    const std::string why = x.Start("60000 quit\n", {}, false, &skip);
    if (skip) GTEST_SKIP() << why;
    ASSERT_EQ(why, "");
    golden_tga::Image image;
    for (int i = 0; i < 1200 && !x.Ended(); ++i) {
      const std::string log = x.Log();
      if (log.find("shell screen 73\n") != std::string::npos) break;
      if (log.find("shell screen 88\n") != std::string::npos && x.Grab(&image)) {
        best = std::max(best, BestIntroFrame(image), [](auto& a, auto& b) { return a.second < b.second; });
        if (best.second >= kNearlyAll) break;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    EXPECT_EQ(x.Stop(), 0) << x.Log();
    if (!image.rgb.empty()) Keep(image, "intro");
  }
  ASSERT_GE(best.first, 0) << "no grab during the intro";
  EXPECT_GE(best.second, kNearlyAll) << "the closest is frame " << best.first;
}

// The pause menu's run up to the yes/no box, with long waits while the game is paused, so that
// each of the game's screenshots can be followed by a grab of the screen. The world stands
// still meanwhile but the sky, the rain and the glows move on with the program's clock: the
// grab must show the screenshot's picture but for a few of their pixels, within the display's
// widening of the 16-bit colours to 24 bits (up to 7 per channel). The first screenshot comes
// at the same time as in the headless run and matches its golden; the later two have X goldens
// of their own (the sky has moved on by then).
TEST(ShellPlayVelt1, UnderXThePauseMenuOverTheDemoLevel) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  const std::string script = ReadScript("pause_menu_x.txt");
  ASSERT_FALSE(script.empty());
  XGame x;
  bool skip = false;
  const std::string why = x.Start(script, {"-dontshowintro"}, true, &skip);
  if (skip) GTEST_SKIP() << why;
  ASSERT_EQ(why, "");
  const char* goldens[3] = {"pause_menu", "mission_panel_x", "yes_no_box_x"};
  const stdfs::path shots = x.Dir() / "settings" / "scrshts";
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(goldens[k]);
    const stdfs::path shot = shots / ("scrsht" + std::to_string(k) + ".tga");
    for (int i = 0; i < 9000 && !x.Ended() && !stdfs::exists(shot); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The screenshot written whole.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    golden_tga::Image grabbed, taken;
    ASSERT_TRUE(x.Grab(&grabbed)) << x.Log();
    Keep(grabbed, goldens[k]);
    ASSERT_TRUE(golden_tga::Read(shot.string(), &taken)) << shot << "\n"
                                                         << x.Log();
    EXPECT_LE(golden_tga::DifferingPixels(taken, grabbed, 7), 640 * 480 / 50)
        << "the window differs from the game's screenshot";
    ExpectShotMatches(shot, goldens[k]);
  }
  const int status = x.Stop();
  const std::string log = x.Log();
  EXPECT_EQ(status, 0) << log;
  EXPECT_EQ(ScreensOf(log), std::vector<int>({7, 58, 10, 31, 55, 1})) << log;
}

}  // namespace
