#pragma once
// A record of the steps a level takes (start, the steps of each simulation tick, tear-down),
// in the order taken, so that the order can be checked. Nothing is recorded (and nothing
// costs more than one test) while no record is attached.

#include <string>
#include <vector>

// Attaches the vector that receives the steps; null detaches it.
void SetLevelStepRecord(std::vector<std::string>* record);
bool LevelStepsRecorded();
// Appends a step; `detail`, when given, is appended after a colon ("Player:8").
void LevelStep(const char* step, const char* detail = nullptr);
void LevelStep(const char* step, int detail);
