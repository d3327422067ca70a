#include "shell/campaign_panel.h"

#include <cstdio>

#include "app/app_globals.h"
#include "shell/screen_manager.h"
#include "shell/shell_controller.h"
#include "shell/shell_goto.h"
#include "shell/shell_screens.h"
#include "shell/shell_text.h"
#include "ui/button_gadget.h"
#include "ui/list_box.h"
#include "ui/picture_gadget.h"
#include "ui/toggle_button.h"

CampaignPanel* gCampaignPanel = nullptr;
int32_t gCampaignResume = 0;

namespace {

template <typename T>
void Free(T*& w) {
  if (!w) return;
  w->Deactivate();
  delete w;
  w = nullptr;
}

int StartCampaign(UiObject*, int, int) {
  gCampaignResume = 0;
  GoToScreen(97);
  return 1;
}

int OpenSavedGames(UiObject*, int, int) {
  std::snprintf(gLevelFolder, sizeof gLevelFolder, "%s", "grids");
  GoToScreen(34);
  return 1;
}

// The start menu's mission button goes on to the mission menu (and from there to the level
// select screen).
int OpenMissionMenu(UiObject*, int, int) {
  GoToScreen(10);
  return 1;
}

RadioButtonGadget* MakeStartRadio(int id, uint32_t text, int x, int y, UiCallback click) {
  auto* r = new RadioButtonGadget(id, 3, 2, ShellString(0, text), 6, 210, 30, -1, -1, click, 0, nullptr, 0, nullptr);
  r->SetColourKey(254);
  r->SetBlitMode(kBlitColourKeyed);
  r->SetFrame(245);
  r->SetSounds(43, 44, -1);
  r->MoveTo(x, y, 10);
  r->Show();
  r->Activate();
  return r;
}

}  // namespace

CampaignPanel::~CampaignPanel() {
  for (RadioButtonGadget*& r : missionRadios) Free(r);
  FreeObjectivesList();
  delete background;
  delete backgroundDim;
  background = backgroundDim = nullptr;
  for (CaptionButtonGadget*& b : buttons) Free(b);
  FreeCampaignStartMenu();
  if (gCampaignPanel == this) gCampaignPanel = nullptr;
}

void CampaignPanel::EnterCampaignStartMenu() {
  Free(buttons[2]);
  if (!startMenuRadios[0]) startMenuRadios[0] = MakeStartRadio(910, 69, 360, 155, StartCampaign);
  if (!startMenuRadios[1]) startMenuRadios[1] = MakeStartRadio(911, 70, 360, 245, OpenSavedGames);
  auto* b = new CaptionButtonGadget(-1, 2, ShellString(0, 73), 6, 180, 20, -1, -1, OpenMissionMenu, 0, nullptr, 0,
                                    nullptr);
  b->SetFrame(245);
  b->SetSounds(43, 44, -1);
  b->MoveTo(355, 410, 10);
  b->Show();
  b->Activate();
  buttons[2] = b;
  BuildObjectivesList();
}

void CampaignPanel::FreeCampaignStartMenu() {
  const int target = gShellController ? gShellController->targetScreen : -1;
  if (target != 4 && target != 52 && target != 55 && target != 61) ResetBackButton();
  for (RadioButtonGadget*& r : startMenuRadios) Free(r);
  for (int k = 0; k < 3; ++k) Free(buttons[k]);
  for (RadioButtonGadget*& r : missionRadios) Free(r);
  FreeObjectivesList();
}

void CampaignPanel::BuildObjectivesList() {
  FreeObjectivesList();
  auto* list = new ListBoxGadget(900, kListScrollBar, nullptr, "media\\dibs\\mainmenu\\quickslider.bmp");
  if (list->vThumbPicture) list->vThumbPicture->SetBlitMode(kBlitColourKeyed);
  list->SetWidth(220);
  list->SetHeight(240);
  list->MoveTo(55, 190, 12);
  list->SetFrameColour(164);
  objectivesList = list;
}

void CampaignPanel::FreeObjectivesList() { Free(objectivesList); }

int CampaignStartMenuEnter(ShellScreenManager*) {
  CreateBackButton();
  if (!gCampaignPanel) gCampaignPanel = new CampaignPanel();
  gCampaignPanel->EnterCampaignStartMenu();
  return 1;
}

int CampaignStartMenuLeave(ShellScreenManager* m) {
  if (m && m->backButton) {
    m->backButton->Hide();
    m->backButton->Deactivate();
  }
  if (gCampaignPanel) gCampaignPanel->FreeCampaignStartMenu();
  return 1;
}
