#pragma once
// The chat line: a one-line editor opened during play, whose text goes to the other players of
// a network game, or is a typed code in single play. The line holds 40 characters (39 used,
// the name prefix included); the prefix cannot be deleted.

#include "platform/input/device.h"

constexpr int kChatLineSize = 40;

bool IsChatLineOpen();
// Opens the line with the prefix "<name>: " and shows it as a new message line.
void OpenChatLine();
// Every keyboard record while the line is open (only presses count).
void HandleChatKey(const input::DeviceEvent& event);
// Closed and empty, and the recall copy cleared.
void ResetChatLine();

// The line as the editor keeps it (a typed "%" takes two places, stored as "%%"), and as it is
// shown and sent (each typed "%%" one "%").
const char* ChatLineText();
int ChatLineLength();
int ChatLinePrefixLength();
void ShownChatLine(const char* line, char out[kChatLineSize]);

// The character of a scan code in the chat line, 0 for none.
char ChatCharacter(uint32_t code, bool shift);
