#pragma once
// When the computer units may tell the peers of a network game anything: in a network game
// with a network manager, not while a received message is being applied, not while the units'
// announcements are suppressed, and never for an identity with the top bit set.

#include <cstdint>

// Non-zero while the units' announcements are suppressed (set around work whose results the
// peers make alike on their own).
extern int32_t gSuppressAnnounce;

bool UnitsMayAnnounce(int32_t guid);

// The game clock reading (ms since the level start) of the last hit-point report of the
// player's tank sent from this machine, and whether one was sent yet.
extern uint32_t gLastHitPointReportMs;
extern int32_t gHitPointReportSent;
