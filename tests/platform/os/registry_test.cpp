/*
 * Checks string values kept in a text file, one line each, with key, name and value parted by
 * tabs. Each test works on a file in its own temporary folder and goes through the set, get and
 * delete calls, at times reading or damaging the file directly. The path is shared by the whole
 * process, so TearDown resets it.
 */
#include "platform/os/registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer, because mkdtemp writes the real name over the X's.
    char pattern[] = "/tmp/sarnhold_registry_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    // The nested folder does not exist yet, so the first write has to create it.
    path_ = folder_ + "/nested/registry.txt";
    os::SetRegistryPath(path_);
  }
  void TearDown() override {
    os::SetRegistryPath("");
    std::filesystem::remove_all(folder_);
  }
  std::string FileText() {
    std::ifstream in(path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string folder_;
  std::string path_;
};

TEST_F(Registry, SetGetAndDeleteThroughTheFile) {
  std::string value = "untouched";
  EXPECT_FALSE(os::RegGetString("Software\\Sarnhold", "File", &value));
  EXPECT_EQ(value, "untouched");
  ASSERT_TRUE(os::RegSetString("Software\\Sarnhold", "File", "exes\\velt1"));
  ASSERT_TRUE(os::RegSetString("Software\\Other", "File", "x"));
  EXPECT_EQ(FileText(), "Software\\Sarnhold\tFile\texes\\velt1\nSoftware\\Other\tFile\tx\n");

  ASSERT_TRUE(os::RegGetString("SOFTWARE\\sarnhold", "file", &value));  // case ignored
  EXPECT_EQ(value, "exes\\velt1");
  // Another casing replaces the value and adds no second one: after a single delete below, nothing
  // is found.
  ASSERT_TRUE(os::RegSetString("software\\sarnhold", "FILE", "exes\\velt4"));
  ASSERT_TRUE(os::RegGetString("Software\\Sarnhold", "File", &value));
  EXPECT_EQ(value, "exes\\velt4");

  EXPECT_TRUE(os::RegDeleteValue("Software\\Sarnhold", "File"));
  EXPECT_FALSE(os::RegDeleteValue("Software\\Sarnhold", "File"));
  EXPECT_FALSE(os::RegGetString("Software\\Sarnhold", "File", &value));
  EXPECT_TRUE(os::RegGetString("Software\\Other", "File", &value));
}

TEST_F(Registry, RefusesWhatTheFileCannotHoldAndKeepsTheRest) {
  ASSERT_TRUE(os::RegSetString("K", "N", "kept"));
  // Tab and newline part the fields and lines of the file, so a text holding one would read back
  // as something else.
  EXPECT_FALSE(os::RegSetString("K", "N", "two\nlines"));
  EXPECT_FALSE(os::RegSetString("K", "a\tb", "v"));
  EXPECT_FALSE(os::RegSetString("", "N", "v"));
  std::string value;
  ASSERT_TRUE(os::RegGetString("K", "N", &value));
  EXPECT_EQ(value, "kept");
}

TEST_F(Registry, DamagedLinesAreSkipped) {
  ASSERT_TRUE(os::RegSetString("K", "N", "v"));
  {
    // Written behind the registry's back, so finding K2 shows that lookups see the file's present
    // content.
    std::ofstream out(path_, std::ios::app);
    out << "no tabs here\nonly\tone tab\nK2\tN2\tv2";  // last line without newline
  }
  std::string value;
  EXPECT_TRUE(os::RegGetString("K", "N", &value));
  EXPECT_TRUE(os::RegGetString("K2", "N2", &value));
  EXPECT_EQ(value, "v2");
  EXPECT_FALSE(os::RegGetString("only", "one tab", &value));
}
