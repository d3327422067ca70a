#pragma once
// The four message lines of 40 characters shown during play.

void InitMessageLines();
void FreeMessageLines();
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
