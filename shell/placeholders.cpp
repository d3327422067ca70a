// Stand-ins for the front end's operations that start-up and shutdown call before the code
// that owns them exists. Each is replaced (and removed from here) when its own code is written.

#include "shell/screen_manager.h"

// The sound panel comes with the sound options screen.
void UpdateSoundSliders(float, float, float) {}

// The campaign screen's flow.
#include "shell/campaign_flow.h"
int32_t gCampaignReloadRequest = 0;
int32_t gResumingSavedMission = 0;
void ReturnToCampaignScreen() {}
int CampaignPopupPressClose() { return 0; }
