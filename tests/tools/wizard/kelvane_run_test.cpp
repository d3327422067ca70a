// kelvane and dravok end to end in a copy of the game folder: the wizard on the terminal
// records a build and becomes the launcher, which plays that build; under Xvfb the GTK dialog
// and its driver dialog are shown and photographed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/x_screenshot.h"
#include "render/game_run.h"

namespace {

namespace stdfs = std::filesystem;
const std::string kGameDir = SARNHOLD_GAME_DIR;

std::vector<uint8_t> ReadBytes(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A game folder of its own without a recorded build.
struct WizardFolder {
  game_run::GameFolder folder;
  WizardFolder() {
    std::error_code ec;
    stdfs::remove(folder.Dir() / "DravokInfo.cfg", ec);
  }
  int Run(const std::string& command, std::string* out) const {
    const std::string cmd = "cd '" + folder.Dir().string() + "' && env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy" +
                            " SARNHOLD_FIXED_FRAME_MS=32 SARNHOLD_INPUT=input.txt SARNHOLD_REGISTRY=registry.txt " + command +
                            " > out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    *out = game_run::ReadText(folder.Dir() / "out.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

bool GameBuilt() {
  return stdfs::exists(kGameDir + "/kelvane") && stdfs::exists(kGameDir + "/dravok") &&
         stdfs::exists(kGameDir + "/exes/velt3") && stdfs::exists(kGameDir + "/grids/demo.lfl");
}

TEST(BuildSelectEndToEnd, TheWizardRecordsBuildThreeAndTheLauncherPlaysIt) {
  if (!GameBuilt()) GTEST_SKIP() << "the game folder is not built";
  WizardFolder f;
  f.folder.Write("input.txt", "500 quit\n");
  std::string out;
  EXPECT_EQ(f.Run("sh -c 'echo 3 | ./kelvane'", &out), 0) << out;
  const std::vector<uint8_t> bytes = ReadBytes(f.folder.Dir() / "DravokInfo.cfg");
  const std::vector<uint8_t> expected = {1, 0, 0, 0, 8, 0, 0, 0, 'E', 'X', 'E', '0', '1', '0', '0', ' '};
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(game_run::ReadText(f.folder.Dir() / "registry.txt"),
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\DirectPlay\\Applications\\Sarnhold\tFile\texes\\velt3.exe\n");
  EXPECT_NE(out.find("Run:  exes/velt3\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
}

TEST(BuildSelectEndToEnd, TheLauncherWithoutAFileStartsTheWizard) {
  if (!GameBuilt()) GTEST_SKIP() << "the game folder is not built";
  WizardFolder f;
  std::string out;
  // The launcher ends with 0 at once; the wizard it started runs on, meets the end of its input
  // and ends with a status of its own that is not the launcher's.
  EXPECT_EQ(f.Run("./dravok < /dev/null", &out), 0) << out;
  for (int i = 0; i < 2000 && out.find("the input ended before a build was chosen") == std::string::npos; ++i) {
    ::usleep(10000);
    out = game_run::ReadText(f.folder.Dir() / "out.txt");
  }
  EXPECT_NE(out.find("Run:  kelvane.exe\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Intel------ Software"), std::string::npos) << out;
  EXPECT_NE(out.find("the input ended before a build was chosen"), std::string::npos) << out;
  EXPECT_FALSE(stdfs::exists(f.folder.Dir() / "DravokInfo.cfg"));
}

// Counts the pixels near a colour.
int CountNear(const std::vector<uint8_t>& rgb, int r, int g, int b, int tolerance) {
  int n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    if (std::abs(rgb[i] - r) <= tolerance && std::abs(rgb[i + 1] - g) <= tolerance && std::abs(rgb[i + 2] - b) <= tolerance) ++n;
  return n;
}

TEST(BuildSelectOnX, TheDialogShowsThePanelAndOpensTheDriverDialog) {
  if (!GameBuilt()) GTEST_SKIP() << "the game folder is not built";
  if (!x_screenshot::OnPath("xvfb-run") || !x_screenshot::OnPath("import") || !x_screenshot::OnPath("xdotool"))
    GTEST_SKIP() << "xvfb-run, ImageMagick import or xdotool is not installed";
  game_run::GameFolder g;
  const stdfs::path dir = g.Dir();
  std::error_code ec;
  stdfs::remove(dir / "DravokInfo.cfg", ec);
  // Build 4 recorded: the Direct3D entry is preselected and "D3D Options" enabled.
  std::ofstream(dir / "DravokInfo.cfg", std::ios::binary).write("\x01\0\0\0\x08\0\0\0EXE0101 ", 16);
  const std::string keep = std::getenv("SARNHOLD_KEEP_SHOTS") ? std::getenv("SARNHOLD_KEEP_SHOTS") : "";
  // The window is centred on the 640 x 480 screen: "D3D Options" is at (80 + 295, 77 + 284).
  const std::string script =
      "cd " + dir.string() +
      " && SARNHOLD_REGISTRY=registry.txt ./kelvane & pid=$!; "
      "xdotool search --sync --name kelvane >/dev/null; sleep 1; import -window root -depth 8 ppm:" +
      (dir / "main.ppm").string() +
      "; xdotool mousemove 375 361 click 1; sleep 1; import -window root -depth 8 ppm:" + (dir / "driver.ppm").string() +
      "; kill $pid";
  const std::string cmd = "xvfb-run -a -s '-screen 0 640x480x24 -nolisten tcp' sh -c '" + script + "' >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  (void)status;
  int w = 0, h = 0;
  std::vector<uint8_t> main, driver;
  if (!x_screenshot::ReadPpm((dir / "main.ppm").string(), &w, &h, &main)) GTEST_SKIP() << "no X screenshot could be taken";
  ASSERT_TRUE(x_screenshot::ReadPpm((dir / "driver.ppm").string(), &w, &h, &driver));
  if (!keep.empty()) {
    stdfs::copy_file(dir / "main.ppm", keep + "/kelvane_main.ppm", stdfs::copy_options::overwrite_existing, ec);
    stdfs::copy_file(dir / "driver.ppm", keep + "/kelvane_driver.ppm", stdfs::copy_options::overwrite_existing, ec);
  }
  // The heading's yellow and the metal of the panel.
  EXPECT_GT(CountNear(main, 247, 219, 89, 24), 300);
  EXPECT_GT(CountNear(main, 140, 145, 153, 30), 480 * 325 / 4);
  // The driver dialog covers part of the panel.
  int changed = 0;
  for (size_t i = 0; i < main.size(); ++i)
    if (main[i] != driver[i]) ++changed;
  EXPECT_GT(changed, 20000);
  // Nothing was recorded: the wizard was never confirmed.
  EXPECT_FALSE(stdfs::exists(dir / "registry.txt"));
}

}  // namespace
