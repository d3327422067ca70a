// The built game, started headless in an empty folder: having no data to go on with, it ends
// with a message and a failure status, never a signal, and makes no settings folders there.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "startup_fixture.h"

namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TEST(StartupVelt1, EmptyFolderGetsAClearFailureAndNoSettingsFolders) {
  const std::string exe = std::string(SARNHOLD_GAME_DIR) + "/exes/velt1";
  ASSERT_EQ(access(exe.c_str(), X_OK), 0) << "not built: " << exe;
  const std::string folder = startup_test::MakeTempFolder();
  ASSERT_FALSE(folder.empty());
  const std::string errPath = folder + "/../" + folder.substr(folder.rfind('/') + 1) + ".err";

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || chdir(folder.c_str()) != 0) _exit(120);
    dup2(err, STDERR_FILENO);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SARNHOLD_DEBUG");
    execl(exe.c_str(), "velt1", "-dontshowintro", static_cast<char*>(nullptr));
    _exit(121);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);

  std::ifstream errFile(errPath);
  std::stringstream err;
  err << errFile.rdbuf();
  std::remove(errPath.c_str());

  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n"
                                 << err.str();
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_LT(WEXITSTATUS(status), 120) << "could not start the game";
  // A folder without the game's data is left as it was.
  EXPECT_FALSE(IsFolder(folder + "/settings"));
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  // Whatever is missing first, the reason is told on stderr.
  EXPECT_NE(err.str().find("sarnhold: "), std::string::npos) << err.str();
}
