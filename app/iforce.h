#pragma once
// The I-FORCE force-feedback stick and its library.

#include <cstdint>

// Loads the stick's library; 0 when it is not there.
int LoadIForceDll();
void UnloadIForceDll();
// Searches the stick on the serial ports; 0 when none was found.
int DetectIForceStick();
// The library's position read into a status record; 0 when the read failed.
int IForceGetStickPosition(int32_t status[4]);
// The library's close of the stick.
void IForceCloseStick();
