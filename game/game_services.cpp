/*
 * Connects the lower layers to game functions through one service object and two function hooks,
 * set by a single call. The object has static storage, so the installed pointer stays valid
 * throughout play.
 */
#include "game/game_services.h"

#include "app/input/input.h"
#include "game/chat_line.h"
#include "game/game_pause.h"
#include "game/input_poll.h"
#include "game/key_actions.h"
#include "game/play_level.h"
#include "shell/shell_screens.h"
#include "world/play_services.h"

namespace {

class GamePlayServices : public PlayServices {
 public:
  // The leading :: picks the free function; without it the method would call itself.
  void PauseGame() override { ::PauseGame(); }
  void ResumeGame(uint32_t delayMs) override { ::ResumeGame(delayMs); }
  void ReleaseTankControls() override { ::ReleaseTankControls(); }
  void PollInput(void* window) override { ::PollInput(window); }
};

GamePlayServices gGamePlay;

}  // namespace

void InstallGameServices() {
  SetPlayServices(&gGamePlay);
  gShellPlayLevel = PlayLevel;
  gKeyStateResetHook = ResetChatLine;
}
