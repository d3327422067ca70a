#pragma once
// The four message lines of at most 39 characters shown during play: the console of typed
// chat. The line being typed shows a blinking cursor; once typing ends the oldest line
// scrolls away every 64 ticks.

#include <cstdint>

// Level start: the key state reset, four empty buffers; 0 when a buffer cannot be allocated.
int InitMessageLines();
// Level end: the buffers freed; 1.
int FreeMessageLines();
// Draws the lines over the 3D view and scrolls them.
void DrawMessageLines();

// Adds a line being typed (the oldest goes when four are in use); the new count. The text is
// cut at 39 characters.
int AddMessageLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Rewrites the newest line; nothing when there is none.
void SetLastMessageLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Drops the newest line.
void RemoveLastMessageLine();
// Typing has ended: the lines start to scroll away.
void TouchMessageLines();
// An older and a newer line for the chat line's recall, or null.
const char* MessageHistoryBack();
const char* MessageHistoryForward();
// The lines in use (0 the oldest) and their texts.
int MessageLineCount();
const char* MessageLineText(int index);
// The scroll timer: -1 while the newest line is being typed, else the tick of the last scroll.
int32_t MessageScrollTimer();
