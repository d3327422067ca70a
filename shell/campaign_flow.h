#pragma once
// The campaign screen's flow: its texts and start button, the load/save popup, what happens
// when a mission returns, and the choice of the next mission and the chapter videos.

#include <cstdint>

// Set when a loaded save without a mission asks the campaign screen to read its progress again.
extern int32_t gCampaignReloadRequest;
// Set when a campaign save holding a mission is being resumed.
extern int32_t gResumingSavedMission;

// The load and save menus opened from the popup call this when they close.
void ReturnToCampaignScreen();
// Presses the popup's close button when it is shown: 1 then, else 0.
int CampaignPopupPressClose();
