#pragma once
// The credits screen's records and scroll.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class UiObject;

constexpr int kCreditSlots = 15;

struct CreditsRecord {
  bool heading = false;  // the line began with ':' (not shown)
  std::string text;
};

struct CreditsState {
  std::vector<CreditsRecord> records;
  std::size_t cursor = 0;
  int32_t handedOut = 0;
  int32_t blanksToCome = kCreditSlots;
  uint32_t lastStep = 0;
};
extern CreditsState gCredits;

// One record per line end: the lines with text in order (runs of line ends collapse), then a
// blank record for each line end that gave none. A last line without a line end is dropped.
std::vector<CreditsRecord> ParseCredits(const char* text);
// Reads fonts\credits.txt; 0 (and a line on standard output) when it cannot be opened.
int LoadCreditsInformation();
void FreeCreditsInformation();
// Moves every slot by step pixels, refilling those that left the window; true at the end.
bool CreditsScrollStep(int step);
// The scroll's idle function: one step when 42 ms have passed; the end goes to the main menu.
int CreditsScrollIdle(UiObject*, int, int);
