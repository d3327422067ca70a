// `datakit list` on what is not an archive: a message on stderr, nothing on stdout, a failure
// status.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "game/first_run_fixture.h"

namespace {

// Runs the list command as a child process, once per case, and checks how it ended and what it
// wrote to stderr. The contents of a case decide which path is tried; only a case with text writes
// a file, and the test removes it again.
struct NotAnArchive {
  const char* name;
  const char* contents;  // null: the path is a folder; "": the path does not exist
  const char* message;
};
// GoogleTest picks this up to show a case by its name in messages.
void PrintTo(const NotAnArchive& c, std::ostream* os) { *os << c.name; }

class FirstRunDatakitList : public ::testing::TestWithParam<NotAnArchive> {};

TEST_P(FirstRunDatakitList, SaysWhatIsWrongAndFails) {
  const NotAnArchive& c = GetParam();
  std::string path = "/tmp";
  if (c.contents && c.contents[0]) {
    // The process id keeps test runs side by side from sharing a file.
    path = "/tmp/sarnhold_firstrun_" + std::to_string(getpid()) + ".cln";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(c.contents, f);
    std::fclose(f);
  } else if (c.contents) {
    path = "/tmp/sarnhold_firstrun_none/xgame.cln";
  }
  first_run::RunOptions options;
  options.folder = "/tmp";
  const first_run::Child child = first_run::Start(DATAKIT_EXE, {"list", path}, options);
  const first_run::Outcome out = first_run::Wait(child);
  // Removed before the checks, since a failed ASSERT returns at once and would leave the file
  // behind.
  if (c.contents && c.contents[0]) std::remove(path.c_str());
  ASSERT_FALSE(out.signalled) << out.err;
  EXPECT_EQ(out.status, 1);
  EXPECT_NE(out.err.find(c.message), std::string::npos) << out.err;
}

INSTANTIATE_TEST_SUITE_P(FirstRunCases, FirstRunDatakitList,
                         ::testing::Values(NotAnArchive{"Missing", "", "cannot open"},
                                           NotAnArchive{"Folder", nullptr, "not a regular file"},
                                           NotAnArchive{"Text", "hello, world\n", "is not an archive"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
