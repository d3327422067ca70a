// Screenshot names: each shot takes the next number that names no file, so the shots of earlier
// runs are kept; a shot that cannot be written is told once.

#include <gtest/gtest.h>

#include <string>

#include "app/display/screenshot.h"
#include "platform/fs/fs.h"
#include "platform/fs/temp_folder.h"

namespace {

constexpr const char* kFormat = "settings\\scrshts\\scrsht%d.tga";

// Numbers 0, 1 and 3 are taken, so the calls give 2 and then 4. next is left one past the number
// handed out, which is where the second call goes on searching.
TEST(FirstRunScreenshot, TheNextNameSkipsEveryShotThatIsThere) {
  fs::TempFolder dir;
  ASSERT_TRUE(dir.WriteFile("settings/scrshts/scrsht0.tga", "old"));
  // The upper-case name must count as taken too, although the format is in lower case.
  ASSERT_TRUE(dir.WriteFile("settings/scrshts/SCRSHT1.TGA", "old"));
  ASSERT_TRUE(dir.WriteFile("settings/scrshts/scrsht3.tga", "old"));
  int next = 0;
  char name[64];
  ASSERT_TRUE(NextFreeScreenshotName(kFormat, &next, name, sizeof name));
  EXPECT_STREQ(name, "settings\\scrshts\\scrsht2.tga");
  EXPECT_EQ(next, 3);
  ASSERT_TRUE(NextFreeScreenshotName(kFormat, &next, name, sizeof name));
  EXPECT_STREQ(name, "settings\\scrshts\\scrsht4.tga");
  EXPECT_EQ(dir.ReadFile("settings/scrshts/scrsht0.tga"), "old");
}

// The name needs 28 characters and a terminator; with 8 bytes the call must fail rather than hand
// back a cut name.
TEST(FirstRunScreenshot, ANameThatDoesNotFitIsRefused) {
  fs::TempFolder dir;
  int next = 0;
  char name[8];
  EXPECT_FALSE(NextFreeScreenshotName(kFormat, &next, name, sizeof name));
}

TEST(FirstRunScreenshot, AShotThatWasNotWrittenIsToldOnce) {
  fs::TempFolder dir;
  ASSERT_TRUE(dir.WriteFile("settings/scrshts/scrsht0.tga", "shot"));
  // Whether a failure has been told is kept between calls, so it is cleared before and after to
  // keep other tests independent.
  ResetScreenshotReport();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(CheckScreenshotWritten("settings\\scrshts\\scrsht0.tga"));
  EXPECT_FALSE(CheckScreenshotWritten("settings\\scrshts\\scrsht1.tga"));
  // Still reports failure to the caller, but adds nothing to stderr.
  EXPECT_FALSE(CheckScreenshotWritten("settings\\scrshts\\scrsht2.tga"));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("scrsht1.tga could not be written"), std::string::npos) << err;
  EXPECT_EQ(err.find("scrsht2.tga"), std::string::npos) << err;
  ResetScreenshotReport();
}

}  // namespace
