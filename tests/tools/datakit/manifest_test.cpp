/*
 * Checks how manifest text decides where a source file goes in the game folder. ParseManifest
 * turns the text into an ordered list of rules, RuleFor picks the rule for a source path, and
 * GamePath joins that rule, one of its destinations and the path into a name with backslashes.
 * Pattern matching and line end conversion are also tested by themselves, without a manifest. Bad
 * text has to fail with an error that gives the line.
 */
#include "tools/datakit/manifest.h"

#include <gtest/gtest.h>

namespace {

using datakit::LineEnds;

TEST(DatakitManifest, PathPatterns) {
  struct Case {
    const char* pattern;
    const char* path;
    bool match;
  } cases[] = {
      {"fonts/str*.txt", "fonts/strcamp.txt", true},
      {"fonts/str*.txt", "fonts/sub/strx.txt", false},
      {"attribs/**", "attribs/Unit.txt", true},
      {"attribs/**", "attribs/deep/more/x.txt", true},
      {"attribs/**", "attribsx/Unit.txt", false},
      {"**/*.lfl", "grids/a.lfl", true},
      {"**/*.lfl", "a.lfl", true},
      {"grids/?.lfl", "grids/a.lfl", true},
      {"grids/?.lfl", "grids/ab.lfl", false},
      {"README.md", "README.md", true},
      {"README.md", "sub/README.md", false},
      {"*", "a/b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(datakit::MatchPath(c.pattern, c.path), c.match) << c.pattern << " " << c.path;
}

TEST(DatakitManifest, RulesPlaceFilesFirstMatchWins) {
  std::vector<datakit::Rule> rules;
  std::string error;
  ASSERT_TRUE(datakit::ParseManifest(
      "# comment\r\n\nREADME.md skip\nattribs/special.txt loose:fonts\\attribs stored\n"
      "attribs/** xgame.cln:text\\attribs\\,loose crlf packed # trailing words\n"
      "fonts/str*.txt loose:fonts\\ lf\n",
      &rules, &error))
      << error;
  // The comment and the blank line make no rules, which leaves four.
  ASSERT_EQ(rules.size(), 4u);
  EXPECT_TRUE(datakit::RuleFor(rules, "README.md").skip);

  datakit::Rule special = datakit::RuleFor(rules, "attribs/special.txt");
  ASSERT_EQ(special.destinations.size(), 1u);
  // The destination was written without a closing backslash, and one is put in before the file
  // name.
  EXPECT_EQ(datakit::GamePath(special, special.destinations[0], "attribs/special.txt"), "fonts\\attribs\\special.txt");
  EXPECT_EQ(special.packing, datakit::Packing::kStored);

  datakit::Rule unit = datakit::RuleFor(rules, "attribs/sub/Unit.txt");
  ASSERT_EQ(unit.destinations.size(), 2u);
  EXPECT_EQ(unit.destinations[0].target, "xgame.cln");
  EXPECT_EQ(datakit::GamePath(unit, unit.destinations[0], "attribs/sub/Unit.txt"), "text\\attribs\\sub\\Unit.txt");
  EXPECT_EQ(datakit::GamePath(unit, unit.destinations[1], "attribs/sub/Unit.txt"), "sub\\Unit.txt");
  EXPECT_EQ(unit.lineEnds, LineEnds::kCrlf);
  EXPECT_EQ(unit.packing, datakit::Packing::kPacked);

  datakit::Rule other = datakit::RuleFor(rules, "grids/Level1.lfl");  // no line: same path, loose
  ASSERT_EQ(other.destinations.size(), 1u);
  EXPECT_EQ(other.destinations[0].target, "loose");
  EXPECT_EQ(datakit::GamePath(other, other.destinations[0], "grids/Level1.lfl"), "grids\\Level1.lfl");
  EXPECT_EQ(other.lineEnds, LineEnds::kKeep);
}

TEST(DatakitManifest, BadLinesNameTheirNumber) {
  // In order: no destination, an unknown target, and an unknown word after a good destination.
  const char* bad[] = {"fonts/**\n", "a/** nowhere.cln\n", "a/** loose sideways\n"};
  for (const char* text : bad) {
    std::vector<datakit::Rule> rules;
    std::string error;
    EXPECT_FALSE(datakit::ParseManifest(text, &rules, &error)) << text;
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  }
}

TEST(DatakitManifest, LineEnds) {
  // An existing CR LF is not doubled, and a CR with no LF after it is not a line end and stays.
  EXPECT_EQ(datakit::ConvertLineEnds("a\nb\r\nc\r", LineEnds::kCrlf), "a\r\nb\r\nc\r");
  EXPECT_EQ(datakit::ConvertLineEnds("a\nb\r\nc\r", LineEnds::kLf), "a\nb\nc\r");
  EXPECT_EQ(datakit::ConvertLineEnds("a\nb\r\n", LineEnds::kKeep), "a\nb\r\n");
}

}  // namespace
