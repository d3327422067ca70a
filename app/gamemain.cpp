/*
 * Provides the game's entry function, which hands straight over to FatalExit.
 */
#include "app/gamemain.h"

#include "platform/os/fatal.h"

int GameMain(int, char**) {
  FatalExit(0, "start-up is not built yet");
}
