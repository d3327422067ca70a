/*
 * Checks the names given to DirectX result codes and the message box that shows one. Some codes
 * are shared between the DirectX families, so the general lookup and the DirectPlay lookup can
 * name the same code differently. The box tests read back recorded message boxes, so they clear
 * the record first, and they capture stderr and drop it.
 */
#include "app/core/dx_result.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os/msgbox.h"

// Names are compared exactly, including the leading or trailing blanks some of them are stored
// with.
TEST(DirectXErrorName, NamesAsStored) {
  struct Case {
    uint32_t code;
    const char* name;
  };
  const Case cases[] = {
      {0x00000001, "DI_BUFFEROVERFLOW"},
      {0x80004005, "DDERR_GENERIC"},  // the first table answers shared codes
      {0x8007000C, " DIERR_NOTACQUIRED"},
      {0x8007000E, "DDERR_OUTOFMEMORY"},
      {0x80070057, "DDERR_INVALIDPARAMS"},
      {0x8876006E, "DDERR_INVALIDCLIPLIST "},
      {0x8876023A, "DDERR_HWNDSUBCLASSED  "},
      {0x88760245, "DDERR_EXCLUSIVEMODEALREADYSET  "},
      {0x8876024F, "DDERR_NOMIPMAPHW"},
      {0x80004002, "DPERR_NOINTERFACE"},  // falls through to DirectPlay
      {0x8000000A, "DPERR_PENDING"},
      {0x88770082, "DPERR_INVALIDOBJECT"},
      {0x887707D0, "DPERR_AUTHENTICATIONFAILED"},
      {0x88770820, "DPERR_LOGONDENIED"},
      {0xFFFFFFFF, "unknown"},
      {0x00000000, "unknown"},
      {0x88760001, "unknown"},
  };
  for (const Case& c : cases) EXPECT_STREQ(DirectXErrorName(c.code), c.name) << std::hex << c.code;
}

// 0x80004005 is DPERR_GENERIC here but DDERR_GENERIC in the general lookup. 0x88760082 shares its
// low word with DPERR_INVALIDOBJECT (0x88770082), yet stays unknown because the whole code must
// match.
TEST(DirectPlayErrorName, KnowsItsSharedCodesUnderItsOwnNames) {
  EXPECT_STREQ(DirectPlayErrorName(0x80004005), "DPERR_GENERIC");
  EXPECT_STREQ(DirectPlayErrorName(0x80070057), "DPERR_INVALIDPARAMS");
  EXPECT_STREQ(DirectPlayErrorName(0x88770168), "DPERR_CONNECTIONLOST");
  EXPECT_STREQ(DirectPlayErrorName(0x88760082), "unknown");
}

TEST(ShowDirectXError, ShowsTheTextAndTheResultNameOnTheMainWindow) {
  os::ClearRecordedMessageBoxes();
  testing::internal::CaptureStderr();
  // The cast gives 0xFFFFFFFF, a code without a name, so the box says unknown.
  ShowDirectXError(static_cast<uint32_t>(-1), "Key map version mismatch.");
  ShowDirectXError(0x8007000C, "Couldn't acquire the keyboard");
  testing::internal::GetCapturedStderr();
  const auto& boxes = os::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "quenlar");
  EXPECT_EQ(boxes[0].type, os::MB_OK);
  EXPECT_EQ(boxes[0].text, "Key map version mismatch.\n\nError = unknown");
  // The two blanks after the equals sign are right: the second is part of the stored name.
  EXPECT_EQ(boxes[1].text, "Couldn't acquire the keyboard\n\nError =  DIERR_NOTACQUIRED");
}

TEST(ShowDirectXError, ALongTextIsCutNotOverrun) {
  os::ClearRecordedMessageBoxes();
  const std::string text(3000, 'w');
  testing::internal::CaptureStderr();
  ShowDirectXError(0x80004005, text.c_str());
  ShowDirectXError(0x80004005, "100% of %s %n");  // the text is never a format
  testing::internal::GetCapturedStderr();
  const auto& boxes = os::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  // The cut applies to the finished message, so the result name after the long text is lost too.
  EXPECT_EQ(boxes[0].text, std::string(1023, 'w'));
  EXPECT_EQ(boxes[1].text, "100% of %s %n\n\nError = DDERR_GENERIC");
}
