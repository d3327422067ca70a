#pragma once
// The typed codes: in single play, a chat line whose text matches one of a fixed set of codes
// changes the game instead of being a message.

#include <cstdint>

// The code of a chat line: the text after its first ":" and the blank after it. 1 when a code
// was recognised (0 in a network game, and for the brightness code). *lineDropped (when
// given) tells that the code took the line off the message lines.
int HandleTypedCode(const char* line, bool* lineDropped = nullptr);
