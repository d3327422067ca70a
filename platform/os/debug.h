#pragma once
// Every diagnostic text of the program goes here. Silent unless SARNHOLD_DEBUG=1 is set in
// the environment (then stderr); tests can capture the texts instead.

#include <string>

void DebugPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

namespace os {
// Whether SARNHOLD_DEBUG=1 is set (diagnostics on stderr).
bool DebugOutputEnabled();
// While a capture is set, every diagnostic is appended to it (whatever the switch says).
void SetDebugCapture(std::string* capture);
}  // namespace os
