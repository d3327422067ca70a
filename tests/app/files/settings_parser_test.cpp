// The settings-file block parser: words, comments, line ends, passes and dispatch, the SET
// command of settings objects, and the value helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/debug.h"
#include "world/attribs.h"
#include "app/files/settings_object.h"
#include "app/files/settings_parser.h"
#include "world/unit_attrib.h"
#include "world/weapon_attrib.h"

namespace {

// A block type whose definition handler records the words of its body (with their
// line-end flags and lines) up to END.
struct ProbeWord {
  std::string word;
  // 1 when the word is the last one on its line, whatever blanks or comment follow it.
  int endsLine;
  int line;
};
// Block handlers are plain function pointers without a context argument, so they report through
// globals. SetUp empties these before each test.
std::vector<ProbeWord> gProbeWords;
std::vector<std::string> gDeclared, gDefined;

void ProbeDeclare(const char* name) { gDeclared.push_back(name); }

void ProbeDefine(const char* name) {
  gDefined.push_back(name);
  char word[kSettingsWordSize];
  while (true) {
    int endsLine = NextSettingsWord(word);
    // An empty word counts as the end only together with SettingsAtEnd. Without this exit a block
    // that lacks its END would keep the loop running.
    if (std::strcmp(word, "END") == 0 || (word[0] == '\0' && SettingsAtEnd())) break;
    gProbeWords.push_back({word, endsLine, SettingsLine()});
  }
}

// Passes a block's body over up to its END.
void SkipBody() {
  char word[kSettingsWordSize];
  // An empty word stops the loop as well, so a text that is cut off before END doesn't hang it.
  do NextSettingsWord(word);
  while (word[0] && std::strcmp(word, "END") != 0);
}

class SettingsParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Handlers are held by name outside the fixture, so registering PROBE again for each test
    // simply puts the same pair in place.
    ASSERT_TRUE(RegisterSettingsBlockType("PROBE", ProbeDeclare, ProbeDefine));
    gProbeWords.clear();
    gDeclared.clear();
    gDefined.clear();
    os::SetDebugCapture(&log);
  }
  // The capture points at this fixture's log, which is destroyed after TearDown; a message written
  // later must not reach it.
  void TearDown() override { os::SetDebugCapture(nullptr); }

  void Read(const std::string& text, int mode = kSettingsBothPasses) {
    // The name given here is only a label: it appears unchanged in the messages, which is why the
    // tests search for test.txt(LOCAL).
    ReadSettingsText(text.data(), text.size(), "test.txt(LOCAL)", mode);
  }
  std::vector<std::string> Words() const {
    std::vector<std::string> words;
    for (const auto& w : gProbeWords) words.push_back(w.word);
    return words;
  }
  int Count(const std::string& needle) const {
    int n = 0;
    // The search resumes one character after each hit, so overlapping matches would count
    // separately; the messages searched for here don't overlap.
    for (std::size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
    return n;
  }

  std::string log;
};

struct WordCase {
  const char* label;
  const char* body;  // between "BEGIN PROBE P\r\n" and "END"
  std::vector<std::string> words;
};

TEST_F(SettingsParserTest, SplitsWordsUpperCasedWithCommentsAtWordStartsOnly) {
  const WordCase cases[] = {
      {"upper case", "tank_a Heavy\r\n", {"TANK_A", "HEAVY"}},
      {"comment at a word start hides the line", "a # b c\r\nd\r\n", {"A", "D"}},
      {"comment right after white space", "a #b\r\nc\r\n", {"A", "C"}},
      {"hash inside a word", "a#b c\r\n", {"A#B", "C"}},
      {"tabs, vertical tabs and form feeds", "a\tb\vc\fd\r\n", {"A", "B", "C", "D"}},
      {"bare line feeds", "a\nb # x\nc\n", {"A", "B", "C"}},
      {"comment line at the start", "# whole line\r\nx\r\n", {"X"}},
  };
  for (const auto& c : cases) {
    gProbeWords.clear();
    // The definition pass is enough, as ProbeDefine is what records words. The list is emptied
    // before each case because it only grows.
    Read(std::string("BEGIN PROBE P\r\n") + c.body + "END\r\n", kSettingsDefinePass);
    EXPECT_EQ(Words(), c.words) << c.label;
  }
}

TEST_F(SettingsParserTest, EveryBlockTypeGoesToItsHandlerInItsPass) {
  // Static, because the handlers below must convert to plain function pointers and so can't
  // capture a local. The clear on the next line covers a repeated run in the same process.
  static std::vector<std::string> sCalls;
  sCalls.clear();
  auto skipBody = [] {
    char word[kSettingsWordSize];
    do NextSettingsWord(word);
    while (word[0] && std::strcmp(word, "END") != 0);
  };
  // Holds the skipping lambda in a static for the same reason: the handlers can call it without
  // capturing anything.
  static void (*sSkip)() = nullptr;
  sSkip = skipBody;
  // The effect types as their owners install them: SHAPE and FLASH are counted in the
  // declaration pass, MULTI and SMOKE only built in the definition pass.
  RegisterSettingsBlockType(
      "SHAPE", [](const char* n) { sCalls.push_back(std::string("count shape ") + n); },
      [](const char* n) {
        sCalls.push_back(std::string("shape ") + n);
        sSkip();
      });
  RegisterSettingsBlockType(
      "FLASH", [](const char* n) { sCalls.push_back(std::string("count flash ") + n); },
      [](const char* n) {
        sCalls.push_back(std::string("flash ") + n);
        sSkip();
      });
  RegisterSettingsBlockType("MULTI", nullptr, [](const char* n) {
    sCalls.push_back(std::string("multi ") + n);
    sSkip();
  });
  RegisterSettingsBlockType("SMOKE", nullptr, [](const char* n) {
    sCalls.push_back(std::string("smoke ") + n);
    sSkip();
  });
  // Starts from empty unit and weapon tables, so that the counts of 1 below come from this text
  // alone.
  FreeAttribs();
  Read(
      "BEGIN SHAPE S\r\nEND\r\nBEGIN FLASH F\r\nEND\r\nBEGIN MULTI M\r\nEND\r\n"
      "BEGIN SMOKE K\r\nEND\r\nBEGIN WEAPON W\r\nEND\r\nBEGIN UNIT U\r\n WEAPON_SYSTEM W\r\nEND\r\n");
  // The two counts come first, although the definitions stand between them in the text: the
  // declaration pass runs over the whole text before anything is defined. A null declaration
  // handler is passed over without a message.
  EXPECT_EQ(sCalls, (std::vector<std::string>{"count shape S", "count flash F", "shape S", "flash F", "multi M",
                                              "smoke K"}));
  ASSERT_EQ(NumWeaponAttribs(), 1);
  ASSERT_EQ(NumUnitAttribs(), 1);
  // The unit's weapon is the very object in the weapon table, not a second one of the same name.
  EXPECT_EQ(UnitAttribAt(0)->Weapon(0), WeaponAttribAt(0));
  EXPECT_TRUE(log.empty()) << log;
  FreeAttribs();
  // Registrations outlive the test, so null handlers are put in place of these lambdas for the
  // tests that follow.
  for (const char* type : {"SHAPE", "FLASH", "MULTI", "SMOKE"}) RegisterSettingsBlockType(type, nullptr, nullptr);
}

TEST_F(SettingsParserTest, BeginUnitNamesReadUpperCase) {
  // The keywords are in lower case too, so this also shows that begin and end are recognised after
  // folding to upper case.
  Read("begin probe tank_a\r\nend\r\n");
  EXPECT_EQ(gDeclared, std::vector<std::string>{"TANK_A"});
  EXPECT_EQ(gDefined, std::vector<std::string>{"TANK_A"});
}

TEST_F(SettingsParserTest, LineEndFlagAndLineNumbersAgreeForCrLfAndLfOnly) {
  const char* crlf = "BEGIN PROBE P\r\na b\r\nc  \r\nd # note\r\ne\r\nEND\r\n";
  const char* lf = "BEGIN PROBE P\na b\nc  \nd # note\ne\nEND\n";
  std::vector<std::vector<ProbeWord>> results;
  for (const char* text : {crlf, lf}) {
    gProbeWords.clear();
    Read(text, kSettingsDefinePass);
    results.push_back(gProbeWords);
  }
  ASSERT_EQ(results[0].size(), 5u);
  ASSERT_EQ(results[1].size(), 5u);
  // A B on line 1, then C, D, E one per line; every last word of a line ends it, even
  // with trailing blanks or a comment after it.
  const int endsLine[] = {0, 1, 1, 1, 1};
  const int lines[] = {1, 1, 2, 3, 4};
  for (int i = 0; i < 5; ++i) {
    for (const auto& words : results) {
      EXPECT_EQ(words[i].endsLine, endsLine[i]) << words[i].word;
      EXPECT_EQ(words[i].line, lines[i]) << words[i].word;
    }
  }
}

TEST_F(SettingsParserTest, LongWordIsCutTo79CharactersWithADiagnostic) {
  std::string longWord(100, 'x');
  Read("BEGIN PROBE P\r\n" + longWord + " next\r\nEND\r\n", kSettingsDefinePass);
  ASSERT_EQ(gProbeWords.size(), 2u);
  // The 21 surplus characters are dropped, not handed out as another word: the next word read is
  // NEXT, and the cut is reported once.
  EXPECT_EQ(gProbeWords[0].word, std::string(79, 'X'));
  EXPECT_EQ(gProbeWords[1].word, "NEXT");
  EXPECT_EQ(Count("word cut to 79 characters"), 1);
  EXPECT_NE(log.find("test.txt(LOCAL), line 1"), std::string::npos);
}

TEST_F(SettingsParserTest, DeclarationPassNamesBlocksWithoutDefiningThem) {
  Read("BEGIN PROBE A\r\nBEGIN PROBE NOT_A_BLOCK\r\nEND\r\nBEGIN PROBE B\r\nEND\r\n", kSettingsDeclarePass);
  // Every BEGIN is declared, bodies included: the pass only looks for BEGIN words.
  EXPECT_EQ(gDeclared, (std::vector<std::string>{"A", "NOT_A_BLOCK", "B"}));
  EXPECT_TRUE(gDefined.empty());
}

TEST_F(SettingsParserTest, DefinitionPassReportsStrayWordsAndUnknownTypesWithFileAndLine) {
  Read("STRAY\r\nBEGIN NOSUCH X\r\nSET A 1\r\nEND\r\nBEGIN PROBE Y\r\nW\r\nEND\r\n", kSettingsDefinePass);
  EXPECT_EQ(Count("Error: Unknown command STRAY in settings file test.txt(LOCAL), line 0"), 1);
  EXPECT_EQ(Count("Unknown block type specifier (NOSUCH) in settings file test.txt(LOCAL), line 1"), 1);
  // The unknown block's body is passed over, not reported word by word.
  EXPECT_EQ(Count("Unknown command"), 1);
  EXPECT_EQ(gDefined, std::vector<std::string>{"Y"});
  EXPECT_EQ(Words(), std::vector<std::string>{"W"});
}

TEST_F(SettingsParserTest, EmptyBlockTypeAtTheEndIsReported) {
  // The text ends right after the last BEGIN, leaving neither a type nor a name to read. The
  // first, complete block shows that the message comes from the cut one alone.
  Read("BEGIN PROBE A\r\nEND\r\nBEGIN", kSettingsBothPasses);
  EXPECT_EQ(Count("Error: Unknown block name in settings file test.txt(LOCAL)"), 2);  // once per pass
}

TEST_F(SettingsParserTest, BothPassesDeclareEverythingBeforeDefiningAnything) {
  std::vector<std::string> order;
  // Gives the handlers access to the local list without a capture. They are unregistered at the
  // end of the test, before the list goes away.
  static std::vector<std::string>* sOrder = nullptr;
  sOrder = &order;
  RegisterSettingsBlockType(
      "ORDERED", [](const char* name) { sOrder->push_back(std::string("declare ") + name); },
      [](const char* name) {
        sOrder->push_back(std::string("define ") + name);
        char word[kSettingsWordSize];
        do NextSettingsWord(word);
        while (word[0] && std::strcmp(word, "END") != 0);
      });
  Read("BEGIN ORDERED A\r\nEND\r\nBEGIN ORDERED B\r\nEND\r\n");
  EXPECT_EQ(order, (std::vector<std::string>{"declare A", "declare B", "define A", "define B"}));
  RegisterSettingsBlockType("ORDERED", nullptr, nullptr);
}

TEST_F(SettingsParserTest, LineRestJoinsWordsWithSingleBlanksAndStopsAtTheLineEnd) {
  static std::string sRest;
  RegisterSettingsBlockType("REST", nullptr, [](const char*) {
    // 24 bytes leave room for 23 characters, which ONE TWO THREE FOUR FIVE fills exactly; SIX is
    // the first word that no longer fits.
    char word[kSettingsWordSize], rest[24];
    NextSettingsWord(word);  // the first word of the value
    std::string first(word);
    // The first word can be longer than rest, so it is cut to 23 characters; the copy below then
    // takes one byte more for the terminator.
    first.resize(std::min<std::size_t>(first.size(), sizeof rest - 1));
    std::memcpy(rest, first.c_str(), first.size() + 1);
    // Appends to what rest already holds. When the first word ended its line, as in the HEAVY
    // case, nothing may be added, or NEXT would be drawn into the value.
    ReadSettingsLineRest(rest, sizeof rest, " ");
    sRest = rest;
    do NextSettingsWord(word);
    while (word[0] && std::strcmp(word, "END") != 0);
  });
  struct Case {
    const char* line;
    const char* rest;
  } cases[] = {
      {"Heavy   battle tank\r\n", "HEAVY BATTLE TANK"},
      {"Heavy battle tank  \r\nNEXT\r\n", "HEAVY BATTLE TANK"},
      {"Heavy tank # note\r\nNEXT\r\n", "HEAVY TANK"},
      {"Heavy\nNEXT\n", "HEAVY"},
      {"one two three four five six seven\r\n", "ONE TWO THREE FOUR FIVE"},  // 24 bytes hold 23 characters
  };
  for (const auto& c : cases) {
    sRest.clear();
    Read(std::string("BEGIN REST R ") + c.line + "END\r\n", kSettingsDefinePass);
    EXPECT_EQ(sRest, c.rest) << c.line;
  }
  // The log gathers messages over all five cases, so exactly one of them was cut.
  EXPECT_EQ(Count("line cut at SIX"), 1);
  EXPECT_EQ(Count("Unknown command"), 0);  // the words that did not fit were passed over
  RegisterSettingsBlockType("REST", nullptr, nullptr);
}

TEST_F(SettingsParserTest, LineRemainingCountsUpToEitherLineEnd) {
  static std::vector<int> sRemaining;
  sRemaining.clear();
  RegisterSettingsBlockType("REMAIN", nullptr, [](const char*) {
    char word[kSettingsWordSize];
    // Has to come before the first word of the body is read, since the count runs from the current
    // position.
    sRemaining.push_back(SettingsLineRemaining());
    do NextSettingsWord(word);
    while (word[0] && std::strcmp(word, "END") != 0);
  });
  Read("BEGIN REMAIN R abc\r\nEND\r\nBEGIN REMAIN S abcd\nEND\n", kSettingsDefinePass);
  // The result is one more than the letters in the value for both blocks, 3 + 1 and 4 + 1, so the
  // CR before the first line feed makes no difference.
  EXPECT_EQ(sRemaining, (std::vector<int>{4, 5}));
  RegisterSettingsBlockType("REMAIN", nullptr, nullptr);
}

// A settings object that records what SET hands it.
class RecordingObject : public SettingsObject {
 public:
  using SettingsObject::SettingsObject;
  // ParseBlock calls this once per complete SET, with the value already resolved to a number. Both
  // are stored in call order, so the lists can be compared with the text line by line.
  void SetVariable(const char* name, float value) override {
    names.push_back(name);
    values.push_back(value);
  }
  std::vector<std::string> names;
  std::vector<float> values;
};

// Upper case is needed here: words arrive folded to upper case and symbols are compared exactly.
// That is how big in a file finds BIG.
const SettingSymbol kSymbols[] = {{"BIG", 40.0f}, {"SMALL", 0.25f}};
RecordingObject* gRecording = nullptr;

TEST_F(SettingsParserTest, SetCommandTakesSymbolsThenNumbersThenReportsUnknownWordsAsZero) {
  RecordingObject object(kSymbols, 2);
  gRecording = &object;
  RegisterSettingsBlockType("SMOKE", nullptr, [](const char*) { gRecording->ParseBlock(); });
  Read(
      "BEGIN SMOKE PUFF\r\n"
      "SET SIZE 2.5\r\n"
      "SET SIZE big\r\n"
      "SET SIZE FOO\r\n"
      "SET SIZE -3e1x\r\n"
      "IGNORED WORDS\r\n"
      "SET SIZE INFINITY\r\n"
      "END\r\n",
      kSettingsDefinePass);
  // Five SET lines give five calls. FOO and INFINITY are neither symbols nor accepted numbers, so
  // they are reported but still delivered as 0. For -3e1x the leading number counts and the x is
  // ignored, giving -30. The line of other words makes no call.
  EXPECT_EQ(object.names, (std::vector<std::string>{"SIZE", "SIZE", "SIZE", "SIZE", "SIZE"}));
  EXPECT_EQ(object.values, (std::vector<float>{2.5f, 40.0f, 0.0f, -30.0f, 0.0f}));
  EXPECT_EQ(Count("Error: Unknown symbol 'FOO' in settings file test.txt(LOCAL), line 3"), 1);
  EXPECT_EQ(Count("Error: Unknown symbol 'INFINITY'"), 1);
  RegisterSettingsBlockType("SMOKE", nullptr, nullptr);
}

TEST_F(SettingsParserTest, SetWithoutArgumentsIsReportedAndTheBlockStillEnds) {
  RecordingObject object;
  gRecording = &object;
  RegisterSettingsBlockType("SMOKE", nullptr, [](const char*) { gRecording->ParseBlock(); });
  // The END after SET SIZE stands on the next line and must not be taken as the value: the
  // argument is missing once the line ends. Both blocks therefore still close, and no word is left
  // over to be reported as unknown.
  Read("BEGIN SMOKE A\r\nSET SIZE\r\nEND\r\nBEGIN SMOKE B\r\nSET\r\nEND\r\n", kSettingsDefinePass);
  EXPECT_TRUE(object.names.empty());
  EXPECT_EQ(Count("Error: missing argument in SET command in settings file test.txt(LOCAL), line 1"), 1);
  EXPECT_EQ(Count("Error: missing argument in SET command in settings file test.txt(LOCAL), line 4"), 1);
  EXPECT_EQ(Count("Unknown command"), 0);
  RegisterSettingsBlockType("SMOKE", nullptr, nullptr);
}

TEST_F(SettingsParserTest, BaseObjectReportsUnknownVariablesAndCutOffBlocks) {
  static SettingsObject* sObject = nullptr;
  SettingsObject object;
  sObject = &object;
  RegisterSettingsBlockType("SMOKE", nullptr, [](const char*) { sObject->ParseBlock(); });
  Read("BEGIN SMOKE A\r\nSET SIZE 1\r\nSET", kSettingsDefinePass);
  EXPECT_EQ(Count("Error: unknown variable in SET command in settings file test.txt(LOCAL), line 1"), 1);
  EXPECT_EQ(Count("Unexpect end of file in the middle of a block in settings file test.txt(LOCAL) line 2"), 1);
  RegisterSettingsBlockType("SMOKE", nullptr, nullptr);
}

TEST_F(SettingsParserTest, SymbolHelpers) {
  float value = -1.0f;
  EXPECT_EQ(FindSettingSymbol("SMALL", kSymbols, 2, &value), 1);
  EXPECT_EQ(value, 0.25f);
  // A failed lookup returns 0. Lower case never matches here, which suffices for file words
  // because the parser has already folded them.
  EXPECT_EQ(FindSettingSymbol("small", kSymbols, 2, &value), 0);  // exact comparison
  EXPECT_EQ(LookupSettingSymbol("BIG", kSymbols, 2), 40.0f);
  EXPECT_EQ(LookupSettingSymbol("NONE", kSymbols, 2), 0.0f);
  EXPECT_EQ(Count("Error: Unknown symbol 'NONE'"), 1);
  // The word is not in the table, so it falls through to the number reader.
  EXPECT_EQ(ParseSettingValue("7.75", kSymbols, 2), 7.75f);
  EXPECT_EQ(ParseSettingValue("1e999", nullptr, 0), 3.40282347e38f);  // clamped, never infinite
  EXPECT_EQ(ParseSettingValue("0X10", nullptr, 0), 0.0f);             // decimal only
}

TEST_F(SettingsParserTest, IntegersTruncateTowardZeroAndTurnRatesScale) {
  struct Case {
    float in;
    // Converting a float outside int's range, or NAN, is undefined in C++, so these cases pin the
    // clamping and the 0. The lowest int is written as -2147483647 - 1 because 2147483648 alone
    // doesn't fit an int.
    int out;
  } cases[] = {{2.9f, 2}, {-2.9f, -2}, {0.5f, 0}, {-0.5f, 0}, {3e9f, 2147483647}, {-3e9f, -2147483647 - 1}, {NAN, 0}};
  for (const auto& c : cases) EXPECT_EQ(SettingsInt(c.in), c.out) << c.in;
  EXPECT_FLOAT_EQ(SettingsTurnRate(1.0f), 65.536f);
  // 0.5 * 65.536 is 32.768, cut to 32; the next line gives -131.072, cut to -131. Rounding to
  // nearest would have made the first 33.
  EXPECT_EQ(SettingsInt(SettingsTurnRate(0.5f)), 32);
  EXPECT_EQ(SettingsInt(SettingsTurnRate(-2.0f)), -131);

  struct IntCase {
    const char* word;
    int value;
  } ints[] = {{"42", 42}, {"-7", -7}, {"+3", 3}, {"12.9", 12}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}, {"X1", 0}};
  // A fraction is cut and an overflow is clamped, as with floats. X1 does not start as a number,
  // so it gives 0 and the one message counted below.
  for (const auto& c : ints) EXPECT_EQ(ParseSettingInt(c.word), c.value) << c.word;
  EXPECT_EQ(Count("Error: Unknown symbol 'X1'"), 1);
}

TEST_F(SettingsParserTest, EmptyAndCommentOnlyTextsDefineNothing) {
  for (const char* text : {"", "   \r\n\r\n", "# only a comment", "#\n#\n"}) {
    Read(text);
    EXPECT_TRUE(gDeclared.empty()) << text;
    EXPECT_TRUE(gDefined.empty()) << text;
  }
  // A text without blocks is not an error, so neither pass leaves a message.
  EXPECT_TRUE(log.empty()) << log;
}

TEST_F(SettingsParserTest, BuiltInTypesComeInOnFirstUseAndGiveWayToALaterHandler) {
  // Handed over as a pointer and a count, so the table is static and stays valid after this test
  // returns.
  static const SettingsBlockType kBuiltIns[] = {{"STOCK", ProbeDeclare, ProbeDefine}};
  SetBuiltInSettingsBlockTypes(kBuiltIns, 1);
  Read("BEGIN STOCK A\r\n x\r\nEND\r\n");
  EXPECT_EQ(gDeclared, std::vector<std::string>{"A"});
  EXPECT_EQ(gDefined, std::vector<std::string>{"A"});
  EXPECT_EQ(Words(), std::vector<std::string>{"X"});

  // A handler installed by name after the first use replaces the built-in one.
  static int sReplaced = 0;
  // The initialiser of a static runs only once per process; the explicit reset keeps the count
  // right when the test is repeated.
  sReplaced = 0;
  RegisterSettingsBlockType("STOCK", nullptr, [](const char*) {
    ++sReplaced;
    SkipBody();
  });
  Read("BEGIN STOCK B\r\nEND\r\n");
  EXPECT_EQ(sReplaced, 1);
  // Still only A: block B went to the new handler and ProbeDefine was not called for it as well.
  EXPECT_EQ(gDefined, std::vector<std::string>{"A"});
  EXPECT_TRUE(log.empty()) << log;

  // The world's table back: its types read as before.
  RegisterSettingsBlockType("STOCK", nullptr, nullptr);
  FreeAttribs();
  Read("BEGIN UNIT U\r\nEND\r\n");
  // Shows that UNIT blocks are handled again after STOCK, so later tests can rely on the unit and
  // weapon types.
  EXPECT_EQ(NumUnitAttribs(), 1);
  FreeAttribs();
}

}  // namespace
