/*
 * Decides whether units may announce to peers; identity 0 can pass, -1 cannot.
 */
#include "units/unit_announce.h"

#include "world/net_services.h"

int32_t gSuppressAnnounce = 0;

bool UnitsMayAnnounce(int32_t guid) {
  return Net().IsNetworkGame() && Net().HasNetManager() && !gApplyingNetMessage && !gSuppressAnnounce && guid >= 0;
}
