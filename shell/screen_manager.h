#pragma once
// The shell screen manager: the one object that owns the widgets of the front-end screens.
// The screens create their widgets into its slots on first entry, hide them on leave and show
// them again on the next entry; its teardown frees every one.

#include "ui/front_end_state.h"
#include "ui/ui_object.h"

class ButtonGadget;
class ButtonGadgetBase;
class CaptionButtonGadget;
class GdiTextGadget;
class GridBox;
class HoverButtonGadget;
class KeyBindListGadget;
class ListBoxGadget;
class PagedListGadget;
class SliderGadget;
class TextLabelGadget;
class ToggleButtonGadget;
class HotRegion;
class PictureGadget;
class RadioButtonGadget;

constexpr int kShellScreenManagerId = 70;
constexpr int kMainMenuColumnWidgets = 6;  // the title caption, four buttons, the back button
constexpr int kMainMenuGridBoxes = 8;

class ShellScreenManager : public UiObject {
 public:
  ShellScreenManager();
  ~ShellScreenManager() override;

  // The widgets several screens share: the main-menu background and its grid boxes, the
  // main-menu column. Nothing with a level named on the command line, or once built.
  void BuildShellWidgets();
  // Frees every widget (nothing with a level named on the command line).
  void TeardownShellWidgets();
  void BuildMainMenuBackground();
  void HideGridBoxes();
  // Shows the grid boxes and lets them grow from their left edges to their frames: the title
  // bar's, the four button boxes' and the back strip's, and with `panels` also the two panels'.
  void ShowGridBoxes(bool panels);

  // The level selection widgets (the level select and multiplayer set-up screens).
  void BuildLevelSelectWidgets(int* idCounter);
  void BuildLevelValueLines();
  void UpdateLevelValueLines();
  void ResetLevelNumberLabel();
  void AppendObjectivesText();
  // The sound panel of the sound options screen.
  void BuildSoundPanel(int* idCounter);
  void PlaceSoundPanel();
  void ShowSoundPanel();
  void HideSoundPanel();
  void FreeSoundPanel();
  // The customize screen's list arrows beside the list placed at (x, y).
  void PlaceDetailListArrows(int x, int y, int depth);
  // Sends screen code 88.
  void GoToIntroVideo();
  // A key captured on the key-assignment screen, to the key-binding list.
  int UpdateShellKeyBinding(int code);
  // Shows the grid box of one panel (5 the right panel, 7 the large panel) and hides the other.
  void ShowPanelBox(int frame);
  // The widgets of the single screens (freed by their leave steps and by the teardown).
  void FreeScreenWidgets();

  // The whole-screen click region of the title and logo screens.
  HotRegion* clickRegion = nullptr;
  // The title caption (80), the four main-menu buttons (81-84), the back button (85).
  RadioButtonGadget* mainMenuColumn[kMainMenuColumnWidgets] = {};
  RadioButtonGadget*& titleCaption = mainMenuColumn[0];
  RadioButtonGadget*& backButton = mainMenuColumn[5];
  GridBox* gridBoxes[kMainMenuGridBoxes] = {};
  PictureGadget* mainMenuPicture = nullptr;
  PictureGadget* titlePicture = nullptr;
  // The still picture that stands for a logo video.
  PictureGadget* stillPicture = nullptr;
  int32_t widgetsBuilt = 0;

  // The level select screen.
  ListBoxGadget* levelList = nullptr;
  ListBoxGadget* levelInfoList = nullptr;  // id 900: the objectives text
  CaptionButtonGadget* levelValueLines[2] = {};
  GdiTextGadget* levelLabels[4] = {};
  CaptionButtonGadget* startLevelButton = nullptr;
  CaptionButtonGadget* levelFolderButton = nullptr;
  // The picture that stands for the main-menu picture on some screens (campaign.bmp).
  PictureGadget* screenPicture = nullptr;
  // The mission menu's four buttons and the options menu's four.
  CaptionButtonGadget* missionButtons[4] = {};
  CaptionButtonGadget* optionButtons[4] = {};
  // The difficulty screen.
  RadioButtonGadget* difficultyRadios[3] = {};
  // The customize screen.
  PagedListGadget* detailList = nullptr;
  HoverButtonGadget* detailUp = nullptr;
  HoverButtonGadget* detailDown = nullptr;
  // The sound panel.
  CaptionButtonGadget* trackCaption = nullptr;
  CaptionButtonGadget* soundCaptions[4] = {};
  PictureGadget* cdLabel = nullptr;
  PictureGadget* fxLabel = nullptr;
  RadioButtonGadget* loopAllRadio = nullptr;
  RadioButtonGadget* loopOneRadio = nullptr;
  RadioButtonGadget* randomRadio = nullptr;
  HoverButtonGadget* trackUpButton = nullptr;
  HoverButtonGadget* trackDownButton = nullptr;
  RadioButtonGadget* musicOnRadio = nullptr;
  RadioButtonGadget* musicOffRadio = nullptr;
  SliderGadget* musicSlider = nullptr;
  SliderGadget* fxSlider = nullptr;
  ToggleButtonGadget* sound3dToggle = nullptr;
  ToggleButtonGadget* reverbToggle = nullptr;
  // The key-assignment screen.
  KeyBindListGadget* keyBindList = nullptr;
  CaptionButtonGadget* keyButtons[3] = {};  // save, default map, alternate map
  ToggleButtonGadget* axisToggle = nullptr;
  CaptionButtonGadget* sliderLabels[2] = {};
  SliderGadget* mouseSliders[2] = {};
  RadioButtonGadget* layoutRadios[3] = {};
  // The saved-games screen: its list, heading and two buttons (delete, load).
  ListBoxGadget* savedGamesList = nullptr;
  CaptionButtonGadget* savedGamesHeading = nullptr;
  CaptionButtonGadget* savedGamesButtons[2] = {};
  // The training screen's three mission buttons.
  CaptionButtonGadget* trainingButtons[3] = {};
  // Raised by the load and save menus when they have loaded or saved.
  int32_t fileMenuFinished = 0;
  // The credits screen.
  TextLabelGadget* creditSlots[15] = {};
  TextLabelGadget* creditsLabel = nullptr;
  PictureGadget* creditsPicture = nullptr;
};

// gShellScreenManager (ui/front_end_state.h) is non-null exactly while the front-end screens
// are up.

// Stores the three environment values for the sound options and moves their sliders.
void UpdateSoundSliders(float volume, float decayTime, float damping);
