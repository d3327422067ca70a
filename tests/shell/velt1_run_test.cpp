// velt1 started into the front end as a player would: headless on the fixed frame clock with
// scripted input (the main menu, a shell screenshot, quit and yes), the start-up sequence
// without videos, and once on a real X server whose screenshot must show the main menu.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "render/game_run.h"
#include "render/glide/golden_tga.h"
#include "velt1_x_shot.h"

namespace {

namespace stdfs = std::filesystem;
using game_run::GameFolder;
using game_run::OnPath;
using game_run::ReadText;
using game_run::Spawn;
using game_run::WaitFor;

const std::string kGameDir = SARNHOLD_GAME_DIR;
const std::string kGolden = std::string(SARNHOLD_SOURCE_DIR) + "/tests/shell/golden/main_menu.tga";

bool GameBuilt() { return stdfs::exists(kGameDir + "/exes/velt1"); }

std::vector<std::string> HeadlessEnv(const GameFolder& folder) {
  return {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "SARNHOLD_FIXED_FRAME_MS=32", "SARNHOLD_DEBUG=1",
          "SARNHOLD_INPUT=" + (folder.Dir() / "input.txt").string()};
}

using shell_run::ScreensOf;

// An 8-bit colour-mapped TGA (the shell's screenshot) as RGB rows top first.
bool ReadMappedTga(const stdfs::path& path, golden_tga::Image* out) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 18 || b[1] != 1 || b[2] != 1 || b[16] != 8 || b[7] != 24) return false;
  const int w = b[12] | b[13] << 8, h = b[14] | b[15] << 8;
  const int entries = b[5] | b[6] << 8;
  const std::size_t map = 18 + b[0], pixels = map + std::size_t(entries) * 3;
  if (entries != 256 || b.size() < pixels + std::size_t(w) * h) return false;
  out->width = w;
  out->height = h;
  out->rgb.clear();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t i = b[pixels + std::size_t(h - 1 - y) * w + x];
      out->rgb.insert(out->rgb.end(), {b[map + i * 3 + 2], b[map + i * 3 + 1], b[map + i * 3]});
    }
  return true;
}

// The quit button (85) in the back strip, then the question's yes button.
constexpr const char* kQuitAndYes =
    "100 pointer 617 305\n"
    "132 button 0 down\n"
    "164 button 0 up\n"
    "400 pointer 260 275\n"
    "432 button 0 down\n"
    "464 button 0 up\n";

TEST(ShellCoreVelt1, TheMainMenuTakesAScreenshotAndQuitYesEndsTheProgram) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  GameFolder folder;
  ASSERT_FALSE(folder.Dir().empty());
  folder.Write("input.txt", std::string("50 text nerb\n") + kQuitAndYes + "20000 quit\n");
  const stdfs::path log = folder.Dir() / "run.log";
  const pid_t pid = Spawn({(folder.Dir() / "exes" / "velt1").string(), "-dontshowintro"}, HeadlessEnv(folder),
                          folder.Dir(), log);
  ASSERT_GT(pid, 0);
  const int status = WaitFor(pid, 120);
  const std::string text = ReadText(log);
  ASSERT_EQ(status, 0) << text;
  const std::vector<int> screens = ScreensOf(text);
  ASSERT_GE(screens.size(), 2u) << text;
  EXPECT_EQ(screens[0], 7);
  EXPECT_EQ(screens[1], 4);  // the quit screen, by the yes answer
  const stdfs::path settings = folder.Dir() / "settings" / "settings.cfg";
  ASSERT_TRUE(stdfs::exists(settings));
  EXPECT_GE(stdfs::file_size(settings), 152u);
  golden_tga::Image shot, want;
  ASSERT_TRUE(ReadMappedTga(folder.Dir() / "settings" / "scrshts" / "shellsht0.tga", &shot));
  ASSERT_TRUE(golden_tga::Read(kGolden, &want));
  EXPECT_EQ(golden_tga::DifferingPixels(want, shot, 0), 0) << "the shell screenshot differs from " << kGolden;
}

TEST(ShellCoreVelt1, WithoutArgumentsTheLogoIntroAndTitleLeadToTheMainMenu) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  GameFolder folder;
  ASSERT_FALSE(folder.Dir().empty());
  // The logo and the title screen stay 5 s each on the program's clock.
  folder.Write("input.txt", "12000 quit\n");
  const stdfs::path log = folder.Dir() / "run.log";
  const pid_t pid = Spawn({(folder.Dir() / "exes" / "velt1").string()}, HeadlessEnv(folder), folder.Dir(), log);
  ASSERT_GT(pid, 0);
  const int status = WaitFor(pid, 120);
  const std::string text = ReadText(log);
  ASSERT_EQ(status, 0) << text;
  const std::vector<int> screens = ScreensOf(text);
  ASSERT_GE(screens.size(), 4u) << text;
  EXPECT_EQ(std::vector<int>(screens.begin(), screens.begin() + 4), std::vector<int>({85, 88, 73, 7}));
  EXPECT_TRUE(stdfs::exists(folder.Dir() / "settings" / "settings.cfg"));
}

TEST(ShellCoreVelt1, AltF4OnTheMainMenuEndsTheProgramAsClosingTheWindowDoes) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  GameFolder folder;
  ASSERT_FALSE(folder.Dir().empty());
  // Left Alt (56) held, F4 (62) pressed; no scripted quit: only Alt+F4 can end this run.
  folder.Write("input.txt", "300 key 56 down\n332 key 62 down\n364 key 62 up\n396 key 56 up\n");
  const stdfs::path log = folder.Dir() / "run.log";
  const pid_t pid = Spawn({(folder.Dir() / "exes" / "velt1").string(), "-dontshowintro"}, HeadlessEnv(folder),
                          folder.Dir(), log);
  ASSERT_GT(pid, 0);
  const int status = WaitFor(pid, 60);
  const std::string text = ReadText(log);
  ASSERT_EQ(status, 0) << text;
  EXPECT_EQ(text.find("fatal"), std::string::npos) << text;
  // The orderly end saved the profile.
  EXPECT_TRUE(stdfs::exists(folder.Dir() / "settings" / "settings.cfg"));
}

// Under X the old key map's message is a real box; SIGTERM while it is open still ends the
// program in order, and the old file is kept beside the new one.
TEST(ShellCoreVelt1, SigtermWhileTheOldKeyMapMessageIsOpenEndsTheProgram) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  GameFolder folder;
  ASSERT_FALSE(folder.Dir().empty());
  std::string keymap(1168, '\0');
  const uint32_t words[] = {0xFEDCBA92u, 8u, 0xFEDCBA98u};  // format number 8, the old one
  for (int w = 0; w < 3; ++w)
    for (int i = 0; i < 4; ++i) keymap[4 * w + i] = char(words[w] >> (8 * i));
  folder.Write("settings/keymap.cfg", keymap);
  pid_t server = 0;
  const std::string display = game_run::StartXvfb(folder.Dir(), &server);
  if (display.empty()) GTEST_SKIP() << "Xvfb did not start";
  const stdfs::path log = folder.Dir() / "run.log";
  const pid_t pid = Spawn({(folder.Dir() / "exes" / "velt1").string(), "-dontshowintro"},
                          {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "SARNHOLD_WINDOWED=1",
                           "SARNHOLD_DEBUG=1"},
                          folder.Dir(), log);
  ASSERT_GT(pid, 0);
  // The box stands in a child process of the game while it is open.
  auto boxOpen = [&] {
    for (const auto& e : stdfs::directory_iterator("/proc")) {
      std::ifstream stat(e.path() / "stat");
      std::string line;
      if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
      std::istringstream rest(line.substr(line.rfind(')') + 1));
      char state = 0;
      int parent = 0;
      if (rest >> state >> parent && parent == pid) return true;
    }
    return false;
  };
  bool open = false;
  for (int i = 0; i < 1500 && !(open = boxOpen()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(pid, SIGTERM);
  const int status = WaitFor(pid, 30);
  kill(server, SIGTERM);
  WaitFor(server, 5);
  const std::string text = ReadText(log);
  EXPECT_TRUE(open) << "no message box was shown\n"
                    << text;
  EXPECT_EQ(status, 0) << text;
  EXPECT_NE(text.find("Old \"fonts\\KEYMAP.CFG\" version 8 not compatible with 9"), std::string::npos) << text;
  EXPECT_TRUE(stdfs::exists(folder.Dir() / "settings" / "keymap.cfg.old"));
  EXPECT_EQ(stdfs::file_size(folder.Dir() / "settings" / "keymap.cfg"), 1168u);
}

TEST(ShellCoreVelt1, AnXScreenshotOfTheMainMenuIsNotBlank) {
  if (!GameBuilt()) GTEST_SKIP() << "no velt1 in " << kGameDir;
  // The real clock: the quit question is answered once the screenshot is taken (the script's
  // quit only ends a run that went wrong). Up to 60 s for the main menu to be current.
  const shell_run::XShot x = shell_run::RunUntilScreenOnX(
      "120000 quit\n", 7, 60, (stdfs::temp_directory_path() / "shellcore_main_menu_x.ppm").string());
  if (x.skipped) GTEST_SKIP() << x.why;
  ASSERT_TRUE(x.reached) << x.log;
  ASSERT_EQ(x.grabbed, 0) << "import failed";
  EXPECT_EQ(x.status, 0) << x.log;
  EXPECT_GT(x.colours, 8) << "the X screenshot is blank";
}

}  // namespace
