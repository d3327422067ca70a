// A gallery screen of one of each widget with the data kit's widget art on the headless 8-bit
// display, driven through one scripted sequence of router messages and keys, compared before
// and after with two golden frames.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/files/cln_archive.h"
#include "app/input/keymap.h"
#include "platform/os/clock.h"
#include "ui/shell_globals.h"
#include "ui/shell_widgets.h"
#include "ui/button_gadget.h"
#include "ui/display_list.h"
#include "ui/key_bind_list.h"
#include "ui/list_box.h"
#include "ui/paged_list.h"
#include "ui/soft_text.h"
#include "ui/text_entry.h"
#include "ui/toggle_button.h"
#include "ui/value_controls.h"
#include "widget_fixture.h"

namespace ui_test {
namespace {

const std::string kGoldenDir = std::string(SARNHOLD_SOURCE_DIR) + "/tests/ui/golden/";

class UiWidgetGallery : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    ASSERT_TRUE(AttachShellArchive());
    BuildSoftTextBlendTables(256, gShellHighlightColour, 0, 0);
    // The key map is a global that this test rebinds, so it is saved here and put back in
    // TearDown. It is zeroed first so that no earlier binding survives beside the defaults.
    std::copy(std::begin(gKeyMap), std::end(gKeyMap), savedMap);
    std::fill(std::begin(gKeyMap), std::end(gKeyMap), 0);
    SetDefaultKeyMap();
    os::UseVirtualClock(true);
  }
  void TearDown() override {
    // The widgets go first, while the event manager they were activated on still exists; the base
    // TearDown deletes it.
    elements.clear();
    FreeSpinArrowBitmaps();
    CloseClnArchives();
    std::copy(std::begin(savedMap), std::end(savedMap), gKeyMap);
    os::UseVirtualClock(false);
    WidgetTest::TearDown();
  }
  template <typename T>
  T* Add(T* element, int x, int y) {
    // Passes the element's own depth back to MoveTo, so a depth set before Add is kept. The
    // fixture owns the element from here on.
    element->MoveTo(x, y, element->depth);
    element->Show();
    elements.emplace_back(element);
    return element;
  }
  void Compare(const char* name) {
    // Pins the animation state of the soft text, so that a frame does not depend on how many
    // redraws or idle passes came before it.
    SoftText().shimmerPhase = 0;
    SoftText().shimmerDirection = 0;
    SoftText().drawCounter = 5;
    // A failed assertion here returns from Compare but not from the test, which goes on with its
    // script.
    ASSERT_EQ(RedrawDisplayList(), 1);
    ExpectFrontMatchesGolden(kGoldenDir + name + ".tga");
  }
  std::vector<std::unique_ptr<ScreenElement>> elements;
  int32_t savedMap[kKeyMapSize];
  int32_t lives = 3, music = 1;
};

TEST_F(UiWidgetGallery, OneScriptedSequenceMatchesTheGoldenFrames) {
  auto* backdrop = new FramedPanel(640, 480, 0x49, 1);
  backdrop->depth = -1;  // drawn first, behind the widgets
  Add(backdrop, 0, 0);

  auto* play = Add(new ButtonGadget(1, 0, "PLAY", 6, 100, 20, -1, -1, CountingCallback, 1, nullptr, 0, nullptr), 40,
                   40);
  play->SetFrame(164);
  auto* sound = Add(new ToggleButtonGadget(2, 0, "SOUND", 6, 100, 20, -1, -1, CountingCallback, 2, nullptr, 0,
                                           nullptr),
                    40, 70);
  sound->SetFrame(164);
  RadioButtonGadget* radios[2];
  const char* levels[2] = {"EASY", "HARD"};
  for (int i = 0; i < 2; ++i) {
    radios[i] = Add(new RadioButtonGadget(3 + i, 4, 0, levels[i], 6, 60, 20, -1, -1, CountingCallback, i, nullptr, 0,
                                          nullptr),
                    40 + 70 * i, 100);
    radios[i]->SetFrame(164);
  }
  auto* slider = new SliderGadget(5, "media\\dibs\\mainmenu\\sliderknob.bmp", 150, 12, nullptr, 0, 1, 0.25f,
                                  nullptr, nullptr);
  Add(slider, 40, 140);
  slider->SetValue(0.25f);
  slider->SetTrackFrameColour(164);
  auto* spin = Add(new SpinGadget(6, &lives, "LIVES", 1, 0, 9, 0), 40, 180);
  auto* onOff = Add(new OnOffGadget(7, &music, "MUSIC", 1, 0, 1, 0), 150, 180);
  auto* entry = Add(new TextEntryGadget(TextEntryGadget::SoftFontField{}, 8, 0, "PILOT", 40, 310, 160, 12), 40, 310);

  auto* list = new ListBoxGadget(9, kListHoverTracking | kListClickable | kListScrollBar, nullptr, nullptr);
  list->SetWidth(240);
  list->SetHeight(100);
  Add(list, 300, 30);
  list->SetFrameColour(164);
  list->AddWrappedText(
      "THE LIST SCROLLS WHEN ITS ROWS DO NOT FIT. POINT AT A ROW TO LIGHT IT AND PRESS TO SELECT IT. THE THUMB ON "
      "THE RIGHT MOVES WITH THE CONTENT AND CAN BE DRAGGED OR PAGED BY A CLICK ON ITS TRACK.",
      0, 0);
  auto* paged = new PagedListGadget(10, kListHoverTracking, nullptr);
  paged->SetWidth(240);
  paged->SetHeight(20);
  Add(paged, 300, 150);
  // Eight items of 41 pixels at a step of 40 overlap by one edge pixel and span 321, more than the
  // list's 240, so there is something to page to.
  for (int i = 0; i < 8; ++i) {
    char label[8];
    std::snprintf(label, sizeof label, "P%d", i + 1);
    auto* item = new CaptionButtonGadget(-1, 0, label, 12, 41, 18, -1, -1, nullptr, 0, nullptr, 0, nullptr);
    item->SetFrame(164);
    if (i == 0) paged->AddItem(item);
    else paged->AddItemBeside(item, 40);
  }
  auto* keys = new KeyBindListGadget(11, kListHoverTracking | kListScrollBar, FillKeyBindList);
  keys->SetWidth(320);
  keys->SetHeight(200);
  Add(keys, 300, 190);
  keys->SetFrameColour(164);

  // The casts to ScreenElement give the braced list one element type. The cast back to
  // ButtonGadgetBase is unchecked, so the backdrop, a plain panel, must stay out of this list.
  for (ScreenElement* e : {static_cast<ScreenElement*>(play), static_cast<ScreenElement*>(sound),
                           static_cast<ScreenElement*>(radios[0]), static_cast<ScreenElement*>(radios[1]),
                           static_cast<ScreenElement*>(slider), static_cast<ScreenElement*>(spin),
                           static_cast<ScreenElement*>(onOff), static_cast<ScreenElement*>(entry),
                           static_cast<ScreenElement*>(list), static_cast<ScreenElement*>(paged),
                           static_cast<ScreenElement*>(keys)})
    static_cast<ButtonGadgetBase*>(e)->Activate();
  // The key list gets its rows through this message, so it has to be sent before the first frame
  // is compared.
  manager->SendEvent(11, kMsgListKey, 0);
  Compare("widget_gallery_before");

  // The scripted sequence: hover PLAY, latch SOUND, pick HARD, select a list row, drag the
  // slider, step the spin up, page the paged list, type into the field, rebind a key.
  Mouse(512, 60, 50);
  Click(60, 80);
  // The second radio button starts at 40 + 70 = 110 and is 60 wide, so x = 150 falls on HARD.
  Click(150, 110);
  // This list tracks the pointer and reports on release, so the row is hovered before it is
  // clicked.
  Mouse(512, 320, 50);
  Click(320, 50);
  // The coordinates are read from the knob at each call. The move aims 60 pixels to the right of
  // the grab point, and the release is placed on the knob wherever the move has left it.
  Mouse(513, slider->knob.left + 2, slider->knob.top + 2);
  Mouse(512, slider->knob.left + 62, slider->knob.top + 2);
  Mouse(514, slider->knob.left + 2, slider->knob.top + 2);
  Click(40 + kSpinUpX + 3, 180 + kSpinUpY + 3);
  manager->SendEvent(10, kMsgPageScrollX, -1);
  // A page of 40 pixels takes 14 idle passes to ease out, so after 20 the row is at rest and the
  // golden frame does not catch it halfway.
  for (int i = 0; i < 20; ++i) manager->RunIdleHandlers();
  Click(60, 315);
  manager->DispatchKeyEvent('a', 1);
  manager->DispatchKeyEvent('x', 1);
  // The key message carries a scan code but no row; the row under the pointer is the one rebound,
  // so the move has to come first.
  Mouse(512, 320, 193 + 11 * 5);
  manager->SendEvent(11, kMsgKeyPressed, 30);
  manager->RunIdleHandlers();
  // The spin control writes through the pointer to lives, so one step up turns the starting 3 into
  // 4.
  EXPECT_EQ(lives, 4);
  EXPECT_EQ(sound->toggledOn, 1);
  EXPECT_EQ(radios[1]->state, kStatePressed);
  EXPECT_GT(slider->value, 0.25f);
  EXPECT_EQ(gKeyMap[30] != 0, true);
  Compare("widget_gallery_after");
}

}  // namespace
}  // namespace ui_test
