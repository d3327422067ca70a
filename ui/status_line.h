#pragma once
// The status line: one formatted message shown in a framed box over the 3D view for a while,
// and the same box presented at once while no frame loop runs.

#include <cstdint>

constexpr int kStatusTextSize = 2048;

// The text buffer (kStatusTextSize bytes); a caller that writes into it then calls
// SetStatusMessageTimeout.
char* GetStatusMessageText();
// Cleared and hidden.
void ResetStatusMessage();
// Formats the message (cut at 2047 characters) and shows it for the seconds; nothing when the
// format is null.
void ShowStatusMessage(int seconds, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Shows the buffer's text until (seconds * 1000) >> 5 ticks from now; a negative number of
// seconds shows it for one frame.
void SetStatusMessageTimeout(int seconds);
void HideStatusMessage();
// Draws the box while active (not in HUD camera mode 2); it stays active while the
// simulation tick has not passed the expiry.
void DrawStatusMessage();
// Formats into the buffer and presents the box at once; the timer is not touched.
void ShowImmediateMessage(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The timer's state, for the frame loop's diagnostics.
int StatusMessageActive();
int32_t StatusMessageExpiry();
