// The order in which the frame brings the program up and takes it down, checked against the
// recorded call log. Each life runs in a child process: start-up is once per process.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/core/app_globals.h"
#include "app/core/startup_log.h"
#include "app/display/display_modes.h"
#include "game/exit_cleanup.h"
#include "app/files/string_table.h"
#include "game/gamemain.h"
#include "platform/os/fatal.h"
#include "platform/os/messages.h"
#include "platform/os/msgbox.h"
#include "platform/os/system.h"
#include "render/backend.h"
#include "render/soft_text_state.h"
#include "ui/soft_text.h"
#include "startup_fixture.h"
#include "world/player.h"

namespace {

using startup_test::SameSteps;

const std::vector<std::string> kStartup = {
    "ClearGameState", "SetInputMode:0", "RegisterExitCleanup", "InstallMessageHook",
    "MakeDir:settings", "MakeDir:settings\\saves", "MakeDir:settings\\scrshts", "MousePresent",
    "ParseCommandLine", "PhysicalMemoryBytes", "SetErrorFileName", "CreateMainWindow",
    "Init3D", "InitDirectDraw", "IsWin95Family", "InitDirectInput", "AllocatePathPools",
    "PathPlanner::Reset", "OpenClnArchives", "InitReciprocalTable", "SetVideoMode", "InitGame",
    // InitGame
    "CreateStringTable", "StringTable::Preload:5", "StringTable::Preload:6",
    "StringTable::Preload:7", "StringTable::Preload:3", "LoadPlayerProfile", "InitMatrixStacks",
    "CreateCDPlayer", "ListAudioDevices", "InitObjectTypes", "BuildTrigTables", "LoadKeyMap",
    "SetDefaultKeyMap", "BuildKeyReverseMap", "Srand", "CreateSoundManager", "LoadSoundGroup:0",
    "BuildStartupTables", "AllocTerrainMeshPools", "AllocRenderPools", "SelectSoftFont",
    "SoftFont::BuildEffectTables", "BuildWaveTables", "CreateLightPool", "AllocEffectBatches",
    "WorldGrid::BuildViewCones", "CreatePlayerRecords", "ClearDebriefTexts",
    "InitCollisionTests", "CreateSight",
    // back in GameMain
    "SetCDVolume", "SetWaveVolume", "RunShell"};

const std::vector<std::string> kShutdown = {
    "SaveAndFreePlayerProfile", "Shutdown3D", "DestroyCDPlayer", "UnloadSoundGroup:0",
    "DestroySoundManager", "DestroyPlayerRecords", "FreeStartupTables", "FreeTerrainMeshPools",
    "FreeRenderPools", "FreeRasterTerrainBuffers", "FreeLightPool", "FreeEffectBatches",
    "FreeSoftFont", "FreeDebriefTexts", "FreeAttribs", "DeleteStringTable",
    "FreeCollisionTests", "DestroySight", "RemoveMessageHook", "ShutdownDirectDraw",
    "ShutdownDirectInput", "Shutdown3D", "FreeErrorFileName"};

const std::vector<std::string> kExitCleanup = {
    "Shutdown3D", "RemoveMessageHook", "ShutdownDirectDraw", "ShutdownDirectInput",
    "FreeOrderPool", "PathPlanner::Reset", "Path::ReleaseChunks", "FreePathPools",
    "PurgeNodePools", "FreeClnArchives", "DestroyCDPlayer", "WorldGrid::Clear",
    "MemReleaseArena"};

// Runs a whole life in a game folder with its string files; 0 when every check holds.
int FullLife() {
  const std::string folder = startup_test::MakeChildFolder("life");
  if (folder.empty() || !startup_test::WriteStringFiles(folder) || chdir(folder.c_str()) != 0) {
    return 2;
  }
  char arg0[] = "velt1";
  char arg1[] = "-dontshowintro";
  char* argv[] = {arg0, arg1, nullptr};
  // The front end runs until it is asked to end: the quit waits in the queue for its loop.
  os::PostQuitMessage(0);
  if (GameMain(nullptr, 2, argv) != 1) return 3;

  std::vector<std::string> want = kStartup;
  want.insert(want.end(), kShutdown.begin(), kShutdown.end());
  if (!SameSteps(StartupSteps(), want)) return 4;

  // Everything the shutdown freed is forgotten.
  for (Player* player : gPlayerArray)
    if (player) return 5;
  if (gStringTable || os::MessageHookInstalled()) return 6;
  if (std::string(GetErrorFileName()) != "settings\\ERRORFILE.TXT") return 7;
  if (gShowIntro != 0) return 8;
  // The start installed the HUD's answer to a mode change: the soft text clips to the screen.
  // (A 3D row: it changes no display mode, which is closed by now.)
  SetSoftTextClip(1, 2, 3, 4);
  SetResolutionMode(3);
  gResolutionMode = 1;
  if (SoftText().clipRight != 800 || SoftText().clipBottom != 600) return 11;

  // The exit clean-up after a full shutdown: every step finds its part closed already.
  ClearStartupSteps();
  ExitCleanup();
  if (!SameSteps(StartupSteps(), kExitCleanup)) return 9;

  // With a level's 3D display still open the device is released first.
  ClearStartupSteps();
  g3DDisplayOpen = 1;
  ExitCleanup();
  std::vector<std::string> withDevice = {"Release3DDevice"};
  withDevice.insert(withDevice.end(), kExitCleanup.begin(), kExitCleanup.end());
  if (!SameSteps(StartupSteps(), withDevice) || g3DDisplayOpen != 0) return 10;

  std::fputs("LIFE OK\n", stderr);
  return 0;  // the process exit runs the clean-up a third time
}

}  // namespace

TEST(StartupOrder, FullLifeFollowsTheOrderAndTheExitCleanupToleratesAClosedProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(FullLife()), ::testing::ExitedWithCode(0), "LIFE OK");
  startup_test::RemoveChildFolder("life");
}

TEST(StartupOrder, MissingStringFilesEndWithAClearMessageAndStatusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto life = [] {
    const std::string folder = startup_test::MakeChildFolder("nodata");
    if (folder.empty() || chdir(folder.c_str()) != 0) std::exit(2);
    char arg0[] = "velt1";
    char* argv[] = {arg0, nullptr};
    GameMain(nullptr, 1, argv);
    std::exit(0);
  };
  EXPECT_EXIT(life(), ::testing::ExitedWithCode(1),
              "game data is missing: \"fonts.strcamp.txt\" not found");
  startup_test::RemoveChildFolder("nodata");
}

TEST(StartupOrder, NoMouseShowsTheBoxAndExitsWithTheMouseCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto life = [] {
    const std::string folder = startup_test::MakeChildFolder("nomouse");
    if (folder.empty() || !startup_test::WriteStringFiles(folder) || chdir(folder.c_str()) != 0) std::exit(2);
    os::SetMousePresentOverride(0);
    char arg0[] = "velt1";
    char* argv[] = {arg0, nullptr};
    GameMain(nullptr, 1, argv);
    std::exit(0);
  };
  // 0xF000000D keeps its low byte.
  EXPECT_EXIT(life(), ::testing::ExitedWithCode(0x0D),
              "Mordwick - No mouse detected: A mouse is required to run Mordwick\\.  The mouse "
              "can be installed in the control panel under Add New Hardware\\.(.|\n)*code -268435443");
  startup_test::RemoveChildFolder("nomouse");
}

// When the game folder itself is gone, the first folder cannot be made: one box, then the
// remaining folders and the mouse check are skipped and start-up goes on with the command
// line (here until it finds no data).
void CheckOneFolderBox(int, const char*) {
  const auto& boxes = os::RecordedMessageBoxes();
  const auto& steps = StartupSteps();
  bool ok = boxes.size() == 1 && boxes[0].caption == "settings" &&
            boxes[0].text == "couldn't create directory" && boxes[0].owner == nullptr;
  for (const std::string& step : steps)
    if (step == "MakeDir:settings\\saves" || step == "MousePresent") ok = false;
  ok = ok && std::find(steps.begin(), steps.end(), "ParseCommandLine") != steps.end();
  std::fputs(ok ? "ONE BOX\n" : "WRONG BOXES\n", stderr);
  std::exit(ok ? 0 : 3);
}

TEST(StartupOrder, AMissingGameFolderShowsOneBoxAndSkipsTheMouseCheck) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto life = [] {
    const std::string folder = startup_test::MakeChildFolder("gone");
    if (folder.empty() || chdir(folder.c_str()) != 0 || rmdir(folder.c_str()) != 0) std::exit(2);
    os::SetMousePresentOverride(0);  // would end with 13 if the check ran
    os::SetFatalHandler(CheckOneFolderBox);
    char arg0[] = "velt1";
    char* argv[] = {arg0, nullptr};
    GameMain(nullptr, 1, argv);
    std::exit(4);
  };
  EXPECT_EXIT(life(), ::testing::ExitedWithCode(0),
              "settings: couldn't create directory\n(.|\n)*ONE BOX");
}

TEST(StartupOrder, ExitStatusNeverReadsAFailedStartAsSuccess) {
  EXPECT_EQ(ExitStatusOf(1), 0);
  EXPECT_EQ(ExitStatusOf(0), 1);
}
