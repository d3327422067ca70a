/*
 * Turns the code in the info file into a program to run. RunBuild asks ParseVimboInfo for the
 * code, looks its path up in the build table and waits for that program through ProcessOps. When
 * the read fails or the code is not valid, it hands over to the wizard instead.
 */
#include "tools/launcher/launcher.h"

#include <cstdio>
#include <vector>

#include "platform/os/build_info.h"
#include "platform/os/build_table.h"

namespace launcher {

namespace {
constexpr const char* kNotFound = "\nERROR:  Executable not found or defined.";
}

bool ParseVimboInfo(const std::string& path, int* ci, int* vi) {
  const os::InfoRead read = os::ReadInfoFile(path, os::InfoDepth::kCode);
  switch (read.status) {
    case os::InfoStatus::kMissing:
      std::printf("KELVANE:  File %s not found.\n", path.c_str());
      return false;
    case os::InfoStatus::kBadVersion:
      std::printf("ParseVimboInfo:  Version mismatch.  Please run Kelvane.\nExpected Version %d, got %d\n",
                  os::kInfoFileVersion, read.versionRead);
      return false;
    case os::InfoStatus::kOk:
      *ci = read.ci;
      *vi = read.vi;
      return true;
    default:  // a length past the end: a damaged file, judged as a wrong version
      std::printf("ParseVimboInfo:  Version mismatch.  Please run Kelvane.\n");
      return false;
  }
}

int RunBuild(int argc, char** argv, ProcessOps& ops, const std::string& infoPath) {
  int ci = -1, vi = -1;
  const bool read = ParseVimboInfo(infoPath, &ci, &vi);
  // A read can succeed with a code of -1, so ValidBuild has to pass before BuildIndex picks a
  // table entry.
  if (read && os::ValidBuild(ci, vi)) {
    const std::string path = os::ProgramPathForCall(os::kBuilds[os::BuildIndex(ci, vi)].path);
    std::printf("Run:  %s\n", path.c_str());
    std::vector<std::string> args{path};
    // The build's path takes the place of argv[0]. With argc 25, argv[1] to argv[18] go through
    // and the last six are dropped.
    for (int i = 1; i < argc && i <= kMaxPassedArguments; ++i) args.push_back(argv[i]);
    if (!ops.StartAndWait(path, args)) std::printf("%s", kNotFound);
    std::fflush(stdout);
    return 0;
  }
  const std::string wizard = os::ProgramPathForCall(os::kWizardProgram);
  std::printf("Run:  %s\n", os::kWizardProgram);
  // The wizard runs on by itself; the launcher ends at once with its own status.
  if (!ops.HandOver(wizard, {wizard})) std::printf("%s", kNotFound);
  std::fflush(stdout);
  return 0;
}

}  // namespace launcher
