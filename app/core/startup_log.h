#pragma once
// A record of the steps the application frame takes (start-up, game initialisation,
// shutdown, exit clean-up), in the order taken, so that the order can be checked. Each step
// also goes to DebugPrintf.

#include <string>
#include <vector>

// Appends a step; `detail`, when given, is appended after a colon ("ParseNetOption:3").
void StartupStep(const char* step, const char* detail = nullptr);
const std::vector<std::string>& StartupSteps();
void ClearStartupSteps();
