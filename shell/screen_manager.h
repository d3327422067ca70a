#pragma once
// The shell screen manager: the one object that owns the widgets of the front-end screens.
// The screens create their widgets into its slots on first entry, hide them on leave and show
// them again on the next entry; its teardown frees every one.

#include "ui/ui_object.h"

class ButtonGadget;
class GridBox;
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
};

// Non-null exactly while the front-end screens are up.
extern ShellScreenManager* gShellScreenManager;

// Stores the three environment values for the sound options and moves their sliders.
void UpdateSoundSliders(float volume, float decayTime, float damping);
