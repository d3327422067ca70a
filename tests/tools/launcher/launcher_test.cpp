// The launcher as a child process in a folder of its own, with stand-in builds and wizard
// that record how they were started.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/os/build_info.h"
#include "tools/launcher/launcher.h"

namespace {

namespace stdfs = std::filesystem;

std::string ReadText(const stdfs::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LauncherFolder {
 public:
  LauncherFolder() {
    char pattern[] = "/tmp/sarnhold_launcher_XXXXXX";
    if (::mkdtemp(pattern)) dir_ = pattern;
    stdfs::create_directories(dir_ / "exes");
    stdfs::copy_file(DRAVOK_EXE, dir_ / "dravok");
  }
  ~LauncherFolder() {
    std::error_code ec;
    stdfs::remove_all(dir_, ec);
  }
  // A stand-in program that writes its arguments, one a line, to NAME.args and ends with `status`.
  // The wizard runs on after the launcher has ended: see WaitForArgs.
  void StandIn(const std::string& name, int status) const {
    const stdfs::path p = dir_ / name;
    // Written aside and moved into place, so that a reader sees the list whole or not at all.
    const std::string args = (dir_ / (name + ".args")).string();
    std::ofstream(p) << "#!/bin/sh\nfor a in \"$0\" \"$@\"; do echo \"$a\"; done > \"" << args << ".part\"\nmv \"" << args
                     << ".part\" \"" << args << "\"\nexit " << status << "\n";
    stdfs::permissions(p, stdfs::perms::owner_all);
  }
  void Info(const std::string& code, int32_t version = 1) const {
    os::BuildInfo info;
    info.version = version;
    info.code = code;
    ASSERT_TRUE(os::WriteInfoFileBytes((dir_ / "DravokInfo.cfg").string(), os::EncodeInfoFile(info, false)));
  }
  // Runs dravok with its arguments; answers its exit status and puts its output in *out.
  int Run(const std::vector<std::string>& args, std::string* out) const {
    std::string cmd = "cd '" + dir_.string() + "' && ./dravok";
    for (const std::string& a : args) cmd += " '" + a + "'";
    cmd += " > out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    *out = ReadText(dir_ / "out.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::vector<std::string> Args(const std::string& program) const {
    std::vector<std::string> lines;
    std::ifstream in(dir_ / (program + ".args"));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // The arguments of a program that the launcher left running, once it has written them (at
  // most 20 s); empty when it never does.
  std::vector<std::string> WaitForArgs(const std::string& program) const {
    for (int i = 0; i < 2000 && !stdfs::exists(dir_ / (program + ".args")); ++i) ::usleep(10000);
    return Args(program);
  }
  const stdfs::path& Dir() const { return dir_; }

 private:
  stdfs::path dir_;
};

TEST(BuildSelectLauncher, WithoutAFileTheWizardIsStartedAndNothingElse) {
  LauncherFolder f;
  f.StandIn("kelvane", 0);
  f.StandIn("exes/velt1", 0);
  std::string out;
  EXPECT_EQ(f.Run({"-x"}, &out), 0);
  EXPECT_EQ(out, "KELVANE:  File DravokInfo.cfg not found.\nRun:  kelvane.exe\n");
  EXPECT_EQ(f.WaitForArgs("kelvane"), (std::vector<std::string>{"kelvane"}));
  EXPECT_TRUE(f.Args("exes/velt1").empty());
}

TEST(BuildSelectLauncher, TheRecordedBuildGetsTheArgumentsAndItsStatusIsNotPassedOn) {
  LauncherFolder f;
  f.StandIn("exes/velt1", 42);
  f.Info("EXE0102 ");
  std::string out;
  EXPECT_EQ(f.Run({"-dontshowintro", "-useramlock"}, &out), 0);
  EXPECT_EQ(out, "Run:  exes/velt1\n");
  EXPECT_EQ(f.Args("exes/velt1"), (std::vector<std::string>{"exes/velt1", "-dontshowintro", "-useramlock"}));
}

TEST(BuildSelectLauncher, OnlyEighteenArgumentsReachTheBuild) {
  LauncherFolder f;
  f.StandIn("exes/velt3", 0);
  f.Info("EXE0100 ");
  std::vector<std::string> args;
  for (int i = 1; i <= 25; ++i) args.push_back("a" + std::to_string(i));
  std::string out;
  EXPECT_EQ(f.Run(args, &out), 0);
  const std::vector<std::string> got = f.Args("exes/velt3");
  ASSERT_EQ(got.size(), 19u);
  EXPECT_EQ(got.back(), "a18");
}

struct InvalidCase {
  const char* what;
  std::string code;
  int32_t version;
  const char* message;
};

class BuildSelectLauncherInvalid : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(BuildSelectLauncherInvalid, AnInvalidChoiceStartsTheWizard) {
  const InvalidCase& c = GetParam();
  LauncherFolder f;
  f.StandIn("kelvane", 0);
  f.Info(c.code, c.version);
  std::string out;
  EXPECT_EQ(f.Run({}, &out), 0);
  EXPECT_EQ(out, std::string(c.message) + "Run:  kelvane.exe\n") << c.what;
  EXPECT_EQ(f.WaitForArgs("kelvane").size(), 1u) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    BuildSelectLauncherInvalidTable, BuildSelectLauncherInvalid,
    ::testing::Values(InvalidCase{"version 2", "EXE0102 ", 2,
                                  "ParseVimboInfo:  Version mismatch.  Please run Kelvane.\nExpected Version 1, got 2\n"},
                      InvalidCase{"CI 2", "EXE0200 ", 1, ""}, InvalidCase{"VI 3", "EXE0103 ", 1, ""},
                      InvalidCase{"no parse", "velt1.ex", 1, ""}));

// The wizard is started in the launcher's stead, and what it returns is not the launcher's status.
TEST(BuildSelectLauncher, TheWizardsStatusIsNotPassedOn) {
  LauncherFolder f;
  f.StandIn("kelvane", 1);
  std::string out;
  EXPECT_EQ(f.Run({}, &out), 0);
  EXPECT_EQ(out, "KELVANE:  File DravokInfo.cfg not found.\nRun:  kelvane.exe\n");
  EXPECT_EQ(f.WaitForArgs("kelvane"), (std::vector<std::string>{"kelvane"}));
}

TEST(BuildSelectLauncher, AMissingBuildIsReportedWithStatusZero) {
  LauncherFolder f;
  f.StandIn("kelvane", 0);
  f.Info("EXE0001 ");
  std::string out;
  EXPECT_EQ(f.Run({}, &out), 0);
  EXPECT_EQ(out, "Run:  exes/velt5\n\nERROR:  Executable not found or defined.");
  EXPECT_TRUE(f.Args("kelvane").empty());
}

TEST(BuildSelectLauncher, AMissingWizardIsReportedWithStatusZero) {
  LauncherFolder f;
  std::string out;
  EXPECT_EQ(f.Run({}, &out), 0);
  EXPECT_EQ(out, "KELVANE:  File DravokInfo.cfg not found.\nRun:  kelvane.exe\n\nERROR:  Executable not found or defined.");
}

// The same decisions in-process, with a recorder in place of the process calls.
class Recorder : public launcher::ProcessOps {
 public:
  bool StartAndWait(const std::string& path, const std::vector<std::string>& args) override {
    started.push_back(path);
    last = args;
    return true;
  }
  void Replace(const std::string& path, const std::vector<std::string>& args) override {
    replaced.push_back(path);
    last = args;
  }
  bool HandOver(const std::string& path, const std::vector<std::string>& args) override {
    replaced.push_back(path);
    last = args;
    return false;  // as if the program were missing
  }
  std::vector<std::string> started, replaced, last;
};

TEST(BuildSelectLauncher, ADamagedFileCountsAsAWrongVersion) {
  LauncherFolder f;
  std::ofstream(f.Dir() / "DravokInfo.cfg", std::ios::binary).write("\x01\0\0\0\x50\0\0\0EXE0102 ", 16);
  Recorder r;
  char name[] = "dravok";
  char* argv[] = {name, nullptr};
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(launcher::RunBuild(1, argv, r, (f.Dir() / "DravokInfo.cfg").string()), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "ParseVimboInfo:  Version mismatch.  Please run Kelvane.\nRun:  kelvane.exe\n\nERROR:  Executable not found or defined.");
  EXPECT_TRUE(r.started.empty());
  EXPECT_EQ(r.replaced, (std::vector<std::string>{"kelvane"}));
}

}  // namespace
