// The screen table: the enter, idle and leave routines of the 38 screens, with the trivial
// screens' steps (start-up, quit) and the run-level screen.

#include <strings.h>

#include "app/core/app_globals.h"
#include "app/sound/cd_player.h"
#include "platform/os/msgbox.h"
#include "shell/campaign_flow.h"
#include "shell/mp_setup.h"
#include "shell/profile.h"
#include "shell/saved_games_screen.h"
#include "shell/screen_manager.h"
#include "shell/shell.h"
#include "shell/shell_controller.h"
#include "shell/shell_goto.h"
#include "shell/shell_screens.h"
#include "ui/event_manager.h"
#include "ui/shell_fonts.h"
#include "world/human_player.h"

namespace {

// Start-up, leave: the shell's palette and widgets, unless the program is quitting, going to
// a logo or running a level named on the command line.
int StartupLeave(ShellScreenManager* m) {
  // targetScreen is set when a request is accepted, before this leave step runs, so it already
  // names the destination. Without a controller, -1 matches none of the codes below.
  const int target = gShellController ? gShellController->targetScreen : -1;
  // Target 4 is the screen entered by step 3 (QuitEnter), 82 the one entered by 81
  // (StudioLogoEnter), 85 the one entered by 84 (MakerLogoEnter). Returning 1 still finishes the
  // step, so the queue moves on.
  if (target == 4 || target == 82 || target == 85 || gCommandLineLevel) return 1;
  LoadShellPalette("media\\palettes\\shellpal.bmp");
  m->BuildShellWidgets();
  return 1;
}

// Runs as step 3 after a request for screen 4. The CD fade is stopped before the profile's volumes
// are set; without a profile the volumes stay as they are.
int QuitEnter(ShellScreenManager* m) {
  m->TeardownShellWidgets();
  gShellQuit = 1;
  RemoveCdFade();
  if (gPlayerProfile) {
    SetCDVolume(gPlayerProfile->cdVolume);
    SetWaveVolume(static_cast<uint16_t>(gPlayerProfile->waveVolume & 0xFFFF));
  }
  return 1;
}

// The code indexes gScreenTable directly, so it must lie in 0 to 113. Code 17, for example, is 3 *
// 5 + 2, the leave step of screen 5.
struct TableEntry {
  int code;
  ScreenStepRoutine routine;
};
// The routines this front end has; every other entry is ReturnTrue.
// clang-format off
const TableEntry kRoutines[] = {
    {0, RegisterShellController}, {2, StartupLeave},       {3, QuitEnter},          {6, MainMenuEnter},      {54, RunLevelEnter},
    {72, TitleScreenEnter},  {74, TitleScreenLeave},  {84, MakerLogoEnter},    {86, LogoVideoLeave},
    {81, StudioLogoEnter},   {83, LogoVideoLeave},
    {75, CreditsVideoEnter}, {77, WonVideoLeave},     {87, IntroVideoEnter},   {89, IntroVideoLeave},
    {90, TrainingVideoEnter}, {92, TrainingVideoLeave}, {96, CampaignIntroVideoEnter}, {98, CampaignVideoLeave},
    {99, BriefingVideoEnter}, {101, CampaignVideoLeave}, {102, ChapterWonVideoEnter}, {104, WonVideoLeave},
    {105, GameWonVideoEnter}, {107, WonVideoLeave},
    {9, MissionMenuEnter},   {11, MissionMenuLeave},  {12, OptionsMenuEnter},  {14, OptionsMenuLeave},
    {18, DifficultyEnter},   {20, DifficultyLeave},   {21, CustomizeEnter},    {23, CustomizeLeave},
    {30, LevelSelectEnter},  {32, LevelSelectLeave},  {33, SavedGamesEnter},   {35, SavedGamesLeave},
    {78, TrainingEnter},     {80, TrainingLeave},  {57, CampaignStartMenuEnter}, {59, CampaignStartMenuLeave},
    {60, CampaignScreenEnter}, {62, CampaignScreenLeave},
    {15, KeyScreenEnter},    {17, KeyScreenLeave},    {24, SoundScreenEnter},    {26, SoundScreenLeave},
    {27, CreditsEnter},      {29, CreditsLeave},
    {63, DebriefScreen},     {65, LeaveDebriefPage},  {66, StatisticsPage1},   {68, LeaveStatisticsPage1},
    {69, StatisticsPage2},   {71, LeaveStatisticsPage2}, {111, DebriefScreen}, {113, LeaveDebriefPage},
    {36, EnterConnectionScreen}, {38, LeaveConnectionScreen}, {39, EnterHostGameScreen}, {41, LeaveHostGameScreen},
    {42, EnterPlayerNameScreen}, {44, LeavePlayerNameScreen}, {45, EnterSessionListScreen},
    {47, LeaveSessionListScreen}, {48, MpSetupScreen},       {50, FreeMpSetupState},
    {51, RunNetLevelEnter},      {53, RunNetLevelLeave},
};
// clang-format on

struct TableBuilder {
  // The fill with ReturnTrue has to come first, since the rows then overwrite only their own
  // codes.
  TableBuilder() {
    for (ScreenStepRoutine& r : gScreenTable) r = ReturnTrue;
    for (const TableEntry& e : kRoutines) gScreenTable[e.code] = e.routine;
  }
};

}  // namespace

ScreenStepRoutine gScreenTable[kScreenCodes];
// Fills the table during static initialization. Before that the entries are null: PushCode
// replaces a null with ReturnTrue, but a ShellController constructed that early would queue a
// start-up step that never runs.
static const TableBuilder gTableBuilder;
