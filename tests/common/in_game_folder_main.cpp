// in_game_folder COMMAND [ARG...]
//
// Runs the command in a game folder of its own (the built game folder's entries linked in, its
// own empty settings folder), removed afterwards; the command's exit status, 125 when the
// folder cannot be made, 126 when the command cannot be started, 128 + N after signal N.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "common/game_folder.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: in_game_folder COMMAND [ARG...]\n");
    return 2;
  }
  test_game::GameFolder folder("script");
  if (!folder.Made()) {
    std::fprintf(stderr, "in_game_folder: %s\n", folder.Why().c_str());
    return 125;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.Dir().c_str()) != 0) _exit(126);
    execvp(argv[1], argv + 1);
    std::perror("in_game_folder");
    _exit(126);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return 126;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
