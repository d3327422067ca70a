#pragma once
// The debrief table that the mission script's debrief statements fill and the debrief screen
// and the mission save read: seven texts with a value each (slot 0 the summary, 1 and 2 the
// primary objectives, 3 and 4 the secondary, 5 and 6 the bonus lines) and the par-time text.
// It lives for the whole program run; a level start does not clear it.

#include <cstdint>

constexpr int kDebriefSlots = 7;

// Clears the seven texts, their values and the par-time text (start-up).
void ClearDebriefTexts();
// Frees them (shutdown, and the shell's clean-up); safe when nothing is held.
void FreeDebriefTexts();

// A slot's text (null when it has none or the slot is outside 0..6) and value (0 outside).
const char* GetDebriefText(int slot);
int32_t GetDebriefValue(int slot);
const char* GetParTimeText();
// Replace a slot's text by a copy (null or "" for none) or its value; a slot outside 0..6
// changes nothing.
void SetDebriefText(int slot, const char* text);
void SetDebriefValue(int slot, int32_t value);
void SetParTimeText(const char* text);
