#pragma once
// The multiplayer screens of the front end: the connection screen (37), the host-game screen
// (40), the player-name screen (43), the session list (46) and the game set-up (49), their one
// shared state object, the set-up's refresh from the player records, its ready rules, the
// host's punt box and options, and the classification of the chosen level file. The network
// work behind the buttons is the game's session (net/session_machine.h); the session's calls
// to the front end arrive through the shell's session hooks made here.

#include <cstdint>

#include "world/level_choices.h"

class CaptionButtonGadget;
class CEventManager;
class GdiTextGadget;
class HotRegion;
class ListBoxGadget;
class PictureGadget;
class ShellScreenManager;
class TextEntryGadget;
class TextLabelGadget;
class ToggleButtonGadget;
class ButtonGadget;
class UiObject;
namespace dp {
struct Guid;
}

constexpr int kMpRows = 8;
constexpr int kMpLabels = 9;
constexpr int kMpButtonSlots = 6;
// Button slots of the host-game screen (Create, Back) and of the session list (Back, Join).
constexpr int kCreateSlot = 0, kHostBackSlot = 1, kListBackSlot = 2, kJoinSlot = 3;
constexpr int kSessionListId = 630;
constexpr int kLaunchButtonId = 240, kSetupBackId = 241;
// Shell strings (file 4).
constexpr uint32_t kMpString = 0x40000;

struct MpSetupState {
  MpSetupState() = default;
  ~MpSetupState();
  MpSetupState(const MpSetupState&) = delete;
  MpSetupState& operator=(const MpSetupState&) = delete;

  PictureGadget* puntBox = nullptr;
  HotRegion* puntAway = nullptr;
  CaptionButtonGadget* puntOpen = nullptr;
  CaptionButtonGadget* puntPunt = nullptr;
  CaptionButtonGadget* puntClose = nullptr;
  ListBoxGadget* tankList = nullptr;
  CaptionButtonGadget* back = nullptr;
  TextLabelGadget* levelNameLine = nullptr;
  GdiTextGadget* nameLines[kMpRows] = {};
  TextEntryGadget* chatEntries[kMpRows] = {};
  ToggleButtonGadget* readyBoxes[kMpRows] = {};
  PictureGadget* backdrop = nullptr;
  CaptionButtonGadget* launch = nullptr;
  ButtonGadget* puntButtons[kMpRows] = {};
  ListBoxGadget* sessionList = nullptr;
  ListBoxGadget* providerList = nullptr;
  TextEntryGadget* playerNameEntry = nullptr;
  TextEntryGadget* gameNameEntry = nullptr;
  TextEntryGadget* limitEntry = nullptr;
  TextEntryGadget* passwordEntry = nullptr;
  CaptionButtonGadget* hostButton = nullptr;
  CaptionButtonGadget* joinButton = nullptr;
  CaptionButtonGadget* buttons[kMpButtonSlots] = {};
  TextLabelGadget* labels[kMpLabels] = {};
  TextLabelGadget* listLabels[2] = {};
  TextLabelGadget* optionLines[2] = {};
  ListBoxGadget* levelList = nullptr;
  TextEntryGadget* optionEntries[2] = {};
  int32_t rows = kMpRows;
  // The punt box: the slot it is open for (-1 none).
  int32_t puntSlot = -1;
};

// Non-null from the first multiplayer screen's enter step to the set-up's leave step.
extern MpSetupState* gMpSetupState;
// The chosen level's network type text (null: none); the race-level flag is the level's
// (world/level_choices.h).
extern const char* gLevelTypeText;
// Where the session's modal messages go: null shows the shell's message box (tests record).
extern void (*gMpMessageSink)(const char* text);

// The provider list's source: the network layer's enumeration (tests put a fake one in place).
using MpProviderCallback = bool (*)(const dp::Guid& provider, const char* name, uint32_t major, uint32_t minor,
                                    void* context);
extern uint32_t (*gMpEnumerateProviders)(MpProviderCallback callback, void* context);

// The tank variant names (0..4).
const char* GetTankVariantName(int index);
int GetTankVariantCount();

// Makes the state when it does not exist, and puts the shell's session hooks in place.
MpSetupState& EnsureMpSetupState();
// The common backdrop of the screens: the main menu's pieces hidden, the network game flag
// set, the set-up palette and picture, the level folder "grids".
void EnterMpBackdrop(ShellScreenManager* manager);
// Shows and enables the connection screen's Host and Join buttons (nothing elsewhere).
void ShowMpSetupButtons();
// Escape on 40, 46, 49 and 52: 1 when it pressed a Back button.
int MpScreensBack();

// Screen steps.
int EnterConnectionScreen(ShellScreenManager* manager);
int LeaveConnectionScreen(ShellScreenManager* manager);
int EnterHostGameScreen(ShellScreenManager* manager);
int LeaveHostGameScreen(ShellScreenManager* manager);
int EnterPlayerNameScreen(ShellScreenManager* manager);
int LeavePlayerNameScreen(ShellScreenManager* manager);
int EnterSessionListScreen(ShellScreenManager* manager);
int LeaveSessionListScreen(ShellScreenManager* manager);
int MpSetupScreen(ShellScreenManager* manager);
int FreeMpSetupState(ShellScreenManager* manager);
// The network run-level screen (52).
int RunNetLevelEnter(ShellScreenManager* manager);
int RunNetLevelLeave(ShellScreenManager* manager);
int RunNetLevelFromShell(UiObject*, int, int);

// The set-up's calls.
void RefreshMpSetupScreen();
// The refresh after received messages: every row but the local player's.
void RefreshMpSetupRows();
void RefreshSetupLevelList();
void RefreshHostOptions();
void ForceUnready();
void UnreadyLocalPlayer();
void UpdateLevelFileType();

// Entry and click handlers (the tests call some directly).
int OnPlayerNameEntered(UiObject* entry, int message, int param);
int OnGameNameEntered(UiObject* entry, int message, int param);
int OnPasswordEntered(UiObject* entry, int message, int param);
int OnMaxPlayersEntered(UiObject* entry, int message, int param);
int OnHostOptionEntered(UiObject* entry, int message, int option);
void OnMpOptionChosen(int option);
int OnChatLineChanged(UiObject* entry, int message, int param);
int OnChatLineEntered(UiObject* entry, int message, int param);
int OnReadyToggled(UiObject* box, int message, int param);
int OnPuntButton(UiObject* button, int message, int slot);
int PuntPlayer(UiObject*, int, int);
int CloseSlot(UiObject*, int, int);
int OpenSlot(UiObject*, int, int);
int CancelPuntBox(UiObject*, int, int);
// The punt box is closed (nothing when none is open).
void ClosePuntBox();
// A level name from the host opens a file only as a plain name: no separator, no "..", at
// most 63 characters.
bool MpPlainLevelName(const char* name);
// The entry's text up to its first "_" (the cursor), at most size - 1 characters.
void MpEntryText(TextEntryGadget* entry, char* out, int size);
