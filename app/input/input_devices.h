#pragma once
// The two devices of the input layer (inside the input layer only): null before
// InitDirectInput and after ShutdownDirectInput.

#include "platform/input/device.h"

input::Device* InputMouseDevice();
input::Device* InputKeyboardDevice();
