#pragma once
// The 16-bit screen buffer that serves as the depth buffer: one unsigned entry per screen pixel,
// row after row, smaller nearer, 0xFFFF the farthest.

#include <cstddef>
#include <cstdint>

#include "app/display/screen_state.h"  // FreeScreenBuffer16

// Every byte of buffer[0 … count − 1] becomes 0xFF; nothing outside is written.
void ClearZBuffer(void* buffer, std::size_t count);

// Frees the previous buffer and allocates width × height entries; 1 on success, else 0 (and no
// buffer). FreeScreenBuffer16 (app/display/screen_state.h) frees it.
int AllocScreenBuffer16(int width, int height);
// The buffer, null when none is allocated.
uint16_t* GetScreenBuffer16();
