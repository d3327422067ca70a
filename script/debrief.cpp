/*
 * Holds the debrief texts, a number for each slot and the par-time text in static storage. Every
 * text change goes through one helper that owns the copies, so callers keep their own strings and
 * a getter's pointer lasts only until that text is next replaced or freed.
 */
#include "script/debrief.h"

#include <cstring>

#include "app/memory/memory.h"

namespace {

char* gTexts[kDebriefSlots] = {};
int32_t gValues[kDebriefSlots] = {};
char* gParTime = nullptr;

bool InRange(int slot) { return slot >= 0 && slot < kDebriefSlots; }

void Replace(char*& held, const char* text) {
  // Copied before the old text is freed, so text may point into held itself.
  char* copy = nullptr;
  if (text && text[0]) {
    const std::size_t n = std::strlen(text) + 1;
    copy = static_cast<char*>(MemAllocOrExit(n, "a debrief text"));
    std::memcpy(copy, text, n);
  }
  MemFree(held);
  held = copy;
}

}  // namespace

void ClearDebriefTexts() { FreeDebriefTexts(); }

void FreeDebriefTexts() {
  for (int i = 0; i < kDebriefSlots; ++i) {
    Replace(gTexts[i], nullptr);
    gValues[i] = 0;
  }
  Replace(gParTime, nullptr);
}

const char* GetDebriefText(int slot) { return InRange(slot) ? gTexts[slot] : nullptr; }
int32_t GetDebriefValue(int slot) { return InRange(slot) ? gValues[slot] : 0; }
const char* GetParTimeText() { return gParTime; }

void SetDebriefText(int slot, const char* text) {
  if (InRange(slot)) Replace(gTexts[slot], text);
}
void SetDebriefValue(int slot, int32_t value) {
  if (InRange(slot)) gValues[slot] = value;
}
void SetParTimeText(const char* text) { Replace(gParTime, text); }
