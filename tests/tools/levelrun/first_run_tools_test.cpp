// levelrun as a user would run it: a save name it could not load back is refused at once, a
// save whose level name is damaged is refused as damaged (and kept), and a headless run says
// nothing on stderr even with no display and no audio driver set.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/first_run_fixture.h"

namespace {

using first_run::Outcome;

std::string TempSave(const char* tag) {
  return "/tmp/sarnhold_firstrun_" + std::to_string(getpid()) + "_" + tag + ".sfl";
}

TEST(FirstRunLevelRun, ACampaignSaveNameIsRefusedAtSaveTime) {
  const std::string name = "/tmp/sarnhold_firstrun_" + std::to_string(getpid()) + ".SAV";
  const Outcome out = first_run::Run(LEVELRUN_EXE, {"--ticks", "5", "--save", name});
  ASSERT_FALSE(out.signalled) << out.err;
  EXPECT_EQ(out.status, 2);
  EXPECT_NE(out.err.find("campaign save"), std::string::npos) << out.err;
  struct stat st {};
  EXPECT_NE(stat(name.c_str(), &st), 0) << "nothing is written";
}

TEST(FirstRunLevelRun, ADamagedLevelNameInASaveIsRefusedAsDamagedAndTheSaveKept) {
  const std::string save = TempSave("levelname");
  ASSERT_TRUE(first_run::Run(LEVELRUN_EXE, {"--ticks", "5", "--save", save}).Exited(0));
  // The level name follows the folder name ("grids"): its first letter made another.
  FILE* f = std::fopen(save.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  char head[64] = {};
  const size_t got = std::fread(head, 1, sizeof head, f);
  const std::string bytes(head, got);
  const size_t at = bytes.find("demo.lfl");
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(std::fseek(f, long(at), SEEK_SET), 0);
  std::fputc('x', f);
  std::fclose(f);
  struct stat before {};
  ASSERT_EQ(stat(save.c_str(), &before), 0);

  const Outcome out = first_run::Run(LEVELRUN_EXE, {"--ticks", "5", "--load", save});
  ASSERT_FALSE(out.signalled) << out.err;
  EXPECT_EQ(out.status, 1);
  EXPECT_NE(out.err.find("The saved game is damaged."), std::string::npos) << out.err;
  EXPECT_EQ(out.err.find("Could not open lfl file"), std::string::npos) << out.err;
  struct stat after {};
  EXPECT_EQ(stat(save.c_str(), &after), 0);
  EXPECT_EQ(after.st_size, before.st_size);
  std::remove(save.c_str());
}

TEST(FirstRunLevelRun, AMissingLevelEndsWithItsMessageNeverBySignal) {
  std::vector<first_run::Child> children;
  for (int i = 0; i < 16; ++i) children.push_back(first_run::Start(LEVELRUN_EXE, {"--level", "nope.lfl", "--ticks", "5"}));
  for (const first_run::Child& child : children) {
    const Outcome out = first_run::Wait(child);
    ASSERT_FALSE(out.signalled) << "ended by signal " << out.signal << "\n"
                                << out.err;
    EXPECT_EQ(out.status, 1) << out.err;
    EXPECT_NE(out.err.find("Could not open lfl file grids\\nope.lfl"), std::string::npos) << out.err;
  }
}

TEST(FirstRunLevelRun, AHeadlessRunPrintsNothingButItsOwnLines) {
  first_run::RunOptions options;
  options.headless = false;
  options.env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "XDG_RUNTIME_DIR"};
  const Outcome out = first_run::Run(LEVELRUN_EXE, {"--ticks", "5"}, options);
  ASSERT_FALSE(out.signalled) << out.err;
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.err, "");
}

// A level after a level in one process: everything the first level's effects loaded went with
// it, so the second starts as the first did (same states, no settings read as duplicates).
TEST(FirstRunLevelRun, TwoLevelsInOneProcessPlayAlike) {
  first_run::RunOptions options;
  options.env = {"SARNHOLD_DEBUG=1"};
  const Outcome out = first_run::Run(LEVELRUN_EXE, {"--ticks", "300", "--repeat", "2"}, options);
  ASSERT_FALSE(out.signalled) << out.err.substr(out.err.size() > 4000 ? out.err.size() - 4000 : 0);
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.err.find("Duplicate"), std::string::npos);
  const std::string pass = out.out.substr(0, out.out.size() / 2);
  EXPECT_EQ(out.out, pass + pass) << out.out;
  EXPECT_NE(pass.find("end tick 300"), std::string::npos) << out.out;
}

}  // namespace
