#pragma once
// The mission objectives text of a level and its campaign ranking, read from the text file
// that the level file names ("MAP_TEXT:"): the ranking after a line holding
// "CAMPAIGN_RANKING", the text between "OBJECTIVE_BEGIN" and "OBJECTIVE_END".

#include <cstdint>

constexpr int kObjectivesTextSize = 2048;  // at most 2047 characters and the zero
extern char gLevelObjectives[kObjectivesTextSize];
extern int32_t gCampaignRanking;

constexpr const char* kNoObjectivesText = "No description available ....";

// Ranking 1 and the default text, then the file "grids\<MAP_TEXT name>" when it opens; a
// missing file or missing markers leave the defaults. Outside a network game the level's fund
// words are cleared.
void ReadMissionObjectives();
