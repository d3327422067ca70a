// A folder where a data file is expected is refused by every reading open, in binary and in
// text mode, so that no reader takes a folder's size for a file's.

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>

#include "platform/fs/fs.h"
#include "platform/fs/temp_folder.h"

namespace {

struct OpenCase {
  const char* path;
  const char* mode;
};
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.path << " " << c.mode; }

class FirstRunFsOpen : public ::testing::TestWithParam<OpenCase> {};

TEST_P(FirstRunFsOpen, AFolderIsNotOpenedForReading) {
  fs::TempFolder dir;
  ASSERT_TRUE(dir.WriteFile("data/pockmark.bmp/inside", "x"));
  errno = 0;
  FILE* f = fs::Open(GetParam().path, GetParam().mode);
  EXPECT_EQ(f, nullptr);
  if (f) std::fclose(f);
  EXPECT_EQ(errno, EISDIR);
}

INSTANTIATE_TEST_SUITE_P(FirstRunModes, FirstRunFsOpen,
                         ::testing::Values(OpenCase{"data\\pockmark.bmp", "rb"}, OpenCase{"DATA\\POCKMARK.BMP", "r"},
                                           OpenCase{"data\\pockmark.bmp", "rt"}, OpenCase{".", "rb"},
                                           OpenCase{"data", "r+b"}));

TEST(FirstRunFs, RegularFilesStillOpenAndWritesAreUnchanged) {
  fs::TempFolder dir;
  ASSERT_TRUE(dir.WriteFile("grids/demo.lfl", "level\r\n"));
  FILE* f = fs::Open("grids\\demo.lfl", "r");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  FILE* w = fs::Open("grids\\new.txt", "wb");
  ASSERT_NE(w, nullptr);
  std::fclose(w);
  EXPECT_TRUE(fs::IsRegularFile(dir.Path() + "/grids/new.txt"));
  EXPECT_FALSE(fs::IsRegularFile(dir.Path() + "/grids"));
}

}  // namespace
