#pragma once
// The local player's tank as the input layer drives it: its command queue's control values
// and its control actions.

#include <cstdint>

class CommandQueue;
class HumanTankObject;

// The tank of the local player, or null (no player, no tank, or not a player tank).
HumanTankObject* LocalTank();
// Its command queue, or null.
CommandQueue* LocalTankCommands();
// HumanTankObject::IssueCommand on the local tank with a cycle slot (nothing without one).
void IssueTankCommand(int kind, int32_t cycleSlot);
