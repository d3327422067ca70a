// The attribute dump command on the game folder the kit writes.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

// Runs a command through the shell and collects its stdout, so that the tests can search the dump
// as text. The pipe is read to its end before pclose waits for the command. The result is a wait
// status and not a plain exit code, so the tests compare it with 0 only.
std::string RunCommand(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  *status = pclose(pipe);
  return out;
}

}  // namespace

TEST(AttribDump, ListsTheDemoUnitsAndWeapons) {
  int status = -1;
  std::string dump = RunCommand(std::string(ATTRIBDUMP_EXE) + " " + SARNHOLD_GAME_DIR, &status);
  ASSERT_EQ(status, 0);
  // The space before and the line end after pin the whole name, so DRAVOK_LASER cannot satisfy
  // this search.
  EXPECT_NE(dump.find(" DRAVOK\n"), std::string::npos);
  EXPECT_NE(dump.find("\n  HIT_POINTS 1200\n"), std::string::npos);
  EXPECT_NE(dump.find(" DEFAULT_UNIT\n"), std::string::npos);
  EXPECT_NE(dump.find(" DRAVOK_LASER\n"), std::string::npos);
  EXPECT_NE(dump.find(" STRIKE_MLRS_OUTER_RING_PROJL_SYSTEM\n"), std::string::npos);
}

TEST(AttribDump, RefusesAFolderWithoutAttributes) {
  int status = -1;
  RunCommand(std::string(ATTRIBDUMP_EXE) + " /nonexistent-folder 2>/dev/null", &status);
  EXPECT_NE(status, 0);
}
