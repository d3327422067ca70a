/*
 * Keeps one pointer that is never null, since null selects the neutral object, so Play() needs no
 * check by its callers.
 */
#include "world/play_services.h"

namespace {
PlayServices gNeutralPlay;
PlayServices* gPlay = &gNeutralPlay;
}  // namespace

void SetPlayServices(PlayServices* services) { gPlay = services ? services : &gNeutralPlay; }
PlayServices& Play() { return *gPlay; }

void PlayServices::PauseGame() {}
void PlayServices::ResumeGame(uint32_t) {}
void PlayServices::ReleaseTankControls() {}
void PlayServices::PollInput(void*) {}
