#pragma once
// The campaign panel: the widgets of the campaign screens. The campaign start menu (two
// buttons: the campaign, the saved games), the campaign screen's six caption buttons (title,
// continue, mission, load, save, the text area), its mission menu of five radios on the right,
// its two pictures and the objectives list.

#include <cstdint>

class CaptionButtonGadget;
class ListBoxGadget;
class PictureGadget;
class RadioButtonGadget;

class CampaignPanel {
 public:
  CampaignPanel() = default;
  ~CampaignPanel();
  CampaignPanel(const CampaignPanel&) = delete;
  CampaignPanel& operator=(const CampaignPanel&) = delete;

  // The campaign screen's part of its enter and leave steps.
  void EnterCampaignPanel();
  void LeaveCampaignPanel();

  // The start menu: its two radios, a new mission button [2] that goes on to the mission menu,
  // and the objectives list.
  void EnterCampaignStartMenu();
  // Frees the start menu's radios, buttons [0] to [2], the mission radios and the list (the
  // mission button too: left up it would stay over the next screens).
  void FreeCampaignStartMenu();

  // Each does nothing when its first widget exists.
  void BuildCampaignButtons();
  void BuildCampaignMissionRadios();
  void ShowCampaignButtons();
  void HideCampaignButtons();
  void HideCampaignMissionRadios();
  // Both pictures again (shown: the bright one), the six buttons shown, [0] and [5] inactive.
  void BuildCampaignPictures();

  // Button [2]: shown and active; hidden and inactive; shown disabled and inactive.
  void ShowMissionButton();
  void HideMissionButton();
  void ShowMissionButtonDisabled();
  // x, y: the text's offsets in the button, -1 centres. A null text changes nothing.
  void HideCampaignTitle();
  void SetCampaignTitle(const char* text, int x, int y);
  void SetCampaignText(const char* text, int x, int y);
  // The text with its lower-case letters raised (nothing else changes).
  void SetMissionButtonText(const char* text, int x, int y);

  // The list built when missing; off the start menu it shows "Mission Completed" for a
  // completed current mission, else the mission's objectives.
  void ShowObjectives();
  void BuildObjectivesList();
  void FreeObjectivesList();

  // 1: "Exit Campaign?", 0: "Exit before save?".
  void SetExitQuestion(int mode) { exitMode = mode; }
  const char* GetExitQuestion() const;

  // What the flow last asked of the mission button; every later showing of the panel keeps it.
  enum : int32_t { kMissionButtonShown = 0,
                   kMissionButtonHidden = 1,
                   kMissionButtonDisabled = 2 };
  int32_t missionButtonMode = kMissionButtonShown;
  void RestoreMissionButton();

  // [0] title, [1] continue, [2] mission, [3] load, [4] save, [5] the text area.
  CaptionButtonGadget* buttons[6] = {};
  RadioButtonGadget* missionRadios[5] = {};
  ListBoxGadget* objectivesList = nullptr;
  RadioButtonGadget* startMenuRadios[2] = {};
  PictureGadget* background = nullptr;
  PictureGadget* backgroundDim = nullptr;
  int32_t exitMode = 1;
};

// Null until a campaign screen needs it; freed with the screen manager's widgets.
extern CampaignPanel* gCampaignPanel;
// Cleared by the campaign button of the start menu before the campaign starts anew.
extern int32_t gCampaignResume;

// The campaign screen's part of the shell's Escape: 0 off the campaign screen (61), else 1
// after pressing the exit radio, closing an open load or save menu, or going back to the main
// menu.
int CampaignPanelBack();
// The id of the exit radio of the mission menu.
constexpr int kCampaignExitRadioId = 94;
