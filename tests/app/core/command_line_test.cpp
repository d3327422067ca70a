/*
 * Runs ParseCommandLine over a table of argument lists and compares what it leaves behind: the
 * option globals, the error-file name, the recorded startup steps and the debug text. A table row
 * pairs its arguments with an Expect whose defaults equal the reset state, so it states just what
 * its arguments change. The globals outlive a parse, so they are reset before the next one;
 * otherwise one row's options would show up in the following row. Two further tests cover what the
 * table cannot express: a net option with no text, and a level name so long that the parser ends
 * the process.
 */
#include "app/core/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/core/app_globals.h"
#include "app/core/startup_log.h"
#include "platform/os/debug.h"

namespace {

// These values must agree with the member defaults of Expect, or rows that leave an option alone
// fail. The null name brings back the default error file, and the step list is emptied because net
// calls are later looked up in it.
void ResetCommandLineGlobals() {
  gLevelFileName[0] = '\0';
  gAllAttribsFlag = 0;
  gIForceFlag = 0;
  gComPort = 0;
  gShowIntro = 1;
  gTestScriptFlag = 0;
  gNoArenaFlag = 1;
  gUseTilePacks = 1;
  gWriteTilePacks = 0;
  SetErrorFileName(nullptr);
  ClearStartupSteps();
}

// The flags that start at 1 are those an option switches off, so a missed option shows as a 1 that
// stayed.
struct Expect {
  std::string level;
  int allAttribs = 0;
  int iforce = 0;
  int comPort = 0;
  int showIntro = 1;
  int testScript = 0;
  int noArena = 1;
  int usePacks = 1;
  int writePacks = 0;
  std::string errorFile = "settings\\ERRORFILE.TXT";
  std::string netText;  // the text handed to the net option, "" = no call
  std::string unknown;  // a diagnostic that must appear
};

struct Case {
  const char* name;
  std::vector<std::string> args;  // without the program name
  Expect want;
};

Expect Level(const std::string& level) {
  Expect e;
  e.level = level;
  return e;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"level alone", {"level1.lfl"}, Level("level1.lfl")});
  {
    // The second name overwrites the first. The suffix matches in capitals too, and the name keeps
    // its case.
    Expect e = Level("b.LFL");
    e.allAttribs = 1;
    cases.push_back({"last level wins, options between", {"a.lfl", "-allattribs", "b.LFL"}, e});
  }
  cases.push_back({"suffix alone is a level", {".lfl"}, Level(".lfl")});
  {
    Expect e;
    // Three characters cannot hold the four of ".lfl", so the argument falls through to the
    // diagnostic.
    e.unknown = "unknown command: \"lfl\"\n";
    cases.push_back({"too short for the suffix", {"lfl"}, e});
  }
  cases.push_back({"63 characters fit", {std::string(59, 'y') + ".lfl"}, Level(std::string(59, 'y') + ".lfl")});
  {
    Expect e;
    // The name ends in .lfl on purpose: if the option did not consume it, it would also become the
    // level, which is expected to stay empty.
    e.errorFile = "errors.lfl";
    cases.push_back({"error file consumes the next argument", {"-errorfile", "errors.lfl"}, e});
  }
  cases.push_back({"error file as last argument consumes nothing", {"-errorfile"}, Expect{}});
  {
    Expect e;
    e.iforce = 1;
    e.allAttribs = 1;
    cases.push_back({"names compare without case", {"-IForce", "-ALLATTRIBS"}, e});
  }
  {
    Expect e;
    // Both options write the same global, so the later one wins: 1, then 2.
    e.comPort = 2;
    cases.push_back({"com ports", {"-com1", "-COM2"}, e});
  }
  {
    Expect e;
    e.netText = "3";
    cases.push_back({"net passes the rest", {"-net3"}, e});
  }
  {
    Expect e;
    // The option name matches without case, but the rest is handed on with its case kept.
    e.netText = "Modem";
    cases.push_back({"net in any case", {"-NETModem"}, e});
  }
  {
    Expect e;
    // One option changes two flags: writing goes on and use of the packs goes off.
    e.usePacks = 0;
    e.writePacks = 1;
    cases.push_back({"generate binary writes the tile packs", {"-generatebinary"}, e});
  }
  {
    Expect e;
    e.usePacks = 0;
    cases.push_back({"dont use binary in any case", {"-DontUseBinary"}, e});
  }
  {
    Expect e;
    e.showIntro = 0;
    cases.push_back({"intro off", {"-DontShowIntro"}, e});
  }
  {
    Expect e;
    e.testScript = 1;
    cases.push_back({"test script as a substring", {"x-testscripty"}, e});
  }
  {
    Expect e;
    e.unknown = "unknown command: \"-TESTSCRIPT\"\n";
    cases.push_back({"test script substring counts case", {"-TESTSCRIPT"}, e});
  }
  {
    Expect e;
    e.noArena = 0;
    cases.push_back({"ram lock inside other characters", {"--useramlock--"}, e});
  }
  {
    Expect e;
    e.unknown = "unknown command: \"-USERAMLOCK\"\n";
    cases.push_back({"ram lock in capitals is unknown", {"-USERAMLOCK"}, e});
  }
  {
    Expect e;
    e.unknown = "unknown command: \"-bogus\"\n";
    cases.push_back({"anything else", {"-bogus"}, e});
  }
  return cases;
}

}  // namespace

TEST(CommandLine, TableOfCases) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    ResetCommandLineGlobals();
    // The strings must all be in place before their addresses are taken, because a growing vector
    // may move them and leave argv dangling. The count passed on leaves out the closing null, as
    // for main.
    std::vector<std::string> storage = {"velt1"};
    storage.insert(storage.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::string debug;
    os::SetDebugCapture(&debug);
    ParseCommandLine(static_cast<int>(storage.size()), argv.data());
    // The capture points at a local string, so it is taken off before that string goes out of
    // scope.
    os::SetDebugCapture(nullptr);

    EXPECT_EQ(gLevelFileName, c.want.level);
    EXPECT_EQ(gAllAttribsFlag, c.want.allAttribs);
    EXPECT_EQ(gIForceFlag, c.want.iforce);
    EXPECT_EQ(gComPort, c.want.comPort);
    EXPECT_EQ(gShowIntro, c.want.showIntro);
    EXPECT_EQ(gTestScriptFlag, c.want.testScript);
    EXPECT_EQ(gNoArenaFlag, c.want.noArena);
    EXPECT_EQ(gUseTilePacks, c.want.usePacks);
    EXPECT_EQ(gWriteTilePacks, c.want.writePacks);
    EXPECT_EQ(GetErrorFileName(), c.want.errorFile);
    std::vector<std::string> netCalls;
    // The rfind at position 0 is a starts-with test, so other startup steps are ignored.
    for (const std::string& step : StartupSteps())
      if (step.rfind("ParseNetOption", 0) == 0) netCalls.push_back(step);
    // An empty text stands for no call here, which is why a call with an empty text needs its own
    // test below.
    if (c.want.netText.empty()) {
      EXPECT_TRUE(netCalls.empty());
    } else {
      EXPECT_EQ(netCalls, std::vector<std::string>{"ParseNetOption:" + c.want.netText});
    }
    if (c.want.unknown.empty()) {
      EXPECT_EQ(debug.find("unknown command"), std::string::npos) << debug;
    } else {
      EXPECT_NE(debug.find(c.want.unknown), std::string::npos) << debug;
    }
  }
}

TEST(CommandLine, BareNetPassesAnEmptyText) {
  ResetCommandLineGlobals();
  char arg0[] = "velt1";
  char arg1[] = "-net";
  char* argv[] = {arg0, arg1, nullptr};
  ParseCommandLine(2, argv);
  ASSERT_EQ(StartupSteps().size(), 1u);
  EXPECT_EQ(StartupSteps()[0], "ParseNetOption:");
}

// A level name longer than the buffer is refused with a message, not cut into another name.
TEST(CommandLineDeathTest, ALevelNameLongerThan63CharactersIsRefused) {
  // This style runs the test binary afresh for the child process instead of continuing in a plain
  // fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ResetCommandLineGlobals();
  char arg0[] = "velt1";
  std::string name = std::string(60, 'x') + ".lfl";  // 64 characters
  char* argv[] = {arg0, name.data(), nullptr};
  EXPECT_EXIT(ParseCommandLine(2, argv), ::testing::ExitedWithCode(1), "longer than 63 characters");
}
