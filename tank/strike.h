#pragma once
// The support strikes: the map edge strikes come from and the strike being called.

// Makes the strike map edge of that name the current one.
void SetStrikeMapEdgeByName(const char* name);
// Level start: no strike is being called.
void ClearPendingStrike();
