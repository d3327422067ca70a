#pragma once
// The key actions of the tank during play (input mode 1): throttle and turn on the command
// queue's control values, the fire and weapon keys as the tank's control actions, support
// strikes, the overhead map, cruise, the unit view, the pause and the message replay.

#include "platform/input/device.h"

// While set, releasing a throttle key leaves the throttle alone.
extern int32_t gCruiseOn;

// One keyboard record in the game's mode.
void HandleGameKey(const input::DeviceEvent& event);

// In the game's input mode: the local tank's controls cleared, its weapons' firing stopped and
// its engine sounds stopped.
void ReleaseTankControls();
