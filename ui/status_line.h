#pragma once
// The status line: one formatted message shown over the 3D view for a while.

// Cleared and hidden.
void ResetStatusMessage();
// Formats the message and shows it until (seconds * 1000) / 32 ticks from now (negative: until
// hidden).
void ShowStatusMessage(int seconds, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void HideStatusMessage();
// Draws it while it is active and not expired.
void DrawStatusMessage();
