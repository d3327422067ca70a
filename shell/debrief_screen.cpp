// The debrief after a level played from the shell, and its two statistics pages: one state
// object owns the widgets of all three pages, so that moving between them hides and shows
// instead of rebuilding.

#include "shell/debrief_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/core/app_globals.h"
#include "app/sound/cd_player.h"
#include "app/display/display_palette.h"
#include "net/session.h"
#include "net/roster_panel.h"
#include "net/session_machine.h"
#include "platform/os/debug.h"
#include "script/debrief.h"
#include "shell/mp_setup.h"
#include "shell/profile.h"
#include "shell/screen_manager.h"
#include "shell/shell.h"
#include "shell/shell_controller.h"
#include "ui/shell_globals.h"
#include "shell/shell_goto.h"
#include "shell/shell_input.h"
#include "shell/shell_screens.h"
#include "shell/shell_state.h"
#include "shell/shell_text.h"
#include "ui/shell_widgets.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"
#include "ui/list_box.h"
#include "ui/picture_gadget.h"
#include "ui/shell_screen.h"
#include "ui/soft_text.h"
#include "ui/toggle_button.h"
#include "world/human_player.h"
#include "world/level_state.h"
#include "app/core/object_types.h"
#include "world/player.h"

// Judges how the level ended, fills two lists with the debrief texts, and shows kill and loss
// figures on two further pages. Steps 63, 66 and 69 enter the debrief, page 1 and page 2; 65, 68
// and 71 leave them. An enter function looks at the previous step to choose between building its
// page and showing it again, and a leave function looks at the next step to choose between hiding
// the page and EndDebrief. DebriefScreen has to run first, since the statistics pages return at
// once while gDebriefState is null. DebriefContinue picks the way out from gReturnScreenCode,
// unless a lobby started the game.
DebriefState* gDebriefState = nullptr;
int32_t gLastCampaignMissionId = 0;
int32_t gLobbyStarted = 0;
char gGameLevelName[kGameLevelNameSize] = "";

namespace {

constexpr uint32_t kShell = 4;
constexpr int kContinueId = 890;
// Shell text numbers indexed by a debrief value from 0 to 7. The run skips 96, which DebriefScreen
// uses for a lost tank, so value 3 gives text 97.
constexpr uint32_t kHeadingByValue[8] = {93, 94, 95, 97, 98, 99, 100, 101};
// Statistics category shown in each column of page 2. It shares its index with kCategoryPictures,
// so the two tables must be reordered together: column 3 shows category 6 under the "htank"
// picture.
constexpr int kCategoryOfColumn[kDebriefColumns] = {8, 0, 1, 6, 2, 3, 4, 7, 5};
constexpr const char* kCategoryPictures[kDebriefColumns] = {"vorlen", "infantry", "lttank", "htank", "aav",
                                                            "bomber", "citadel", "building", "turret"};
// Object type counted in each of the eleven kill rows of page 1, from top to bottom. The order
// must match captions 9 to 19 of that page.
constexpr int kKillTypes[11] = {3, 4, 4, 4, 5, 6, 7, 8, 8, 8, 4};

int PreviousStep() { return gScreenTransitionQueue.PeekPrevious(); }
int NextStep() { return gScreenTransitionQueue.PeekNext(); }

// A caption is a button gadget with no callback, used as plain text. Because it is still a button,
// SetShown activates it, which is why some pages deactivate their captions again afterwards.
CaptionButtonGadget* Caption(const char* text, int font, int width, int height) {
  return new CaptionButtonGadget(-1, font, text, 2, width, height, 0, 0, nullptr, 0, nullptr, 0, nullptr);
}

CaptionButtonGadget* Caption(uint32_t id, int font) { return Caption(ShellString(kShell, id), font, -1, -1); }

void Place(ScreenElement* w, int x, int y, int depth) {
  if (!w) return;
  w->MoveTo(x, y, depth);
  w->Show();
}

// Showing and hiding also switches a button's activity, so a hidden page does not keep active
// buttons. The class check guards the cast, and panels and pictures are merely shown or hidden.
// Null is accepted, which lets callers pass whole arrays with unfilled entries.
void SetShown(ScreenElement* w, bool on) {
  if (!w) return;
  if (on) {
    w->Show();
    if (w->IsKindOf(kUiClassButton)) static_cast<ButtonGadgetBase*>(w)->Activate();
  } else {
    w->Hide();
    if (w->IsKindOf(kUiClassButton)) static_cast<ButtonGadgetBase*>(w)->Deactivate();
  }
}

// Falls back to the player in slot 0 and stores it in gLocalPlayer, so later code that reads the
// global directly sees the same player. The result is still null when slot 0 is empty.
HumanPlayer* LocalPlayer() {
  if (!gLocalPlayer && gPlayerArray[0]) gLocalPlayer = static_cast<HumanPlayer*>(gPlayerArray[0]);
  return gLocalPlayer;
}


ListBoxGadget* MakeList(const UiRect& r) {
  auto* list = new ListBoxGadget(-1, kListScrollBar, nullptr, "media\\dibs\\mainmenu\\quickslider.bmp");
  if (list->vThumbPicture) list->vThumbPicture->SetBlitMode(kBlitColourKeyed);
  list->SetWidth(r.right - r.left);
  list->SetHeight(r.bottom - r.top);
  list->MoveTo(r.left, r.top, 15);
  list->SetFrameColour(164);
  return list;
}

// The texts of one list: the first slot alone, or each further slot after its heading.
void FillList(ListBoxGadget* list, int index, int first, int last, bool headings) {
  for (int slot = first; slot <= last; ++slot) {
    const char* text = GetDebriefText(slot);
    // An unset slot is skipped before its heading is added, so no heading stands without a text.
    if (!text) continue;
    if (headings && slot > 0) {
      const int v = GetDebriefValue(slot);
      // The range check keeps the table lookup in bounds; a value outside 0 to 7 leaves the text
      // without a heading.
      if (v >= 0 && v < 8) list->AddWrappedText(ShellString(kShell, kHeadingByValue[v]), 1, 1);
    }
    list->AddWrappedText(text, 1, 0);
    DebugPrintf("debrief list %d: %s\n", index, text);
  }
}

int OnContinue(UiObject*, int, int) {
  DebriefContinue();
  return 1;
}

}  // namespace

DebriefOutcome JudgeDebriefOutcome(const HumanPlayer* player) {
  DebriefOutcome o;
  // Without a player nothing is judged: the three flags stay false and the page is treated as
  // neither won nor lost.
  if (!player) return o;
  // Every end of a mission clears the player's standing (the script's END_MISSION, a win
  // included, and the last respawn gone alike): only the objective tells a win, and only the
  // tank's own loss, with no respawn to come, a lost tank.
  o.won = player->m_stats.objective != 0;
  // A player whose standing was not cleared and who has no objective is neither won nor lost; the
  // summary then ends with text 93.
  o.lost = !o.won && player->m_stats.left == 0;
  o.tankLost = o.lost && player->LossesInCategory(kStatsHumanTank) > 0 && player->m_respawns == 0;
  return o;
}

// The ranking and times are the race level's (the level type the set-up found in its file).
bool RankedNetworkGame() { return gNetworkAtStart && gRaceLevel; }

// Takes off whole minutes, then whole seconds, and prints what remains as milliseconds. For 2350
// ticks, 75200 ms gives 1 minute, then 15 seconds, then 200, so the text is "01.15.200". The
// marker 999999 is tested before the multiplication, as it is not a time.
std::string FormatNetworkTime(int32_t ticks) {
  if (ticks == 999999) return ShellString(kShell, 144);
  int ms = ticks * 32;
  int minutes = 0, seconds = 0;
  if (ms > 60000) minutes = (ms - 1) / 60000;
  ms -= minutes * 60000;
  if (ms > 1000) seconds = (ms - 1) / 1000;
  ms -= seconds * 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%02d", minutes, seconds, ms);
  return text;
}

// Works line by line and ends each output line with a blank line: "Ann: 2350" becomes "Ann:
// 01.15.200". It must not run twice on the same text, because a second pass would read "01.15.200"
// as 1 tick. Null gives an empty string.
std::string RewriteNetworkTimes(const char* text) {
  std::string out;
  if (!text) return out;
  const char* p = text;
  while (*p) {
    const char* end = std::strchr(p, '\n');
    const std::string line(p, end ? static_cast<std::size_t>(end - p) : std::strlen(p));
    // Steps past the newline, or to the terminating zero when the last line has none, so a
    // trailing newline adds no extra line.
    p = end ? end + 1 : p + line.size();
    const std::size_t colon = line.find(':');
    // A line without a colon carries no time and is copied as it stands.
    if (colon == std::string::npos) {
      out += line + "\n\n";
      continue;
    }
    const long ticks = std::strtol(line.c_str() + colon + 1, nullptr, 10);
    out += line.substr(0, colon) + ": " + FormatNetworkTime(static_cast<int32_t>(ticks)) + "\n\n";
  }
  return out;
}

namespace {

// The players of the level in the roster's row order (the script orders its rows by rank).
std::vector<const Player*> RankedPlayers() {
  std::vector<const Player*> ranked;
  for (int row = 0; row < kRosterRows; ++row) {
    const int slot = GetRosterRowPlayer(row);
    // Leaving out the world's slot matters beyond the ranking: BuildNetworkDebriefTexts casts
    // these players to HumanPlayer to read their names.
    if (slot < 0 || slot >= kWorldPlayerSlot || !PlayedLastLevel(slot) || !gPlayerArray[slot]) continue;
    const Player* p = gPlayerArray[slot];
    // A player found in two roster rows keeps the better place and is listed once.
    if (std::find(ranked.begin(), ranked.end(), p) == ranked.end()) ranked.push_back(p);
  }
  return ranked;
}

}  // namespace

void BuildNetworkDebriefTexts() {
  // The winner is the player of the roster's first row.
  std::string text;
  // An empty ranking is allowed: the text then takes the branch for another winner, with no name
  // between texts 141 and 142.
  const std::vector<const Player*> ranked = RankedPlayers();
  const Player* winner = ranked.empty() ? nullptr : ranked.front();
  if (winner && winner == gLocalPlayer) {
    text = ShellString(kShell, 140);
  } else {
    text = ShellString(kShell, 141);
    if (winner) text += static_cast<const HumanPlayer*>(winner)->m_name;
    text += ShellString(kShell, 142);
  }
  text += ShellString(kShell, 143);
  int place = 1;
  for (const Player* p : ranked)
    text += std::to_string(place++) + ".    " + static_cast<const HumanPlayer*>(p)->m_name + "\n\n";
  // The text grows as it needs: a buffer of a fixed size would cut a long roster.
  SetDebriefText(0, text.c_str());
  // The rewritten string is complete before SetDebriefText replaces the slot, so the old text is
  // no longer being read at that point. A slot without text is left alone.
  if (const char* times = GetDebriefText(1)) SetDebriefText(1, RewriteNetworkTimes(times).c_str());
}

DebriefState::~DebriefState() {
  auto freeAll = [](auto& array) {
    for (auto*& w : array) {
      delete w;
      w = nullptr;
    }
  };
  // The continue button, the lists and the category pictures were activated when they were built,
  // so they are deactivated before they are deleted.
  if (continueButton) continueButton->Deactivate();
  delete background;
  delete mapPicture;
  delete summary;
  delete continueButton;
  freeAll(captions);
  for (ListBoxGadget*& l : lists) {
    if (l) l->Deactivate();
    delete l;
    l = nullptr;
  }
  freeAll(page1Captions);
  freeAll(page1Values);
  freeAll(page1Kills);
  delete page1Heading;
  freeAll(page1Labels);
  freeAll(page1Panels);
  for (HoverButtonGadget*& b : categoryPictures) {
    if (b) b->Deactivate();
    delete b;
    b = nullptr;
  }
  for (auto& column : counts) freeAll(column);
  freeAll(names);
  freeAll(page2Captions);
  delete page2Panel;
  // Clears the global only if it points to this object, so destroying another instance leaves the
  // current debrief in place.
  if (gDebriefState == this) gDebriefState = nullptr;
}

// Leaves the background and the continue button alone: both stay on screen while a statistics page
// is open, so Continue works from there too.
void DebriefState::ShowDebriefPage(bool on) {
  SetShown(summary, on);
  for (CaptionButtonGadget* c : captions) SetShown(c, on);
  for (ListBoxGadget* l : lists) SetShown(l, on);
  // SetShown has just activated these captions as buttons when showing the page. They are plain
  // text, so they are switched off again; the lists stay active.
  for (CaptionButtonGadget* c : captions)
    if (c) c->Deactivate();
  if (summary) summary->Deactivate();
  SetShown(mapPicture, on);
}

void DebriefState::ShowPage1(bool on) {
  for (auto* w : page1Captions) SetShown(w, on);
  for (auto* w : page1Values) SetShown(w, on);
  for (auto* w : page1Kills) SetShown(w, on);
  SetShown(page1Heading, on);
  for (auto* w : page1Labels) SetShown(w, on);
  for (auto* w : page1Panels) SetShown(w, on);
  for (auto* w : page1Captions)
    if (w) w->Deactivate();
}

// Rows without a player hold null labels, which SetShown skips. Showing the category pictures also
// activates them, which brings the column hover back.
void DebriefState::ShowPage2(bool on) {
  for (auto* w : categoryPictures) SetShown(w, on);
  for (auto& column : counts)
    for (auto* w : column) SetShown(w, on);
  for (auto* w : names) SetShown(w, on);
  for (auto* w : page2Captions) SetShown(w, on);
  SetShown(page2Panel, on);
}

int DebriefScreen(ShellScreenManager* m) {
  const int previous = PreviousStep();
  if (!gDebriefState) {
    gDebriefState = new DebriefState();
    std::snprintf(gLevelFolder, sizeof gLevelFolder, "%s", "grids");
  }
  DebriefState* s = gDebriefState;
  // Coming back from a statistics page, the widgets already exist and the outcome has been dealt
  // with. Going on would build a second set and could play the campaign video again.
  if ((previous == 71 || previous == 68) && s->background) {
    s->ShowDebriefPage(true);
    return 1;
  }
  HumanPlayer* player = LocalPlayer();
  if (gCDPlayer) FadeToCdTrack(0);
  const DebriefOutcome outcome = JudgeDebriefOutcome(player);
  const bool defeated = outcome.tankLost;
  const bool won = outcome.won;
  if (gCampaignGame) {
    // Campaign games return to the campaign screen, 61. A win on "androkonB" changes this to 79,
    // which DebriefContinue turns into 7.
    gReturnScreenCode = 61;
    // A lost tank plays no video. A win plays kind 2, and any other end plays kind 3 while the
    // player has lives left.
    if (!defeated) {
      if (won) {
        if (std::strcmp(gPlayedLevelName, "androkonB") == 0) gReturnScreenCode = 79;
        PlayCampaignVideo(gLevelFileName, 2);
        s->videoKind = 2;
      } else if (player && player->m_lives > 0) {
        PlayCampaignVideo(gLevelFileName, 3);
        s->videoKind = 3;
      }
    }
  }
  LoadShellPalette("media\\palettes\\debriefpal.bmp");
  // The page takes the whole screen: nothing of the menus stays over it.
  HideWholeMainMenu(m);
  s->background = new PictureGadget("media\\dibs\\debrief\\debrief.bmp", kPictureSurface, 0);
  Place(s->background, 0, 0, 0);
  char map[64];
  // Mission numbers count from 0 and picture files from 1, with two digits: mission 0 loads
  // debriefMap01.bmp and mission 11 debriefMap12.bmp.
  std::snprintf(map, sizeof map, "media\\dibs\\debrief\\debriefMap%02d.bmp", gLastCampaignMissionId + 1);
  s->mapPicture = new PictureGadget(map, kPictureSurface, 0);
  Place(s->mapPicture, 398, 302, 10);
  // Cleared here and not earlier, because the return screen and the video above depend on it.
  gCampaignGame = 0;
  const bool ranked = RankedNetworkGame();
  if (ranked) BuildNetworkDebriefTexts();
  // Comes after the network rewrite and before the lists are filled, so text 96 replaces a ranking
  // as well as the script's texts.
  if (defeated) {
    FreeDebriefTexts();
    SetDebriefText(0, ShellString(kShell, 96));
  }
  auto* cont = new RadioButtonGadget(kContinueId, 6, 1, ShellString(kShell, 106), 2, 70, 20, -1, -1, OnContinue, 0,
                                     nullptr, 0, nullptr);
  cont->SetFrame(245);
  cont->SetSounds(43, 44, -1);
  Place(cont, 268, 427, 30);
  cont->Activate();
  s->continueButton = cont;
  char levelName[kGameLevelNameSize];
  std::snprintf(levelName, sizeof levelName, "%s", gGameLevelName[0] ? gGameLevelName : gPlayedLevelName);
  // Cuts the extension from the local copy, so "level3.lfl" is shown as "level3" and the global
  // name keeps its full form.
  if (char* dot = std::strchr(levelName, '.')) *dot = 0;
  s->captions[0] = Caption(ranked ? 136 : 90, 1);
  s->captions[1] = Caption(ranked ? 137 : 91, 1);
  Place(s->captions[0], 88, 137, 20);
  Place(s->captions[1], 387, 137, 20);
  s->lists[0] = MakeList(UiRect{78, 157, 338, 407});
  // The ranked list runs down to 407 and overlaps the map picture's place, which starts at 302.
  // Otherwise the list ends at 267, above the picture.
  s->lists[1] = MakeList(ranked ? UiRect{387, 157, 607, 407} : UiRect{387, 157, 607, 267});
  FillList(s->lists[0], 0, 0, 0, false);
  // Slots 1 and 2 share the right-hand list. A ranked game leaves the headings out, because slot 1
  // then holds the times.
  FillList(s->lists[1], 1, 1, 2, !ranked);
  for (ListBoxGadget* l : s->lists) {
    l->Show();
    l->Activate();
  }
  if (player && PlayedLastLevel(player->Slot())) {
    char text[256];
    const char* format = ShellString(kShell, 92);
    // The level name goes where the text has its "%s" (any other "%" stays as it is).
    const char* at = std::strstr(format, "%s");
    // The text is split around its marker and passed as data, never as a format string, so another
    // "%" in it cannot consume arguments. The offset of 2 skips the "%s" itself.
    if (at)
      std::snprintf(text, sizeof text, "%.*s%s%s", static_cast<int>(at - format), format, levelName, at + 2);
    else
      std::snprintf(text, sizeof text, "%s", format);
    std::string summary = text;
    // Ends the sentence with text 94 for a win, 95 for a loss and 93 for neither.
    summary += ShellString(kShell, won ? 94 : outcome.lost ? 95
                                                           : 93);
    s->summary = Caption(summary.c_str(), 2, -1, -1);
    DebugPrintf("debrief summary: %s\n", summary.c_str());
    const int width = s->summary->Width();
    // Centres the caption between x 123 and 597, which needs the width of the finished caption. A
    // width of 200 gives 123 + 274 / 2 = 260.
    Place(s->summary, 123 + (597 - 123 - width) / 2, 49, 30);
  }
  if (gEventManager) gEventManager->SetKeyFunction(HandleShellEscape, 0);
  return 1;
}

int DebriefContinue() {
  // A lobby game sets the quit flag and goes to no other screen, so the return code is not used.
  if (gLobbyStarted) {
    gShellQuit = 1;
    gLobbyStarted = 0;
    // Saved now; the profile itself is freed at shutdown (the shell still reads it).
    if (gPlayerProfile) gPlayerProfile->Write();
    return 1;
  }
  int next = gReturnScreenCode;
  // Returning to screen 46 or 40 resets the session's players first, before GoToScreen is called.
  if (next == 46 || next == 40) GameSession().ResetSessionPlayers();
  if (next == 34 || next == 79) next = 7;
  GoToScreen(next);
  return 1;
}

// Presses Continue from code and returns 1 if it did. Screens 64, 67 and 70 are the debrief and
// its two statistics pages; on any other screen, or while the button is missing or hidden, it
// returns 0 and does nothing.
int DebriefPressContinue() {
  const int current = gShellController ? gShellController->currentScreen : -1;
  if (current != 64 && current != 67 && current != 70) return 0;
  DebriefState* s = gDebriefState;
  if (!s || !s->continueButton || !s->continueButton->shown) return 0;
  s->continueButton->OnMouseDown(0, 0, 0, 0);
  // Checked again in case the mouse-down ended the debrief and freed the button along with the
  // state.
  if (gDebriefState == s && s->continueButton) s->continueButton->OnMouseUp(0, 0, 0, 0);
  return 1;
}

namespace {

// Leaving any page for a screen outside the three ends the debrief.
void EndDebrief() {
  // Tears down in order: the escape key handler set by DebriefScreen goes before the state, and
  // the screen is cleared while the widgets still exist. The shell palette is loaded unless the
  // way leads to the campaign screen, 61.
  FreeDebriefTexts();
  if (gEventManager) gEventManager->ClearKeyFunction(0);
  ClearShellScreen();
  if (gReturnScreenCode != 61) LoadShellPalette("media\\palettes\\shellpal.bmp");
  delete gDebriefState;
  gDebriefState = nullptr;
}

bool StaysInDebrief(int next, int a, int b) { return next == a || next == b; }

}  // namespace

int LeaveDebriefPage(ShellScreenManager*) {
  if (!gDebriefState) return 1;
  // Steps 66 and 69 enter the two statistics pages, so the debrief page is just hidden and can be
  // shown again from the kept state.
  if (StaysInDebrief(NextStep(), 66, 69)) {
    gDebriefState->ShowDebriefPage(false);
    return 1;
  }
  EndDebrief();
  return 1;
}

int StatisticsPage1(ShellScreenManager*) {
  if (!gDebriefState) return 1;
  DebriefState* s = gDebriefState;
  const int previous = PreviousStep();
  // Both conditions are needed: the first visit from the debrief page also comes from step 65, but
  // has nothing built to show yet.
  if ((previous == 65 || previous == 71) && s->page1Built) {
    s->ShowPage1(true);
    return 1;
  }
  s->page1Built = 1;
  HumanPlayer* p = LocalPlayer();
  static constexpr int kLeftRows[9] = {100, 120, 140, 160, 180, 200, 220, 250, 280};
  for (int k = 0; k < 20; ++k) {
    // Texts 107 to 126 in order: the first nine go in the left column, the other eleven in the
    // right. Caption 9 lands at y 120 and caption 19 at 320, the same heights as the first and
    // last kill counts.
    s->page1Captions[k] = Caption(107 + static_cast<uint32_t>(k), 0);
    const int x = k < 9 ? 96 : 366, y = k < 9 ? kLeftRows[k] : 120 + 20 * (k - 9);
    Place(s->page1Captions[k], x, y, 30);
  }
  // The last three figures are sums of two debrief values: with 3 in value 1 and 4 in value 2, the
  // seventh row shows 7. Figures that come from the player are 0 when there is none.
  const int values[9] = {0,
                         p ? p->PowerupsCollected() : 0,
                         p ? p->TankTickCount() / 1000 : 0,
                         0,
                         0,
                         0,
                         GetDebriefValue(1) + GetDebriefValue(2),
                         GetDebriefValue(3) + GetDebriefValue(4),
                         GetDebriefValue(5) + GetDebriefValue(6)};
  // Matches kLeftRows for the first six rows; the last three figures sit 10 pixels below the top
  // of their captions.
  static constexpr int kValueRows[9] = {100, 120, 140, 160, 180, 200, 230, 260, 290};
  for (int k = 0; k < 9; ++k) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", values[k]);
    s->page1Values[k] = Caption(text, 0, -1, -1);
    Place(s->page1Values[k], 276, kValueRows[k], 30);
  }
  for (int k = 0; k < 11; ++k) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", p ? p->KillsWithType(kKillTypes[k]) : 0);
    s->page1Kills[k] = Caption(text, 0, -1, -1);
    Place(s->page1Kills[k], 546, 120 + 20 * k, 30);
  }
  s->page1Heading = Caption(ShellString(kShell, 133), 2, 540, -1);
  Place(s->page1Heading, 66, 30, 30);
  s->page1Labels[0] = Caption(134, 1);
  s->page1Labels[1] = Caption(135, 1);
  Place(s->page1Labels[0], 96, 80, 30);
  Place(s->page1Labels[1], 366, 80, 30);
  const UiRect frames[2] = {{86, 80, 346, 360}, {356, 80, 586, 360}};
  for (int k = 0; k < 2; ++k) {
    s->page1Panels[k] = new FramedPanel(frames[k].right - frames[k].left, frames[k].bottom - frames[k].top, 245, 0);
    Place(s->page1Panels[k], frames[k].left, frames[k].top, 15);
  }
  return 1;
}

int LeaveStatisticsPage1(ShellScreenManager*) {
  if (!gDebriefState) return 1;
  // Step 111 also keeps the debrief alive: the page is hidden and its widgets stay for a later
  // return.
  if (StaysInDebrief(NextStep(), 63, 69) || NextStep() == 111) {
    gDebriefState->ShowPage1(false);
    return 1;
  }
  EndDebrief();
  return 1;
}

// Repaints the background of a whole column of counts. Colour 254 is the one the labels are
// created with, so switching off restores their first look. Rows without a player have no label
// and are skipped.
void HighlightCategory(int column, int on) {
  DebriefState* s = gDebriefState;
  if (!s || column < 0 || column >= kDebriefColumns) return;
  for (TextLabelGadget* label : s->counts[column])
    if (label) {
      label->bgColour = on ? gShellHighlightColour : 254;
      label->Invalidate();
    }
}

namespace {

int CategoryEnter(void*, int, int column) {
  HighlightCategory(column, 1);
  return 1;
}
int CategoryLeave(void*, int, int column) {
  HighlightCategory(column, 0);
  return 1;
}

}  // namespace

std::string CountText(int kills, int losses) {
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d", kills > 999 ? 999 : kills, losses > 999 ? 999 : losses);
  return text;
}

// The step multiplies the 40-pixel row pitch. Three slots give rows at y 140, 220 and 300, while
// four or more give 140, 180, 220 and so on.
int StatisticsRowStep(int playedSlots) { return playedSlots < 4 ? 2 : 1; }

int StatisticsPage2(ShellScreenManager*) {
  if (!gDebriefState) return 1;
  DebriefState* s = gDebriefState;
  const int previous = PreviousStep();
  if ((previous == 65 || previous == 68) && s->page2Built) {
    s->ShowPage2(true);
    return 1;
  }
  s->page2Built = 1;
  // The slots are counted before anything is placed, because the row step depends on the total.
  int played = 0;
  for (int slot = 0; slot < kNumPlayerSlots; ++slot)
    if (PlayedLastLevel(slot)) ++played;
  const int step = StatisticsRowStep(played);
  for (int j = 0; j < kDebriefColumns; ++j) {
    char name[64];
    std::snprintf(name, sizeof name, "media\\dibs\\debrief\\%s.bmp", kCategoryPictures[j]);
    // The same file is given for all four pictures, so pointing at one changes no image; the enter
    // and leave callbacks mark the column instead.
    auto* b = new HoverButtonGadget(-1, name, name, name, name, nullptr, 0, nullptr, 0, nullptr);
    b->SetColourKey(254);
    b->SetBlitMode(kBlitColourKeyed);
    b->SetSounds(49, 49, -1);
    b->enterFunction = CategoryEnter;
    // Comes back as the callback's last argument, telling CategoryEnter which column to mark.
    b->enterValue = j;
    b->leaveFunction = CategoryLeave;
    b->leaveValue = j;
    Place(b, 78 + 60 * j, 52, 15);
    b->Activate();
    s->categoryPictures[j] = b;
  }
  // Counts the rows shown, not the slots, so unused slots leave no gaps. It also indexes counts
  // and names.
  int row = 0;
  for (int slot = 0; slot < kNumPlayerSlots; ++slot) {
    if (!PlayedLastLevel(slot) || !gPlayerArray[slot]) continue;
    const Player* p = gPlayerArray[slot];
    // The row positions of the page's layout: 140 + 40k (the ninth row is k = 8).
    const int y = 140 + 40 * row * step;
    for (int j = 0; j < kDebriefColumns; ++j) {
      const int c = kCategoryOfColumn[j];
      auto* label = new TextLabelGadget(CountText(p->KillsInCategory(c), p->LossesInCategory(c)).c_str(), 245, 0, 60,
                                        -1, 0, 0, 254);
      Place(label, 66 + 60 * j + 12, y, 15);
      s->counts[j][row] = label;
    }
    // The world's slot takes its name from text 132 and is not cast to HumanPlayer.
    const char* name = slot == kWorldPlayerSlot ? ShellString(kShell, 132) : static_cast<const HumanPlayer*>(p)->m_name;
    s->names[row] = new TextLabelGadget(name, 245, 1, -1, 20, 0, 0, 254);
    Place(s->names[row], 76, y - 15, 15);
    // The label arrays hold kDebriefRows entries, so the loop stops before a tenth row could write
    // past them.
    if (++row >= kDebriefRows) break;
  }
  s->page2Captions[0] = Caption(ShellString(kShell, 127), 2, 540, -1);
  Place(s->page2Captions[0], 66, 30, 15);
  s->page2Captions[1] = Caption(128, 1);
  Place(s->page2Captions[1], 76, 110, 15);
  s->page2Panel = new FramedPanel(540, 80, 245, 0);
  Place(s->page2Panel, 66, 20, 15);
  return 1;
}

int LeaveStatisticsPage2(ShellScreenManager*) {
  if (!gDebriefState) return 1;
  // Mirrors page 1: the other two pages and step 111 hide this page, and any other step ends the
  // debrief.
  if (StaysInDebrief(NextStep(), 63, 66) || NextStep() == 111) {
    gDebriefState->ShowPage2(false);
    return 1;
  }
  EndDebrief();
  return 1;
}
