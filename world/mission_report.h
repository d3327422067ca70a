#pragma once
// The report of a player's mission end, as the headless runs and the game's debug output give
// it: "mission tick T victory V TEXT", then "debrief SLOT VALUE TEXT" for each debrief slot that
// holds a text and "debrief par TEXT" when there is a par-time text; every line ends in '\n'.

#include <cstdint>
#include <string>

class HumanPlayer;

std::string MissionEndReport(const HumanPlayer& player, int32_t tick);
