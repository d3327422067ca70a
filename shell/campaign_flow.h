#pragma once
// The campaign screen's flow: its Enter and Leave, its texts and start button, its key routine,
// the load/save popup, what happens when a mission returns (won or lost), and the choice of
// the next mission and of the chapter videos. Progress passes between the screens and the
// missions through the temporary progress file (shell/campaign_progress.h).

#include <cstdint>

class ShellScreenManager;

// Set when a loaded save without a mission asks the campaign screen to read its progress again.
extern int32_t gCampaignReloadRequest;
// Set when a campaign save holding a mission is being resumed: the Leave then keeps the
// temporary progress file as the save left it.
extern int32_t gResumingSavedMission;
// 1 while the Enter has started a briefing or a video in place of showing the screen: the
// screen's widgets are then not built.
extern int32_t gCampaignStartPending;
// The current mission's objectives text (owned), or null.
extern char* gCampaignObjectivesText;

// The campaign screen's Enter and Leave work (its screen-table routines call them).
void EnterCampaignScreen();
void LeaveCampaignScreen();
// The screen-table routines of the campaign screen (61).
int CampaignScreenEnter(ShellScreenManager* manager);
int CampaignScreenLeave(ShellScreenManager* manager);

// The mission texts of the panel and its start button's state, from the current mission.
void RefreshCampaignPanel();
// The start button: a mission that is not completed goes to the run-level screen; else the
// refusal sound.
void StartCampaignMission();
// The campaign screen's key routine: typed characters join a ring searched for the
// screenshot code; Escape goes back.
int CampaignKeyFunction(int key, int lParam, int value);

// The load/save popup over the campaign screen, with its own event manager.
enum : int { kCampaignPopupCreate = 0,
             kCampaignPopupShow = 1,
             kCampaignPopupHide = 2,
             kCampaignPopupDestroy = 4 };
void CampaignPopup(int mode);
// The mission menu's load/save radio: the popup made and shown.
void OpenCampaignPopup();
// The popup's three buttons (null when there is no popup).
class CaptionButtonGadget;
CaptionButtonGadget* CampaignPopupButton(int k);

// The popup's and the panel's load (0) and save (1) buttons: the panel's buttons hidden, the
// popup destroyed, and the menu opened in the campaign screen's layout.
void CampaignOpenFileMenu(int save);
// The same as a button's report (its parameter: 0 load, 1 save).
class UiObject;
int OnCampaignFileButton(UiObject* object, int message, int save);

// The load and save menus opened from the popup call this when they close.
void ReturnToCampaignScreen();
// Presses the popup's close button when it is shown: 1 then, else 0.
int CampaignPopupPressClose();

// The mission after a won one: the next id, only while there is one (id + 1 < N).
void SelectNextMission(int completedId);
// The current mission's panel line: the campaign string of the chapter's line format.
uint32_t CampaignMissionLineString(int chapter);
