#pragma once
// The two further input paths besides the keyboard and the mouse: the input layer's own
// joystick, which is never made (so its polling does nothing), and the I-FORCE stick, read
// here as a position against its centre and its button bits.

#include <cstdint>

// Always 0: the joystick step finds none.
extern int gJoystickPresent;
// The joystick's state word: 2 minus the profile's button layout, set before every level.
extern int32_t gJoystickState;
// Returns at once without a joystick.
void PollJoystick();

// The stick's centre (read at start-up) and its button bits now and at the previous poll.
extern int32_t gStickButtons;
extern int32_t gStickPrevButtons;

// One reading of the stick: its position against the centre read at start-up.
struct StickRead {
  int32_t dx, dy;
};
// Reads the stick (the button bits move to gStickPrevButtons and gStickButtons); false when
// it does not answer.
bool ReadStick(StickRead* out);
