#pragma once
// One wake-up of the play loop: the buffered records of both devices, merged in the order
// they happened and handed on by the input mode.

#include "platform/input/device.h"

// Reads the buffered records once and hands them on by the input mode.
void PollInput(void* window);
void HandleKeyEvent(const input::DeviceEvent& event);
void HandleGameMouse(const input::DeviceEvent& event);
void MenuMouseEvent(const input::DeviceEvent& event);

// The keyboard and mouse request in mode 2 (sent once: the state becomes 2).
void RequestRespawn();
