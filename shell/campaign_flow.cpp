// The campaign screen (61): its Enter decides, from the screen shown before, whether the
// progress is read again, what a returning mission did (a win marks it completed, moves on
// to the next mission, may end its chapter or the campaign, and writes an automatic save),
// and whether the screen is shown or the next briefing (or a chapter video) starts. Its Leave
// hands the progress to the mission through the temporary progress file.

#include "shell/campaign_flow.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "app/core/app_globals.h"
#include "app/display/display.h"
#include "app/display/display_palette.h"
#include "app/sound/sound_manager.h"
#include "net/session.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"
#include "platform/os/clock.h"
#include "script/script_runtime.h"
#include "script/script_values.h"
#include "shell/campaign_file.h"
#include "shell/campaign_panel.h"
#include "shell/campaign_progress.h"
#include "shell/file_menus.h"
#include "shell/ingame_menus.h"
#include "shell/profile.h"
#include "shell/screen_manager.h"
#include "shell/shell_controller.h"
#include "shell/shell_dialogs.h"
#include "shell/shell_goto.h"
#include "shell/shell_input.h"
#include "shell/shell_layout.h"
#include "shell/shell_screens.h"
#include "shell/shell_state.h"
#include "shell/shell_text.h"
#include "ui/shell_widgets.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"
#include "ui/picture_gadget.h"
#include "ui/shell_screen.h"
#include "ui/soft_text.h"
#include "ui/toggle_button.h"
#include "ui/value_controls.h"
#include "world/level_file.h"
#include "world/objectives.h"
#include "world/player.h"

int32_t gCampaignReloadRequest = 0;
int32_t gResumingSavedMission = 0;
int32_t gCampaignStartPending = 0;
char* gCampaignObjectivesText = nullptr;

namespace {

constexpr int kNone = kCampaignNoEntry;
constexpr int kCampaignScreen = 61;
constexpr int kShellWidth = 640, kShellHeight = 480;

int PreviousScreen() { return gShellController ? gShellController->previousScreen : -1; }
int CurrentScreen() { return gShellController ? gShellController->currentScreen : -1; }

// A go-to request made by a single-use idle routine of the current event manager.
void RequestScreen(int code) {
  if (gEventManager) gEventManager->AddIdleFunction(SingleUseGoToIdle, code);
}

void FreeObjectivesCopy() {
  delete[] gCampaignObjectivesText;
  gCampaignObjectivesText = nullptr;
}

// The panel line: the text's first "%d" takes the chapter, the second the mission, the first
// "%s" the title; any other "%" is copied as it stands (a text of the tables is never a format).
std::string FillMissionLine(const char* format, int chapter, int mission, const char* title) {
  std::string out;
  int numbers = 0;
  bool named = false;
  for (const char* p = format ? format : ""; *p; ++p) {
    if (p[0] == '%' && p[1] == 'd' && numbers < 2) {
      out += std::to_string(numbers++ == 0 ? chapter : mission);
      ++p;
    } else if (p[0] == '%' && p[1] == 's' && !named) {
      out += title;
      named = true;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

int ObjectiveOfSlotZero() {
  const Player* p = gPlayerArray[0];
  return p && p->m_stats.objective ? 1 : 0;
}

// The script's requests after a won mission: a chapter, and an offset from that chapter's
// entry mission. A chapter or mission outside the campaign is refused with a diagnostic.
void ApplyScriptRequests(Campaign* c, int* selected) {
  const int chapter = gScriptGlobals.nextCampaign;
  if (chapter != kNone) {
    if (chapter >= 0 && chapter < c->m_numChapters) {
      gCurrentChapter = chapter;
    } else {
      DebugPrintf("Campaign: the script asks for chapter %d of %d; ignored\n", chapter, c->m_numChapters);
    }
    gScriptGlobals.nextCampaign = kNone;
  }
  const int offset = gScriptGlobals.nextMission;
  if (offset != kNone) {
    const CampaignMission* entry = FindMissionByChapter(c->m_entryMissions, gCurrentChapter);
    const long id = entry ? long(entry->m_id) + offset : -1;
    if (entry && id >= 0 && id < c->m_numMissions) {
      *selected = int(id);
    } else {
      DebugPrintf("Campaign: the script's mission offset %d in chapter %d names no mission; ignored\n", offset,
                  gCurrentChapter);
    }
    gScriptGlobals.nextMission = kNone;
  }
}

// What a returning won mission does; false when the campaign is over (the game-won video is
// asked for and nothing more happens on this entry).
bool HandleWonMission(Campaign* c, int* selected, bool* chapterVideo) {
  CampaignMission* done = c->m_currentMission;
  if (!done) return true;
  done->m_completed = 1;
  const int doneId = done->m_id;
  if (FindMissionById(c->m_endMissions, doneId)) {
    if (done->m_chapter >= c->m_numChapters - 1) {
      RequestScreen(106);
      gCampaignStartPending = 1;
      return false;
    }
    SelectNextMission(doneId);
    if (!SaveCampaignProgress(nullptr, true)) TellCampaignSaveError();
    RequestScreen(103);
    *chapterVideo = true;
  }
  SelectNextMission(doneId);
  ApplyScriptRequests(c, selected);
  const CampaignMission* now = c->m_currentMission;
  char name[96];
  std::snprintf(name, sizeof name, "%02d_%s", now->m_id + 1, now->m_name);
  SaveCampaignProgressIfAbsent(name);
  return true;
}

// --- the popup -----------------------------------------------------------------------------

struct Popup {
  CaptionButtonGadget* buttons[3] = {};
  CEventManager* manager = nullptr;
  CEventManager* saved = nullptr;
};
Popup* gPopup = nullptr;
// A destroyed popup waits here until the handler that destroyed it has returned.
Popup* gPopupToFree = nullptr;

void FreePopupNow(Popup* p) {
  if (!p) return;
  CEventManager* current = gEventManager;
  gEventManager = p->manager;
  for (CaptionButtonGadget*& b : p->buttons) {
    if (!b) continue;
    b->Hide();
    b->Deactivate();
    delete b;
    b = nullptr;
  }
  gEventManager = current == p->manager ? p->saved : current;
  delete p->manager;
  delete p;
}

int FreeDestroyedPopup(UiObject*, int, int) {
  if (gEventManager) gEventManager->RemoveIdleFunction(FreeDestroyedPopup);
  Popup* p = gPopupToFree;
  gPopupToFree = nullptr;
  FreePopupNow(p);
  return 1;
}

// Back to the campaign screen's own widgets and key routine.
void BackToCampaignScreen() {
  CampaignPanel* panel = gCampaignPanel;
  if (panel) panel->HideCampaignTitle();
  if (gEventManager) gEventManager->SetKeyFunction(CampaignKeyFunction, 0);
  if (CurrentScreen() == kCampaignScreen && !gCampaignReloadRequest) {
    RefreshCampaignPanel();
    if (panel) panel->ShowObjectives();
  }
  if (panel) panel->ShowCampaignButtons();
}

int OnPopupClose(UiObject*, int, int) {
  CampaignPopup(kCampaignPopupDestroy);
  BackToCampaignScreen();
  return 1;
}

CaptionButtonGadget* MakePopupButton(uint32_t text, int width, int height, int x, int y, UiCallback click,
                                     int param = 0) {
  auto* b = new CaptionButtonGadget(-1, 1, ShellString(0, text), 5, width, height, -1, -1, click, param, nullptr, 0,
                                    nullptr);
  b->SetFrame(246);
  b->MoveTo(x, y, 10);
  return b;
}

// --- the typed-code ring -------------------------------------------------------------------

constexpr int kRingSize = 16;
constexpr uint32_t kRingResetMs = 3000;
char gRing[kRingSize];
int gRingPosition = 0;
uint32_t gRingReset = 0;
bool gRingStarted = false;

}  // namespace

void SelectNextMission(int completedId) {
  Campaign* c = gCampaign;
  if (c && completedId + 1 < c->m_numMissions) SelectMission(c, completedId + 1);
}

uint32_t CampaignMissionLineString(int chapter) {
  return chapter >= 0 && chapter < 25 ? uint32_t(44 + chapter) : 44u;
}

void EnterCampaignScreen() {
  const int prev = PreviousScreen();
  const bool fromDebrief = prev == 64 || prev == 67 || prev == 70;
  int selected = kNone;
  int won = 0;
  int resume = 0;
  bool chapterVideo = false;

  ShowMouseCursor();
  SetSoftTextClip(0, 0, kShellWidth, kShellHeight);
  if (!(prev == kCampaignScreen && !gCampaignReloadRequest && gCampaign)) {
    BeginLocalGame();
    resume = gCampaignReloadRequest;
    gCampaignReloadRequest = 0;
    if (!ParseCampaignFile()) {
      // A campaign file the game cannot play: a message, and back to the main menu.
      const std::string text = "The campaign file fonts\\camp.cmp cannot be read: " + gCampaignFileError + ".";
      int width = 300, height = 140;
      ShowShellMessage(text.c_str(), &width, &height);
      gCampaignStartPending = 1;
      RequestScreen(7);
      return;
    }
    Campaign* c = gCampaign;
    bool storedEntry = false;
    if (resume || fromDebrief || prev == 34 || prev == 55 || prev == 100 || prev == 103) {
      if (!LoadCampaignProgress() && CampaignSaveError()[0]) {
        // Damaged progress: said on screen, and no new campaign is started over it.
        TellCampaignSaveError();
        gCampaignStartPending = 1;
        RequestScreen(7);
        return;
      }
      if (c->m_entryMissionId != kNone) {
        selected = c->m_entryMissionId;
        storedEntry = true;
      }
    }
    if (!resume && fromDebrief) {
      won = ObjectiveOfSlotZero();
      const int before = selected;
      if (won && !HandleWonMission(c, &selected, &chapterVideo)) return;
      if (selected != before) storedEntry = false;
      gScriptGlobals.nextCampaign = kNone;
      gScriptGlobals.nextMission = kNone;
      std::memcpy(gCampaignVariables, gCampaignBlock, sizeof gCampaignVariables);
    }
    // The stored entry mission comes back only while it is still to be played: once won, the
    // mission after it stays current (else the campaign would stop at a completed mission
    // with its start button locked).
    const CampaignMission* entry = storedEntry ? c->Mission(selected) : nullptr;
    if (entry && entry->m_completed) selected = kNone;
    if (selected != kNone) {
      SetEntryMission(c, selected);
      SelectMission(c, selected);
    } else if (!fromDebrief) {
      const CampaignMission* entry = FindMissionByChapter(c->m_entryMissions, gCurrentChapter);
      if (entry && c->m_currentMission && c->m_currentMission->m_id < entry->m_id) SelectMission(c, entry->m_id);
    }
  }
  if (prev != kCampaignScreen && gScreenTransitionQueue.PeekPrevious() != 59) {
    ClearShellScreen();
    LoadScreenPalette(ShellString(0, 3));
  }
  if (gEventManager) gEventManager->SetKeyFunction(CampaignKeyFunction, 0);
  const bool start = resume || (prev != 100 && !(fromDebrief && !won));
  if (start && gCampaign && gCampaign->m_currentMission) {
    gCampaignStartPending = 1;
    std::snprintf(gLevelFileName, sizeof gLevelFileName, "%s", gCampaign->m_currentMission->m_name);
    // After a chapter's end its video comes first; its return asks for the briefing.
    if (!chapterVideo) RequestScreen(100);
    if (!resume && !SaveCampaignProgress(nullptr, true)) TellCampaignSaveError();
    return;
  }
  gCampaignStartPending = 0;
  if (gCampaignPanel) gCampaignPanel->BuildCampaignButtons();
  RefreshCampaignPanel();
  if (gCampaignPanel) gCampaignPanel->ShowObjectives();
}

void LeaveCampaignScreen() {
  const int next = gScreenTransitionQueue.PeekNext();
  if (gEventManager) gEventManager->ClearKeyFunction(0);
  if (gPopup) {
    Popup* p = gPopup;
    gPopup = nullptr;
    FreePopupNow(p);
  }
  if (next == 54 && !gResumingSavedMission) {
    SaveCampaignProgress(nullptr, true);
  } else {
    gResumingSavedMission = 0;
  }
  if (gFileMenuFromShell) {
    CloseLoadGameMenu();
    CloseSaveGameMenu();
    gInGameMenuState = 0;
  }
  if (next != 60) LoadShellPalette("media\\palettes\\shellpal.bmp");
  // The mission starts with the campaign's variables.
  if (next == 54) std::memcpy(gCampaignBlock, gCampaignVariables, sizeof gCampaignVariables);
  if (gCampaign) FreeCampaign();
  FreeSpinArrowBitmaps();
  LoadSpinArrowBitmaps();
  if (next != 108 && next != 54) {
    EndLocalGame();
    std::memset(gCampaignVariables, 0, sizeof gCampaignVariables);
  }
  if (next == 54) PlayCampaignVideo(gLevelFileName, 1);
  FreeObjectivesCopy();
}

int CampaignScreenEnter(ShellScreenManager* m) {
  if (m) {
    for (int k = 0; k < 7; ++k)
      if (m->gridBoxes[k]) m->gridBoxes[k]->Hide();
    if (m->mainMenuPicture) m->mainMenuPicture->Hide();
  }
  if (!gCampaignPanel) gCampaignPanel = new CampaignPanel();
  EnterCampaignScreen();
  if (gCampaignStartPending) return 1;
  gCampaignPanel->EnterCampaignPanel();
  if (m && m->titleCaption) m->titleCaption->SetTextAligned(ShellString(0, 74), -1, -1);
  HideMainMenuButtons(0, 0);
  if (m && m->titleCaption) m->titleCaption->Show();
  CreateBackButton();
  return 1;
}

int CampaignScreenLeave(ShellScreenManager*) {
  LeaveCampaignScreen();
  if (gCampaignPanel) gCampaignPanel->LeaveCampaignPanel();
  return 1;
}

void StartCampaignMission() {
  const Campaign* c = gCampaign;
  if (c && c->m_currentMission && !c->m_currentMission->m_completed) {
    if (!gPlayerName[0]) std::snprintf(gPlayerName, sizeof gPlayerName, "%s", ShellString(0, 43));
    gCampaignGame = 1;
    GoToScreen(55);
    return;
  }
  const float centre = 0.5f;
  PlaySoundPanned(45, &centre, 0);
}

void RefreshCampaignPanel() {
  const Campaign* c = gCampaign;
  const CampaignMission* current = c ? c->m_currentMission : nullptr;
  if (!current) return;
  std::snprintf(gLevelFileName, sizeof gLevelFileName, "%s", current->m_name);
  std::snprintf(gLevelFolder, sizeof gLevelFolder, "%s", "grids");
  char path[96];
  std::snprintf(path, sizeof path, "grids\\%s", current->m_name);
  // The level reader ends the program on a missing file: a campaign naming one shows no text.
  if (current->m_name[0] && fs::IsRegularFile(fs::Resolve(path))) {
    InitLevelVariables();
    ParseLflFile(path);
    ReadMissionObjectives();
  } else {
    DebugPrintf("Campaign: mission %d's level %s is missing\n", current->m_id, path);
    std::snprintf(gLevelObjectives, sizeof gLevelObjectives, "%s", kNoObjectivesText);
  }
  char title[31];
  std::snprintf(title, sizeof title, "%.30s", current->m_name);
  if (char* dot = std::strchr(title, '.')) *dot = 0;
  FreeObjectivesCopy();
  const size_t length = std::strlen(gLevelObjectives);
  gCampaignObjectivesText = new char[length + 1];
  std::memcpy(gCampaignObjectivesText, gLevelObjectives, length + 1);

  CampaignPanel* panel = gCampaignPanel;
  if (!panel) return;
  panel->SetCampaignTitle(ShellString(0, 82), -1, -1);
  panel->SetMissionButtonText(ShellString(0, 73), -1, -1);
  const int chapter = current->m_chapter;
  const std::string line =
      FillMissionLine(ShellString(0, CampaignMissionLineString(chapter)), chapter + 1, current->m_id + 1, title);
  panel->SetCampaignText(line.c_str(), -1, -1);
  int first = 0, last = 0;
  if (ChapterRange(*c, chapter, &first, &last) && IsMissionPlayable(*c, first, last, current->m_id)) {
    panel->ShowMissionButton();
  } else {
    panel->ShowMissionButtonDisabled();
  }
}

int CampaignKeyFunction(int key, int, int) {
  const uint32_t now = os::GetTimeMs();
  if (!gRingStarted || now - gRingReset > kRingResetMs || now < gRingReset) {
    std::memset(gRing, 'a', sizeof gRing);
    gRingReset = now;
    gRingStarted = true;
  }
  gRing[gRingPosition] = char(key);
  gRingPosition = (gRingPosition + 1) % kRingSize;
  // All 16 characters are searched: a key of code 0 in the ring does not end the text.
  char text[kRingSize];
  for (int i = 0; i < kRingSize; ++i) text[i] = gRing[(gRingPosition + i) % kRingSize];
  if (std::string_view(text, kRingSize).find("nerb") != std::string_view::npos) WriteShellScreenshot();
  if (key == 27) return HandleShellEscape(27, -1, -1);
  return 0;
}

void CampaignPopup(int mode) {
  CampaignPanel* panel = gCampaignPanel;
  switch (mode) {
    case kCampaignPopupCreate: {
      if (gPopup) return;
      if (panel) {
        panel->HideCampaignButtons();
        if (CurrentScreen() == kCampaignScreen) panel->FreeObjectivesList();
      }
      auto* p = new Popup();
      p->saved = gEventManager;
      p->manager = new CEventManager();
      gEventManager = p->manager;
      p->manager->SetKeyFunction(HandleShellEscape, 0);
      if (panel) panel->SetCampaignTitle(ShellString(0, 83), -1, -1);
      const LayoutPoint at = kCampaignFlowPoint;
      p->buttons[0] = MakePopupButton(79, 120, 20, at.x, at.y, OnCampaignFileButton, 0);
      p->buttons[1] = MakePopupButton(80, 120, 20, at.x, at.y + 50, OnCampaignFileButton, 1);
      p->buttons[0]->SetSounds(-1, 38, -1);
      p->buttons[1]->SetSounds(-1, 38, -1);
      p->buttons[2] = MakePopupButton(78, 20, 70, 590, 350, OnPopupClose);
      p->buttons[2]->SetSounds(43, 44, -1);
      gPopup = p;
      return;
    }
    case kCampaignPopupShow:
    case kCampaignPopupHide:
      if (!gPopup) return;
      for (CaptionButtonGadget* b : gPopup->buttons) {
        if (!b) continue;
        if (mode == kCampaignPopupShow) {
          b->Show();
          b->Activate();
        } else {
          b->Hide();
          b->Deactivate();
        }
      }
      return;
    case kCampaignPopupDestroy: {
      if (!gPopup) return;
      Popup* p = gPopup;
      gPopup = nullptr;
      // The popup's handler may be running in its own event manager: both are hidden and put
      // aside now and freed on the next idle pass of the shell's manager.
      for (CaptionButtonGadget* b : p->buttons)
        if (b) b->Hide();
      if (gEventManager == p->manager) gEventManager = p->saved;
      if (gPopupToFree) FreePopupNow(gPopupToFree);
      gPopupToFree = p;
      if (gEventManager) {
        gEventManager->AddIdleFunction(FreeDestroyedPopup, 0);
      } else {
        gPopupToFree = nullptr;
        FreePopupNow(p);
      }
      return;
    }
    default: return;
  }
}

void OpenCampaignPopup() {
  CampaignPopup(kCampaignPopupCreate);
  CampaignPopup(kCampaignPopupShow);
}

CaptionButtonGadget* CampaignPopupButton(int k) { return gPopup && k >= 0 && k < 3 ? gPopup->buttons[k] : nullptr; }

void CampaignOpenFileMenu(int save) {
  if (gCampaignPanel) gCampaignPanel->HideCampaignButtons();
  CampaignPopup(kCampaignPopupDestroy);
  gFileMenuFromShell = 1;
  if (save) {
    OpenSaveGameMenu();
    ActivateSaveGameMenu();
  } else {
    OpenLoadGameMenu();
    ActivateLoadGameMenu();
  }
}

int OnCampaignFileButton(UiObject*, int, int save) {
  CampaignOpenFileMenu(save);
  return 1;
}

void ReturnToCampaignScreen() { BackToCampaignScreen(); }

int CampaignPopupPressClose() {
  CaptionButtonGadget* close = CampaignPopupButton(2);
  if (!close || !close->shown) return 0;
  close->OnMouseDown(0, 0, 0, 0);
  close->OnMouseUp(0, 0, 0, 0);
  return 1;
}
