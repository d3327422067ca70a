#pragma once
// The local player's tank as the input layer drives it: its command queue's control values
// and its control actions.

#include <cstdint>

class CommandQueue;
class HumanTankObject;

// The tank of the local player, or null (no player, no tank, or not a player tank).
HumanTankObject* LocalTank();
// The timed command queue of the local player's tank while the tank has hit points: a command
// without arguments; the frame's aim spread over its ticks, and cleared after them.
void PostLocalTankCommand(int code);
void AverageLocalTankAim(int ticks);
void ClearLocalTankAim();
// Its command queue, or null.
CommandQueue* LocalTankCommands();
// HumanTankObject::IssueCommand on the local tank with a cycle slot (nothing without one).
void IssueTankCommand(int kind, int32_t cycleSlot);
