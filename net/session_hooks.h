#pragma once
// What the session, the pre-game protocol and the start handshake ask of the front end and of
// the game: notices and messages, sounds, the screen to go to, the set-up screen's calls, the
// level's settings, funds and view distance, and the Escape key. The defaults log what was
// asked (DebugPrintf) and keep the data in the hooks object itself; the front end and the
// game put their own answers in place.

#include <cstdint>

namespace net {

constexpr int kLevelSettingCount = 16;
constexpr int kSoundSuccess = 44;
constexpr int kSoundFailure = 45;
// Screen codes the session sends the front end to.
constexpr int kScreenMainMenu = 7;
constexpr int kScreenSetup = 49;
constexpr int kScreenLevel = 52;

class SessionHooks {
 public:
  virtual ~SessionHooks() = default;
  // A notice of the string table (the modeless line over the screen), or a formatted one.
  virtual void ShowNotice(uint32_t stringId);
  virtual void ShowNoticeText(const char* text);
  // A notice of a string of the table formatted with a number.
  virtual void ShowNoticeNumber(uint32_t stringId, int number);
  // The modal message box with a string of the table, or with a text.
  virtual void ShowMessage(uint32_t stringId);
  virtual void ShowMessageText(const char* text);
  // The start handshake's texts on the level's screen.
  virtual void ShowImmediate(const char* text);
  virtual void PlaySound(int id);
  virtual void GoToScreen(int code);
  virtual void ClearShellScreen();
  // The set-up screen's calls.
  virtual void UpdateLevelFileType();
  virtual void ForceUnready();
  virtual void UnreadyLocalPlayer() {}
  virtual void RefreshSetup(bool afterMessages);
  virtual void SetSetupMaxPlayers(int maxPlayers) { (void)maxPlayers; }
  // The session list's widgets: the list emptied, one entry added (in order), an entry
  // selected again after a refresh, the Join button shown.
  virtual void ClearSessionList() {}
  virtual void AddSessionListEntry(int index, const char* name) { (void)index, (void)name; }
  virtual void ReselectSessionListEntry(int index) { (void)index; }
  virtual void ShowJoinButton(bool enabled) { (void)enabled; }
  // The level named by the host is set up here; true when it is available.
  virtual bool SetupLevel(const char* level, const char* folder);
  virtual void InitLevelVariables();
  // The sixteen level settings, the funds and the view distance.
  virtual int32_t* LevelSettings() { return settings_; }
  virtual int32_t CurrentFunds() { return funds_[0]; }
  virtual int32_t SessionFunds() { return funds_[1]; }
  virtual void SetLevelFunds(int32_t current, int32_t session) { funds_[0] = current, funds_[1] = session; }
  virtual int GetViewDistance() { return viewDistance_; }
  virtual void SetViewDistance(int distance) { viewDistance_ = distance; }
  // A player's tank variant (0..4) chosen in the set-up.
  virtual void SetTankVariant(int slot, int variant) { (void)slot, (void)variant; }
  // The lobby start could not connect: true to try again (Space), false to give up (Escape).
  virtual bool RetryLobbyConnect() { return false; }
  // Escape is held down (the waiting loops end on it).
  virtual bool EscapeHeld() { return false; }

 private:
  int32_t settings_[kLevelSettingCount] = {};
  int32_t funds_[2] = {};
  int viewDistance_ = 22000;
};

}  // namespace net
