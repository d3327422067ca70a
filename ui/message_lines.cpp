// The message lines: four rotating 40-byte buffers, the recall position and the scroll timer.

#include "ui/message_lines.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/display/display_modes.h"
#include "app/input/input.h"
#include "app/memory/memory.h"
#include "ui/hud_layout.h"
#include "ui/ingame_backdrop.h"
#include "ui/soft_text.h"
#include "world/sim_ticks.h"

namespace {

constexpr int kLines = 4;
constexpr int kLineSize = 40;  // 39 characters and the terminator
constexpr int32_t kTyping = -1;
constexpr int32_t kScrollTicks = 64;

// The first gCount entries are in use, oldest first. A null gLines[0] means that no buffers are
// held.
char* gLines[kLines] = {};
int32_t gCount = 0;
int32_t gRecall = 0;
int32_t gScrollTimer = 0;

// The oldest line's buffer goes to the end for reuse; the others move down one place.
void DropOldest() {
  char* oldest = gLines[0];
  std::memmove(&gLines[0], &gLines[1], sizeof gLines[0] * (kLines - 1));
  gLines[kLines - 1] = oldest;
  if (oldest) oldest[0] = '\0';
}

// The text is built in a local buffer first, so an argument may point into the very line being
// rewritten.
void FormatLine(char* out, const char* fmt, va_list args) {
  char text[kLineSize];
  std::vsnprintf(text, sizeof text, fmt, args);
  std::memcpy(out, text, sizeof text);
}

void FreeBuffers() {
  for (char*& line : gLines) {
    MemFree(line);
    line = nullptr;
  }
  gCount = gRecall = gScrollTimer = 0;
}

}  // namespace

int InitMessageLines() {
  ResetKeyState();
  // Frees what an earlier call left, so running it twice leaks nothing.
  FreeBuffers();
  for (char*& line : gLines) {
    line = static_cast<char*>(MemAlloc(kLineSize));
    if (!line) {
      FreeBuffers();
      return 0;
    }
    std::memset(line, 0, kLineSize);
  }
  return 1;
}

int FreeMessageLines() {
  FreeBuffers();
  return 1;
}

// With four lines in use the oldest is dropped, the new text goes to index 3 and 4 is returned.
// Setting the timer to kTyping holds the scrolling until TouchMessageLines.
int AddMessageLine(const char* fmt, ...) {
  if (!gLines[0]) return gCount;
  if (gCount == kLines) {
    DropOldest();
    gCount = kLines - 1;
  }
  va_list args;
  va_start(args, fmt);
  FormatLine(gLines[gCount], fmt, args);
  va_end(args);
  gScrollTimer = kTyping;
  gRecall = gCount;
  return ++gCount;
}

void SetLastMessageLine(const char* fmt, ...) {
  if (gCount == 0) return;
  va_list args;
  va_start(args, fmt);
  FormatLine(gLines[gCount - 1], fmt, args);
  va_end(args);
  gScrollTimer = kTyping;
}

// The text stays in its buffer; only the count falls. gRecall is pulled back with it: three lines
// with gRecall 2 become two lines with gRecall 1.
void RemoveLastMessageLine() {
  if (gCount == 0) return;
  if (gRecall >= gCount - 1) gRecall = std::max(gCount - 2, 0);
  --gCount;
}

void TouchMessageLines() { gScrollTimer = gGameTick; }

// From gRecall 3 it steps to 2 and returns gLines[1]; at 1 or below it returns null and stays
// where it is.
const char* MessageHistoryBack() {
  if (gRecall <= 1 || !gLines[0]) return nullptr;
  --gRecall;
  return gLines[gRecall - 1];
}

const char* MessageHistoryForward() {
  if (gRecall + 1 >= kLines || gRecall < 0 || !gLines[0]) return nullptr;
  return gLines[gRecall++];
}

int MessageLineCount() { return gCount; }
const char* MessageLineText(int index) { return index >= 0 && index < gCount ? gLines[index] : ""; }
int32_t MessageScrollTimer() { return gScrollTimer; }

void DrawMessageLines() {
  if (gCount == 0) return;
  const HudRect& r = GetHudRect(kHudMessageLines);
  const ResolutionMode& mode = CurrentResolution();
  SetSoftTextClip(0, 0, mode.width, mode.height);
  SetSoftTextTransparent(0);
  SetSoftTextPos(r.left, r.top);
  SetSoftTextColour(255);
  SetSoftTextBackColour(0);
  const int h = GetSoftFontHeight(nullptr);
  const int32_t backdrop[4] = {r.left - 5, r.top, r.right, r.top + h * gCount};
  DrawTranslucentRect(backdrop);
  for (int i = 0; i < gCount - 1; ++i) {
    DrawSoftText(gLines[i]);
    MoveSoftTextPos(0, h + 1);
  }
  // The tick's bit of value 16 blinks the cursor: 16 ticks shown, 16 blank.
  if (gScrollTimer == kTyping)
    PrintSoftText("%s%c", gLines[gCount - 1], (gGameTick & 16) ? '_' : ' ');
  else
    DrawSoftText(gLines[gCount - 1]);
  SetSoftTextTransparent(1);

  // The timer restarts with every dropped line: typing ended at tick 1000 lets the first line go
  // at 1064 and the next at 1128. The drop shifts the indices, and recall goes back to 0.
  if (gScrollTimer != kTyping && gGameTick - gScrollTimer >= kScrollTicks) {
    gScrollTimer = gGameTick;
    if (gCount > 0) {
      if (gRecall >= 0) gRecall = 0;
      DropOldest();
      --gCount;
    }
  }
}
