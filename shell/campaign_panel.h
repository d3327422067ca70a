#pragma once
// The campaign panel: the widgets of the campaign screens. Here its campaign start menu (two
// buttons: the campaign, the saved games), its mission button and its objectives list.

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

  // The start menu: its two radios, a new mission button [2] that goes on to the mission menu,
  // and the objectives list.
  void EnterCampaignStartMenu();
  // Frees the start menu's radios, buttons [0] to [2], the mission radios and the list (the
  // mission button too: left up it would stay over the next screens).
  void FreeCampaignStartMenu();
  void BuildObjectivesList();
  void FreeObjectivesList();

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
