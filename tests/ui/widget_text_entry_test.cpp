// The text entry field: keys as the router hands them over (WM_CHAR codes, extended keys with
// bit 24 of lParam), filters, limits, key actions, the blink on the virtual clock and Escape.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "platform/os/clock.h"
#include "platform/os/messages.h"
#include "shell/screen_manager.h"
#include "ui/text_entry.h"
#include "ui/toggle_button.h"
#include "widget_fixture.h"

namespace ui_test {
namespace {

class UiWidgetTextEntry : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    os::UseVirtualClock(true);
    field = new TextEntryGadget(TextEntryGadget::SoftFontField{}, 5, 0, "", 100, 100, 120, 12);
    // Each change of the text calls CountingCallback with 44 as its parameter, which tells the
    // field's reports from those of other gadgets.
    field->onChange = CountingCallback;
    field->changeValue = 44;
    field->Activate();
    field->TakeFocus();
  }
  void TearDown() override {
    // The field is deleted while the manager it was activated on still exists; the base TearDown
    // deletes that manager.
    delete field;
    os::UseVirtualClock(false);
    WidgetTest::TearDown();
  }
  void Type(const char* keys) {
    // The cast keeps characters above 127 from turning negative. The 1 leaves bit 24 clear, so
    // each one counts as an ordinary key.
    for (const char* k = keys; *k; ++k) manager->DispatchKeyEvent(static_cast<unsigned char>(*k), 1);
  }
  std::string Text() {
    char buffer[kTextEntrySize];
    field->GetText(buffer);
    return buffer;
  }
  TextEntryGadget* field = nullptr;
};

TEST_F(UiWidgetTextEntry, LettersAreStoredUpperCase) {
  Type("ab1 c");
  EXPECT_EQ(Text(), "AB1 C");
  // Digits and spaces are stored as typed, and each of the five keys makes one report.
  EXPECT_EQ(Reported().count, 5);
  EXPECT_EQ(Reported().message, 0);
  EXPECT_EQ(Reported().param, 44);
}

TEST_F(UiWidgetTextEntry, AYesNoFieldTakesOnlyYAndN) {
  field->inputKind = kInputYesNo;
  // One letter replaces the whole text with the full word, so n turns YES into NO without any
  // deleting.
  Type("y");
  EXPECT_EQ(Text(), "YES");
  Type("n");
  EXPECT_EQ(Text(), "NO");
  Type("x7");
  EXPECT_EQ(Text(), "NO");
}

TEST_F(UiWidgetTextEntry, AFullFieldRefusesOrScrolls) {
  field->SetMaxLength(3);
  Type("abcd");
  EXPECT_EQ(Text(), "ABC");
  // From here on a full field drops its first character to make room, so D turns ABC into BCD
  // instead of being refused.
  field->SetScrollWhenFull();
  Type("d");
  EXPECT_EQ(Text(), "BCD");
}

TEST_F(UiWidgetTextEntry, TheNumericRangeClampsWhatIsTyped) {
  field->inputKind = kInputNoLetters;
  field->SetMinText("10");
  field->SetMaxText("99");
  // The range is applied after each key. 1 is below 10 and becomes 10; the next 0 makes 100, which
  // is above 99 and becomes 99.
  Type("1");
  EXPECT_EQ(Text(), "10");
  Type("0");
  EXPECT_EQ(Text(), "99");
  Type("x");
  EXPECT_EQ(Text(), "99") << "letters are refused";
  field->SetText("");
  field->SetMinText(nullptr);
  field->SetMaxText(nullptr);
  field->inputKind = kInputNoDigits;
  Type("a5b");
  EXPECT_EQ(Text(), "AB");
}

TEST_F(UiWidgetTextEntry, BackspaceOnAnEmptyFieldDoesNothing) {
  Type("\b");
  EXPECT_EQ(Text(), "");
  Type("ab\b");
  EXPECT_EQ(Text(), "A");
}

// Returns 81 when it is called with message 1006 and key 13, and -5 otherwise, so one comparison
// checks both arguments.
int EnterAction(UiObject*, int message, int key) { return message == 1006 && key == 13 ? 81 : -5; }

TEST_F(UiWidgetTextEntry, AKeyActionReturnsTheCallbacksValueAndChangesNothing) {
  Type("ab");
  const int before = Reported().count;
  ASSERT_EQ(field->AddKeyAction(13, EnterAction), 1);
  EXPECT_EQ(field->OnKey(13, 1, -1), 81);
  EXPECT_EQ(Text(), "AB");
  EXPECT_EQ(Reported().count, before) << "no change report";
}

TEST_F(UiWidgetTextEntry, TheKeyActionTableRefusesThe20thEntry) {
  // The codes 40 to 58 are all different, so the table fills up with 19 separate actions before
  // the refusal.
  for (int i = 0; i < 19; ++i) EXPECT_EQ(field->AddKeyAction(i + 40, EnterAction), 1) << i;
  EXPECT_EQ(field->AddKeyAction(99, EnterAction), 0);
  EXPECT_EQ(field->actionCount, 19);
}

TEST_F(UiWidgetTextEntry, TheCursorBlinksEvery500Ms) {
  Type("ab");
  manager->RunIdleHandlers();
  EXPECT_STREQ(field->text, "AB_");
  EXPECT_EQ(Text(), "AB") << "GetText never returns the cursor";
  // The first two passes show and hide the cursor without any clock advance. Showing it again
  // through SetText starts a full interval, so 499 ms change nothing and one more hides it.
  manager->RunIdleHandlers();
  EXPECT_STREQ(field->text, "AB");
  field->cursorVisible = 1;
  field->SetText("AB");
  EXPECT_STREQ(field->text, "AB_");
  os::AdvanceVirtualClock(499);
  manager->RunIdleHandlers();
  EXPECT_STREQ(field->text, "AB_");
  os::AdvanceVirtualClock(1);
  manager->RunIdleHandlers();
  EXPECT_STREQ(field->text, "AB");
  os::AdvanceVirtualClock(500);
  manager->RunIdleHandlers();
  EXPECT_STREQ(field->text, "AB_");
}

// The shell's Escape presses the shown back button.
TEST_F(UiWidgetTextEntry, EscapeGoesToTheShellsHandler) {
  // Escape reaches the back button through this object, so a real screen manager is needed here.
  // It is a local, so the global pointer is cleared before the test ends.
  ShellScreenManager screens;
  gShellScreenManager = &screens;
  screens.backButton = new RadioButtonGadget(85, 0, 2, "Back", 6, 20, 90, -1, -1, CountingCallback, 7, nullptr, 0,
                                             nullptr);
  screens.backButton->Show();
  screens.backButton->Activate();
  Type("a");
  // Counted after the letter, whose own report must not be mistaken for the button's. The button
  // reports 7, the field 44.
  const int before = Reported().count;
  Type("\x1b");
  EXPECT_EQ(Reported().count, before + 1);
  EXPECT_EQ(Reported().param, 7);
  EXPECT_EQ(Text(), "A");
  gShellScreenManager = nullptr;
}

TEST_F(UiWidgetTextEntry, IgnoredKeys) {
  // Of these keys the letter alone is stored. The underscore is refused as well, being the
  // character the field draws as its cursor.
  Type("a_\t\x0b\x0c\x07}~");
  manager->DispatchKeyEvent(16, 1);
  // Bit 24 marks an extended key, which is dropped until acceptExtendedKeys is set.
  manager->DispatchKeyEvent('b', 1 | (1 << 24));
  EXPECT_EQ(Text(), "A");
  field->acceptExtendedKeys = 1;
  manager->DispatchKeyEvent('b', 1 | (1 << 24));
  EXPECT_EQ(Text(), "AB");
  // Nothing while Ctrl is held.
  SDL_Event e{};
  // Ctrl is pressed through a made-up SDL event. Resetting the message queue also forgets the held
  // key, which is why the second c is stored.
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_LCTRL;
  e.key.keysym.sym = SDLK_LCTRL;
  os::TranslateSdlEvent(e);
  Type("c");
  os::ResetMessageQueue();
  EXPECT_EQ(Text(), "AB");
  Type("c");
  EXPECT_EQ(Text(), "ABC");
}

TEST_F(UiWidgetTextEntry, NoCopyOrKeyWritesPastTheBuffer) {
  const std::string longText(300, 'Q');
  TextEntryGadget big(TextEntryGadget::SoftFontField{}, 6, 0, longText.c_str(), 0, 0, 100, 12);
  EXPECT_LE(std::strlen(big.text), size_t(kTextEntryTypedLimit));
  big.SetMaxLength(1000);
  EXPECT_EQ(big.maxLength, kTextEntrySize);
  big.cursorVisible = 1;
  big.SetText(longText.c_str());
  // Even a text far too long must leave room for the cursor and the terminator.
  EXPECT_LT(std::strlen(big.text), size_t(kTextEntrySize));
  EXPECT_EQ(big.text[std::strlen(big.text) - 1], '_');
  field->SetMaxLength(1000);
  // 200 keys are more than the typed limit, so the text stops there. In scroll mode another key
  // keeps that length and ends up last.
  for (int i = 0; i < 200; ++i) Type("z");
  EXPECT_EQ(Text().size(), size_t(kTextEntryTypedLimit));
  field->SetScrollWhenFull();
  Type("y");
  EXPECT_EQ(Text().size(), size_t(kTextEntryTypedLimit));
  EXPECT_EQ(Text().back(), 'Y');
  EXPECT_EQ(field->SetText(nullptr), 0);
}

TEST_F(UiWidgetTextEntry, AnotherFieldTakingTheFocusRemovesTheCursor) {
  Type("ab");
  manager->RunIdleHandlers();
  ASSERT_STREQ(field->text, "AB_");
  TextEntryGadget other(TextEntryGadget::SoftFontField{}, 6, 0, "", 100, 200, 120, 12);
  other.Activate();
  other.TakeFocus();
  // Losing the focus takes the cursor out of the stored text, and keys then go to the other field
  // alone.
  EXPECT_STREQ(field->text, "AB");
  Type("c");
  char buffer[kTextEntrySize];
  other.GetText(buffer);
  EXPECT_STREQ(buffer, "C");
  EXPECT_EQ(Text(), "AB");
}

TEST_F(UiWidgetTextEntry, AClickOnTheFieldTakesTheFocus) {
  TextEntryGadget other(TextEntryGadget::SoftFontField{}, 6, 0, "", 100, 200, 120, 12);
  other.Activate();
  // The fixture has already given the focus to its own field, so the q shows that the click moved
  // it.
  Click(110, 205);
  Type("q");
  char buffer[kTextEntrySize];
  other.GetText(buffer);
  EXPECT_STREQ(buffer, "Q");
}

TEST_F(UiWidgetTextEntry, AGdiFieldUpperCasesItsTextAndRendersIt) {
  const int font = 1, x = 10, y = 10, w = 100, h = 16;
  // Without the SoftFontField tag the constructor takes a font number and the field has a picture
  // of its own. Its right edge is 10 + 100 = 110.
  TextEntryGadget gdi(7, font, "abc", x, y, w, h);
  char buffer[kTextEntrySize];
  gdi.GetText(buffer);
  EXPECT_STREQ(buffer, "ABC");
  ASSERT_NE(gdi.picture, nullptr);
  EXPECT_EQ(gdi.rect.right, 110);
}

}  // namespace
}  // namespace ui_test
