// List boxes, scroll thumbs, paged lists and the key-binding list, driven by the mouse and
// message events as the router and the screens feed them.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/input/keymap.h"
#include "shell/screen_manager.h"
#include "shell/ingame_menus.h"
#include "ui/key_bind_list.h"
#include "ui/list_box.h"
#include "ui/paged_list.h"
#include "widget_fixture.h"


namespace ui_test {
namespace {

// A checkerboard of two values, chosen by whether x + y is odd.
uint8_t ThumbPixel(int x, int y) { return uint8_t((x + y) % 2 ? 0x1F : 0xE0); }

// Walks the manager's linked list of mouse regions. The tests use the count to see that a scroll
// bar adds its regions and that a destroyed list leaves none behind.
int CountRegions(const CEventManager* m) {
  int n = 0;
  for (PtrListNode* node = m->regions.head; node; node = node->next) ++n;
  return n;
}

class UiWidgetList : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    std::filesystem::create_directories(dir / "media" / "dibs" / "misc");
    std::filesystem::create_directories(dir / "media" / "dibs" / "mainmenu");
    // These sizes feed the expected numbers below: the width of 10 becomes the scroll column and
    // the height of 30 the thumb. Changing either shifts the ranges, the paging distances and the
    // drag results.
    WritePicture(dir / "media" / "dibs" / "misc" / "scrollbar.bmp", 10, 30, ThumbPixel);
    WritePicture(dir / "media" / "dibs" / "misc" / "scrollsw.bmp", 30, 10, ThumbPixel);
    WritePicture(dir / "media" / "dibs" / "mainmenu" / "quickslider.bmp", 12, 20, ThumbPixel);
  }
  // A list of 200 x 100 at (100, 100).
  std::unique_ptr<ListBoxGadget> MakeList(int flags) {
    auto list = std::make_unique<ListBoxGadget>(30, flags, nullptr, nullptr);
    list->SetWidth(200);
    list->SetHeight(100);
    list->MoveTo(100, 100, 0);
    return list;
  }
  // A row of pitch 20 (21 pixels tall: rows share their edge).
  static ButtonGadgetBase* Row(int param) {
    return new CaptionButtonGadget(-1, 0, "ROW", 6, 150, 21, 2, -1, CountingCallback, param, nullptr, 0, nullptr);
  }
};

TEST_F(UiWidgetList, TheThumbAppearsOnlyWhenTheItemsOverflow) {
  auto list = MakeList(kListHoverTracking | kListScrollBar);
  list->Activate();
  // Five rows at a pitch of 20 fill the 100-pixel height exactly, the last one starting at 100 + 4
  // x 20 = 180. An exact fit does not count as overflow.
  for (int i = 0; i < 5; ++i) list->AddItem(Row(i));
  EXPECT_EQ(list->firstItem->rect.top, 100);
  EXPECT_EQ(list->LastItem()->rect.top, 180);
  EXPECT_LE(list->vRange, 0);
  EXPECT_EQ(list->scrollBarOn, 0);
  EXPECT_EQ(CountRegions(manager), 3) << "hover move, enter and leave only";
  list->AddItem(Row(5));
  // Six rows need 6 x 20 = 120 pixels, 20 more than the list has, and that excess is the scroll
  // range.
  EXPECT_EQ(list->vRange, 20);
  EXPECT_EQ(list->scrollBarOn, 1);
  EXPECT_EQ(CountRegions(manager), 5) << "the track and the thumb";
  EXPECT_EQ(list->scrollColumnWidth, 10);
  EXPECT_EQ(list->vThumbHeight, 30);
  // Items lose the 10-pixel scroll column and 3 more pixels, which leaves 187 of the 200.
  EXPECT_EQ(list->ItemAreaWidth(), 200 - 10 - 3);
  list->DeleteAllItems();
  EXPECT_EQ(list->scrollBarOn, 0);
  EXPECT_EQ(list->itemCount, 0);
}

TEST_F(UiWidgetList, ItemAtUsesTheFirstItemsPitch) {
  auto list = MakeList(kListHoverTracking);
  for (int i = 0; i < 8; ++i) list->AddItem(Row(i));
  // The first row now starts at 90. With a pitch of 20, y = 105 gives 15 / 20 = 0 and y = 115
  // gives 25 / 20 = 1. The last check, y = 251, gives 161 / 20 = 8, one past the last index of 7.
  list->MoveItems(0, -10);
  EXPECT_EQ(list->ItemAt(120, 105), list->firstItem);
  EXPECT_EQ(list->ItemAt(120, 115), list->firstItem->link);
  EXPECT_EQ(list->ItemAt(120, 100 - 10 + 8 * 20 + 1), nullptr) << "past the last item";
  // A pitch of 0 gives item 0; a negative or huge one reads nothing outside the table.
  struct Case {
    int top, bottom;
  };
  // The rectangle is overwritten directly to get heights of 0, -10 and 4910 without building such
  // rows. In the last case 60 / 4910 is 0, so the first item is the plain result of the division.
  for (Case c : {Case{90, 90}, Case{90, 80}, Case{90, 5000}}) {
    list->firstItem->rect.top = c.top;
    list->firstItem->rect.bottom = c.bottom;
    EXPECT_EQ(list->ItemAt(120, 150), list->firstItem) << c.top << " " << c.bottom;
  }
}

TEST_F(UiWidgetList, HoverFollowsThePointer) {
  auto list = MakeList(kListHoverTracking | kListClickable);
  list->Activate();
  for (int i = 0; i < 3; ++i) list->AddItem(Row(i));
  Mouse(512, 120, 105);
  EXPECT_EQ(list->hoverItem, list->firstItem);
  EXPECT_EQ(list->firstItem->state, kStateHover);
  // Moving on to the second row must also return the first to normal, so that one row at most is
  // lit.
  Mouse(512, 120, 125);
  EXPECT_EQ(list->hoverItem, list->firstItem->link);
  EXPECT_EQ(list->firstItem->state, kStateNormal);
  // This point lies outside the list, so the leave region has to clear the hover.
  Mouse(512, 500, 400);
  EXPECT_EQ(list->hoverItem, nullptr);
  EXPECT_EQ(list->firstItem->link->state, kStateNormal);
}

TEST_F(UiWidgetList, AStickyListReportsOnPressAndKeepsTheItemPressed) {
  auto list = MakeList(kListClickable | kListSticky);
  list->Activate();
  // The rows report 10, 11 and 12. A press at y = 125 gives (125 - 100) / 20 = 1, the second row,
  // hence the 11 below.
  for (int i = 0; i < 3; ++i) list->AddItem(Row(10 + i));
  Mouse(513, 120, 125);
  EXPECT_EQ(Reported().count, 1);
  EXPECT_EQ(Reported().param, 11);
  EXPECT_EQ(list->selectedItem, list->firstItem->link);
  EXPECT_EQ(list->selectedItem->state, kStatePressed);
  Mouse(514, 120, 125);
  EXPECT_EQ(Reported().count, 1) << "a sticky list ignores the release";
  Click(120, 125);
  EXPECT_EQ(Reported().count, 1) << "pressing the selected item again does nothing";
  EXPECT_EQ(list->selectedItem->state, kStatePressed);
  // Choosing another row reports once more and releases the one that was held pressed.
  Click(120, 105);
  EXPECT_EQ(Reported().count, 2);
  EXPECT_EQ(list->firstItem->link->state, kStateNormal);
}

TEST_F(UiWidgetList, APlainListReportsOnRelease) {
  auto list = MakeList(kListClickable | kListHoverTracking);
  list->Activate();
  for (int i = 0; i < 3; ++i) list->AddItem(Row(20 + i));
  // The move gives the list a hovered row before the press. The press alone reports nothing here,
  // unlike in a sticky list; selection and report both wait for the release.
  Mouse(512, 120, 105);
  Mouse(513, 120, 105);
  EXPECT_EQ(Reported().count, 0);
  Mouse(514, 120, 105);
  EXPECT_EQ(Reported().count, 1);
  EXPECT_EQ(Reported().param, 20);
  EXPECT_EQ(list->selectedItem, list->firstItem);
}

TEST_F(UiWidgetList, ScrollIntoViewMovesTheContentBothWays) {
  auto list = MakeList(kListHoverTracking | kListScrollBar);
  for (int i = 0; i < 10; ++i) list->AddItem(Row(i));
  ButtonGadgetBase* eighth = list->firstItem;
  for (int i = 0; i < 7; ++i) eighth = eighth->link;
  // The eighth row spans 240 to 260 and the list ends at 200, so the content moves up by 60, just
  // enough to show the row at the bottom edge. The first row goes from 100 to 40.
  list->ScrollIntoView(eighth);
  EXPECT_EQ(eighth->rect.bottom, 200);
  EXPECT_EQ(list->firstItem->rect.top, 40);
  EXPECT_GT(list->vThumb.top, 100);
  ButtonGadgetBase* second = list->firstItem->link;
  // The second row is now at 60, above the list, so this time it is aligned with the top edge
  // instead of the bottom one.
  list->ScrollIntoView(second);
  EXPECT_EQ(second->rect.top, 100);
  list->ScrollIntoView(list->firstItem);
  EXPECT_EQ(list->firstItem->rect.top, 100);
  EXPECT_EQ(list->vThumb.top, 100);
}

TEST_F(UiWidgetList, ATrackClickPagesByTheThumbsHeight) {
  auto list = MakeList(kListHoverTracking | kListScrollBar);
  list->Activate();
  for (int i = 0; i < 20; ++i) list->AddItem(Row(i));
  // Twenty rows take 400 pixels, 300 more than the list shows. The 30-pixel thumb leaves 70 pixels
  // of travel on the 100-pixel track, so k is 300 / 70, about 4.29 content pixels for each thumb
  // pixel.
  ASSERT_EQ(list->vRange, 300);
  // Below the thumb: k = 300 / 70, scroll = k x 30 = 128.
  Mouse(513, 295, 190);
  EXPECT_EQ(list->firstItem->rect.top, 100 - 128);
  // Above it, near the top: k x (top - thumb top 129) = -124.
  EXPECT_EQ(list->vThumb.top, 129);
  // The thumb has 29 pixels above it, less than its height, so the page is 29 x 4.29 = 124 after
  // truncation. The first row therefore ends at 96, four pixels short of its starting place.
  Mouse(513, 295, 101);
  EXPECT_EQ(list->firstItem->rect.top, 100 - 128 + 124);
}

TEST_F(UiWidgetList, TheThumbDragRunsThroughAModalManager) {
  auto list = MakeList(kListHoverTracking | kListScrollBar);
  list->Activate();
  for (int i = 0; i < 20; ++i) list->AddItem(Row(i));
  const int thumbY = list->vThumb.top + 5;
  Mouse(513, 295, thumbY);
  // Pressing the thumb puts a temporary manager in place of the current one and keeps the original
  // in gSavedEventManager. Mouse sends to the current manager, so the moves that follow reach the
  // drag and not the list's own regions.
  ASSERT_NE(gEventManager, manager);
  EXPECT_EQ(gSavedEventManager, manager);
  // Down by 35 of the 70-pixel track: half of the 300-pixel range.
  Mouse(512, 295, thumbY + 35);
  EXPECT_EQ(list->vThumb.top, 135);
  EXPECT_EQ(list->firstItem->rect.top, 100 - 150);
  // The saved manager's idle handlers still run.
  gEventManager->RunIdleHandlers();
  // The release restores the original manager and leaves the content where the drag put it.
  Mouse(514, 295, thumbY + 35);
  EXPECT_EQ(gEventManager, manager);
  EXPECT_EQ(gSavedEventManager, nullptr);
  EXPECT_EQ(list->firstItem->rect.top, 100 - 150);
}

TEST_F(UiWidgetList, DestroyingOrRefillingAListDuringItsDragEndsTheModalState) {
  auto list = MakeList(kListHoverTracking | kListScrollBar);
  list->Activate();
  for (int i = 0; i < 20; ++i) list->AddItem(Row(i));
  Mouse(513, 295, list->vThumb.top + 5);
  ASSERT_NE(gEventManager, manager);
  // No release is sent in this test, so the list itself has to end the drag. Adding an item
  // changes the range the drag was working with, and the original manager must be back once
  // AddItem returns.
  list->AddItem(Row(99));
  EXPECT_EQ(gEventManager, manager);
  EXPECT_EQ(gSavedEventManager, nullptr);
  Mouse(513, 295, list->vThumb.top + 5);
  ASSERT_NE(gEventManager, manager);
  // Destroying the list in the middle of a drag must restore the manager too, otherwise later
  // mouse messages would go on to a drag whose list is gone. The region count of 0 shows that the
  // list also took its own regions off the original manager.
  list.reset();
  EXPECT_EQ(gEventManager, manager);
  EXPECT_EQ(gSavedEventManager, nullptr);
  EXPECT_EQ(CountRegions(manager), 0);
}

TEST_F(UiWidgetList, AddWrappedTextMakesOneRowPerLine) {
  auto list = MakeList(kListHoverTracking);
  list->AddWrappedText("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG AND RUNS AWAY INTO THE WOODS", 0, 0);
  // How many lines the text needs depends on the font, so the test asks for at least two and
  // compares later counts with this one.
  EXPECT_GE(list->itemCount, 2);
  const int before = list->itemCount;
  list->AddWrappedText("MORE", 1, 1);
  EXPECT_EQ(list->itemCount, before + 1);
  EXPECT_EQ(static_cast<ButtonGadget*>(list->LastItem())->colourScheme, 7);
  EXPECT_EQ(static_cast<ButtonGadget*>(list->firstItem)->colourScheme, 2) << "during play";
  // A null text is accepted and leaves the list empty, whereas the call before it added its row
  // after the existing ones.
  list->AddWrappedText(nullptr, 0, 0);
  EXPECT_EQ(list->itemCount, 0);
}

// ---- paged lists ----

class UiWidgetPaged : public UiWidgetList {
 protected:
  // Builds a row of eight items of 41 pixels at a step of 40. It spans 100 to about 420 while the
  // list ends at 300, so there is room to page to the left and none to the right. The sound number
  // is set so that a page can be seen in PlayedSounds.
  std::unique_ptr<PagedListGadget> MakeRow() {
    auto list = std::make_unique<PagedListGadget>(31, kListHoverTracking, nullptr);
    list->SetWidth(200);
    list->SetHeight(30);
    list->MoveTo(100, 100, 0);
    list->Activate();
    list->scrollSound = 9;
    for (int i = 0; i < 8; ++i) {
      auto* item = new CaptionButtonGadget(-1, 0, "P", 6, 41, 20, -1, -1, nullptr, 0, nullptr, 0, nullptr);
      // The first item starts the row, and the others are placed next to the one before.
      if (i == 0) list->AddItem(item);
      else list->AddItemBeside(item, 40);
    }
    return list;
  }
};

TEST_F(UiWidgetPaged, AHorizontalPageEasesOutOver14Passes) {
  auto list = MakeRow();
  EXPECT_EQ(manager->SendEvent(31, kMsgPageScrollX, -1), 1);
  EXPECT_EQ(list->pageTotal, -40);
  ASSERT_EQ(PlayedSounds().size(), 1u);
  EXPECT_EQ(PlayedSounds()[0].id, 9);
  std::vector<int> steps;
  // The limit of 20 passes keeps the test from hanging if the animation never ends.
  for (int pass = 0; pass < 20 && list->pageAnimating; ++pass) {
    const int before = list->firstItem->rect.left;
    manager->RunIdleHandlers();
    steps.push_back(before - list->firstItem->rect.left);
  }
  // Each pass moves a quarter of what is left, rounded down but at least 1: 40 gives 10, the
  // remaining 30 gives 7, then 23 gives 5. The steps add up to the full 40.
  EXPECT_EQ(steps, (std::vector<int>{10, 7, 5, 4, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(list->firstItem->rect.left, 60);
  // Back again.
  manager->SendEvent(31, kMsgPageScrollX, 1);
  // The way back is set to 41 and not 40, unlike the vertical page, which has the same distance
  // both ways.
  EXPECT_EQ(list->pageTotal, 41);
}

TEST_F(UiWidgetPaged, ASecondPageMessageCompletesTheFirst) {
  auto list = MakeRow();
  manager->SendEvent(31, kMsgPageScrollX, -1);
  manager->RunIdleHandlers();
  EXPECT_EQ(list->firstItem->rect.left, 90);
  // One pass has moved 10 of the 40 pixels. The new message first jumps over the remaining 30, so
  // that pages keep starting on item edges, and then begins its own page with nothing done yet.
  manager->SendEvent(31, kMsgPageScrollX, -1);
  // The first page ended at 60; the next page starts from there.
  EXPECT_EQ(list->pageTotal, -40);
  EXPECT_EQ(list->firstItem->rect.left, 60);
  EXPECT_EQ(list->pageDone, 0);
}

TEST_F(UiWidgetPaged, NothingToPageMeansNoSound) {
  auto list = MakeRow();
  // The message still returns 1 when the row is already at its start; the missing animation and
  // sound are what show that nothing moved.
  EXPECT_EQ(manager->SendEvent(31, kMsgPageScrollX, 1), 1);
  EXPECT_EQ(list->pageAnimating, 0);
  EXPECT_TRUE(PlayedSounds().empty());
  // Paged on to the end: the last item ends inside the list.
  list->MoveItems(-200, 0);
  manager->SendEvent(31, kMsgPageScrollX, -1);
  EXPECT_EQ(list->pageAnimating, 0);
  EXPECT_TRUE(PlayedSounds().empty());
}

TEST_F(UiWidgetPaged, AVerticalPageBringsTheNextItemToTheTop) {
  auto list = std::make_unique<PagedListGadget>(32, kListHoverTracking, nullptr);
  list->SetWidth(200);
  list->SetHeight(50);
  list->MoveTo(100, 100, 0);
  list->Activate();
  // Six rows at a pitch of 20 overflow the 50-pixel height. Unlike MakeRow, this list leaves
  // scrollSound as constructed, and its page plays nothing.
  for (int i = 0; i < 6; ++i) list->AddItem(Row(i));
  manager->SendEvent(32, kMsgPageScrollY, -1);
  EXPECT_EQ(list->pageTotal, -20);
  for (int pass = 0; pass < 20 && list->pageAnimating; ++pass) manager->RunIdleHandlers();
  EXPECT_EQ(list->firstItem->rect.top, 80);
  EXPECT_TRUE(PlayedSounds().empty());
  manager->SendEvent(32, kMsgPageScrollY, 1);
  EXPECT_EQ(list->pageTotal, 20);
}

// ---- key binding ----

class UiWidgetKeyBind : public UiWidgetList {
 protected:
  void SetUp() override {
    UiWidgetList::SetUp();
    // Saves the global key map and starts from the defaults alone, since these tests rebind keys
    // and expect exact entries. The fill message goes through the manager, so it is sent after the
    // list is activated.
    std::copy(std::begin(gKeyMap), std::end(gKeyMap), savedMap);
    std::fill(std::begin(gKeyMap), std::end(gKeyMap), 0);
    SetDefaultKeyMap();
    list = std::make_unique<KeyBindListGadget>(200, kListHoverTracking | kListScrollBar, FillKeyBindList);
    list->SetWidth(420);
    list->SetHeight(300);
    list->MoveTo(20, 20, 0);
    list->Activate();
    manager->SendEvent(200, kMsgListKey, 0);
  }
  void TearDown() override {
    // The list must go before the base TearDown deletes the manager it is registered with. The
    // screen manager pointer is cleared because some tests point it at a local variable.
    list.reset();
    gShellScreenManager = nullptr;
    std::copy(std::begin(savedMap), std::end(savedMap), gKeyMap);
    UiWidgetList::TearDown();
  }
  ButtonGadget* RowOf(int action) {
    // Searches the list afresh at each call, so it still finds the row after a refill. Separators
    // carry 0, so asking for 0 gives the first of them, and an action without a row gives null.
    for (ButtonGadgetBase* item = list->firstItem; item; item = item->link) {
      auto* b = static_cast<ButtonGadget*>(item);
      if (b->clickParam == action) return b;
    }
    return nullptr;
  }
  // Points at a row (hover) and presses a key.
  int Press(ButtonGadget* row, int scanCode) {
    // The message holds a scan code and no row, so the hovered row decides which action is bound.
    // The result is 1 when the key was taken and 0 when it was refused.
    Mouse(512, row->rect.left + 5, row->rect.top + 3);
    EXPECT_EQ(list->hoverItem, row);
    return manager->SendEvent(200, kMsgKeyPressed, scanCode);
  }
  std::unique_ptr<KeyBindListGadget> list;
  int32_t savedMap[kKeyMapSize];
};

TEST_F(UiWidgetKeyBind, AFillShows13RowsAnd3SeparatorsInTableOrder) {
  std::vector<int> actions;
  for (ButtonGadgetBase* item = list->firstItem; item; item = item->link)
    actions.push_back(static_cast<ButtonGadget*>(item)->clickParam);
  // The zeros are the separators. The list keeps the order of the table, so the action numbers may
  // have gaps.
  EXPECT_EQ(actions, (std::vector<int>{1, 2, 3, 4, 0, 9, 10, 11, 0, 16, 17, 18, 21, 0, 24, 26}));
  ButtonGadget* forward = RowOf(1);
  ASSERT_EQ(forward->lineCount, 2);
  EXPECT_STREQ(forward->lines[1], gKeyNames[200]);
  EXPECT_EQ(forward->lineX[1], kKeyColumnInGame);
  EXPECT_EQ(forward->colourScheme, 2);
  EXPECT_STREQ(RowOf(10)->lines[1], "---") << "no key bound";
  EXPECT_EQ(list->scrollBarOn, 0) << "16 rows of 12 fit in 300";
}

TEST_F(UiWidgetKeyBind, TheFrontEndLaysTheKeyColumnAt310) {
  int marker = 0;
  // Any non-null pointer selects the front-end layout. This one is the address of an int, so code
  // run from here must test the pointer and not read through it.
  gShellScreenManager = reinterpret_cast<ShellScreenManager*>(&marker);
  manager->SendEvent(200, kMsgListKey, 0);
  EXPECT_EQ(RowOf(1)->lineX[1], kKeyColumnFrontEnd);
  EXPECT_EQ(RowOf(1)->colourScheme, 6);
}

TEST_F(UiWidgetKeyBind, RebindingClearsTheOtherActionsKeyAndTheOldKey) {
  // The reverse key (208) pressed over the forward row.
  EXPECT_EQ(Press(RowOf(1), 208), 1);
  EXPECT_STREQ(RowOf(1)->lines[1], gKeyNames[208]);
  EXPECT_STREQ(RowOf(2)->lines[1], "---");
  EXPECT_EQ(gKeyMap[208], 1);
  EXPECT_EQ(gKeyMap[200], 0) << "an action has one key";
  EXPECT_EQ(list->itemCount, 16);
  // A second key for the same action removes the first.
  EXPECT_EQ(Press(RowOf(1), 30), 1);
  EXPECT_EQ(gKeyMap[208], 0);
  EXPECT_EQ(gKeyMap[30], 1);
}

TEST_F(UiWidgetKeyBind, SeparatorAndNonBindableRowsChangeNothing) {
  ButtonGadget* separator = static_cast<ButtonGadget*>(RowOf(4)->link);
  ASSERT_EQ(separator->clickParam, 0);
  EXPECT_EQ(Press(separator, 30), 0);
  // Action 5 has no row in the filled list, so one is made by hand. It can be pointed at like the
  // others, but the key is refused and the map stays as it was.
  list->AddItem(MakeKeyBindRow(5, 0, 300));
  EXPECT_EQ(Press(static_cast<ButtonGadget*>(list->LastItem()), 30), 0);
  EXPECT_EQ(gKeyMap[30], 0);
}

TEST_F(UiWidgetKeyBind, EscapeInTheFrontEndAndDuringPlay) {
  // During play Escape suspends the in-game menu (state 4) and a second one brings it back.
  gInGameMenuState = kMenuPause;
  EXPECT_EQ(Press(RowOf(1), 1), 1);
  EXPECT_EQ(gInGameMenuState, kMenuSuspended);
  EXPECT_EQ(Press(RowOf(1), 1), 1);
  EXPECT_EQ(gInGameMenuState, kMenuPause);
  gInGameMenuState = kMenuNone;
  int marker = 0;
  gShellScreenManager = reinterpret_cast<ShellScreenManager*>(&marker);
  // With a screen manager set, Escape is not consumed: the result is 0, the menu state stays put
  // and scan code 1 keeps its pause action.
  EXPECT_EQ(Press(RowOf(1), 1), 0);
  EXPECT_EQ(gInGameMenuState, kMenuNone);
  EXPECT_EQ(gKeyMap[1], kActionPause);
}

TEST_F(UiWidgetKeyBind, ScanCodesOutsideTheKeyMapAreRefused) {
  EXPECT_EQ(Press(RowOf(1), 256), 0);
  EXPECT_EQ(Press(RowOf(1), -1), 0);
  EXPECT_EQ(gKeyMap[200], 1);
  // Codes without a name show "---".
  std::unique_ptr<ButtonGadget> row(MakeKeyBindRow(1, 221, 300));
  EXPECT_STREQ(row->lines[1], "---");
  row.reset(MakeKeyBindRow(1, 0, 300));
  EXPECT_STREQ(row->lines[1], "---");
  // 250 lies inside the key map but has no name, so it is bound and shown as dashes. That differs
  // from 256 and -1, which are refused.
  EXPECT_EQ(Press(RowOf(1), 250), 1);
  EXPECT_STREQ(RowOf(1)->lines[1], "---");
}

}  // namespace
}  // namespace ui_test
