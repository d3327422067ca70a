#pragma once
// The debrief and statistics pages' shared state and the pieces of them tests look at.

#include <cstdint>
#include <string>

class ButtonGadget;
class CaptionButtonGadget;
class FramedPanel;
class HoverButtonGadget;
class ListBoxGadget;
class PictureGadget;
class RadioButtonGadget;
class TextLabelGadget;

constexpr int kDebriefColumns = 9;
constexpr int kDebriefRows = 9;

struct DebriefState {
  DebriefState() = default;
  ~DebriefState();
  DebriefState(const DebriefState&) = delete;
  DebriefState& operator=(const DebriefState&) = delete;

  void ShowDebriefPage(bool on);
  void ShowPage1(bool on);
  void ShowPage2(bool on);

  // The debrief page.
  PictureGadget* background = nullptr;
  PictureGadget* mapPicture = nullptr;
  CaptionButtonGadget* summary = nullptr;
  RadioButtonGadget* continueButton = nullptr;
  CaptionButtonGadget* captions[2] = {};
  ListBoxGadget* lists[2] = {};
  // The campaign video the page played (2 won, 3 lost; 0 none).
  int32_t videoKind = 0;
  // Page 1.
  int32_t page1Built = 0;
  CaptionButtonGadget* page1Captions[20] = {};
  CaptionButtonGadget* page1Values[9] = {};
  CaptionButtonGadget* page1Kills[11] = {};
  CaptionButtonGadget* page1Heading = nullptr;
  CaptionButtonGadget* page1Labels[2] = {};
  FramedPanel* page1Panels[2] = {};
  // Page 2.
  int32_t page2Built = 0;
  HoverButtonGadget* categoryPictures[kDebriefColumns] = {};
  TextLabelGadget* counts[kDebriefColumns][kDebriefRows] = {};
  TextLabelGadget* names[kDebriefRows] = {};
  CaptionButtonGadget* page2Captions[2] = {};
  FramedPanel* page2Panel = nullptr;
};

// From the first entry to the debrief until a screen outside the three pages is entered.
extern DebriefState* gDebriefState;
// The campaign mission last played (its map picture is number + 1).
extern int32_t gLastCampaignMissionId;
// The game was started by a lobby: the debrief's continue ends the program.
extern int32_t gLobbyStarted;
// The game's level name (a network game names it when it begins); "" none.
constexpr int kGameLevelNameSize = 64;
extern char gGameLevelName[kGameLevelNameSize];
// A network game of a race level: the page shows the ranking and the times.
bool RankedNetworkGame();

// What the page says of the level that ended. won: the objective was met. lost: the mission
// ended without it (the script's end, or the last respawn gone). tankLost: lost with the
// player's own tank destroyed and no respawn left: the page then says the tank was lost.
struct DebriefOutcome {
  bool won = false;
  bool lost = false;
  bool tankLost = false;
};
class HumanPlayer;
DebriefOutcome JudgeDebriefOutcome(const HumanPlayer* player);

// The continue button's routine: the screen to return to (the main menu for 34 and 79).
int DebriefContinue();
// The first two debrief texts rewritten for a ranked network game: the ranking, the times.
void BuildNetworkDebriefTexts();
// A network time of ticks (32 ms each) as minutes.seconds.milliseconds; 999999 has none.
std::string FormatNetworkTime(int32_t ticks);
// The label: ticks lines of a text rewritten as label: time.
std::string RewriteNetworkTimes(const char* text);
// "kills/losses", each at most 999.
std::string CountText(int kills, int losses);
// Page 2's row step: every second row for fewer than four players.
int StatisticsRowStep(int playedSlots);
// Page 2's hover of a category column.
void HighlightCategory(int column, int on);
