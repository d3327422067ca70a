#pragma once
// The I-FORCE stick as it drives the game: it steers the tank (or the camera while the tank
// is destroyed) once per pass of the play loop.

#include <cstdint>

// The stick handler of the input mode: 1 the game, 2 the tank destroyed; the other modes have
// none.
void PollJoystickForMode();
void StickGameControl();
void StickDestroyedControl();

// Dead zone of the stick around its centre.
constexpr int kStickDeadZone = 5;
// The stick's button bits.
constexpr uint32_t kStickRight = 0x2200;
constexpr uint32_t kStickLeft = 0x8800;
constexpr uint32_t kStickForward = 0x1100;
constexpr uint32_t kStickBack = 0x4400;
constexpr uint32_t kStickFireSlot0 = 0x21;
constexpr uint32_t kStickFireSlot1 = 0x06;
constexpr uint32_t kStickNextSlot0 = 0x08;
constexpr uint32_t kStickNextSlot1 = 0x10;
