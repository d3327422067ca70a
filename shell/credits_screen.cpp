// The credits screen: the lines of fonts\credits.txt scrolled upwards through a window over a
// full-screen picture, one pixel per 42 ms, until the text has run out, a key or a click.

#include "shell/credits.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/display/display_palette.h"
#include "platform/fs/fs.h"
#include "platform/os/clock.h"
#include "shell/screen_manager.h"
#include "shell/shell_controller.h"
#include "shell/shell_goto.h"
#include "shell/shell_screens.h"
#include "shell/shell_text.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"
#include "ui/picture_gadget.h"
#include "ui/shell_fonts.h"
#include "ui/shell_screen.h"
#include "ui/soft_text.h"
#include "ui/toggle_button.h"

// Entering the screen loads the text into records, lays out fifteen label slots and registers the
// idle and key functions; from then on the event manager drives the scroll. Each due step moves
// the slots, and one that has passed the top takes the next record and goes back below the others,
// so a fixed set of labels carries a text of any length. The position in the text and the
// countdown to the end live in gCredits, the widgets in the screen manager. Leaving unhooks the
// functions before it frees the slots they move.
CreditsState gCredits;

namespace {

constexpr const char* kCreditsFile = "fonts\\credits.txt";
constexpr int kWindowLeft = 116, kWindowTop = 147, kWindowBottom = 395;
constexpr int kSlotWidth = 409, kSlotHeight = 20, kSlotGap = 5;
constexpr int kTextColour = 166, kHeadingColour = 245, kBodyColour = 247;
constexpr int kHeadingFont = 2, kBodyFont = 1;
constexpr uint32_t kStepMs = 42;

}  // namespace

// The count of '\n' caps the records: ":A\n\nB\n" has three and gives the heading A, then B, then
// one blank. An unterminated last line survives only if an earlier line end was empty: "A\nB"
// gives A alone, "A\n\nB" gives both.
std::vector<CreditsRecord> ParseCredits(const char* text) {
  std::vector<CreditsRecord> records;
  if (!text) return records;
  std::size_t lineEnds = 0;
  for (const char* p = text; *p; ++p)
    if (*p == '\n') ++lineEnds;
  const char* p = text;
  while (records.size() < lineEnds) {
    while (*p == '\n' || *p == '\r') ++p;
    if (!*p) break;
    const char* end = p + std::strcspn(p, "\n\r");
    CreditsRecord r;
    r.heading = *p == ':';
    r.text.assign(p + (r.heading ? 1 : 0), end);
    records.push_back(std::move(r));
    p = end;
  }
  // Every line end that gave no text adds a blank record at the end.
  while (records.size() < lineEnds) records.push_back(CreditsRecord{false, " "});
  return records;
}

// The old records go before the file is opened, so after a failed open the screen just scrolls its
// blank slots out and ends.
int LoadCreditsInformation() {
  gCredits.records.clear();
  gCredits.cursor = 0;
  FILE* file = fs::Open(kCreditsFile, "r");
  if (!file) {
    std::printf("LoadCreditsInformation:  File %s not found.\n", kCreditsFile);
    return 0;
  }
  std::string text;
  char chunk[4096];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
  std::fclose(file);
  gCredits.records = ParseCredits(text.c_str());
  return 1;
}

void FreeCreditsInformation() {
  gCredits.records.clear();
  gCredits.cursor = 0;
}

bool CreditsScrollStep(int step) {
  ShellScreenManager* m = gShellScreenManager;
  CreditsState& c = gCredits;
  if (!m) return true;
  for (int k = 0; k < kCreditSlots; ++k) {
    TextLabelGadget* slot = m->creditSlots[k];
    if (!slot) continue;
    if (slot->rect.bottom < kWindowTop) {
      if (c.cursor < c.records.size()) {
        const CreditsRecord& r = c.records[c.cursor++];
        slot->font = GetShellSoftFont(r.heading ? kHeadingFont : kBodyFont);
        slot->textColour = r.heading ? kHeadingColour : kBodyColour;
        slot->bgColour = 254;
        slot->SetText(r.text.c_str());
        ++c.handedOut;
      } else {
        slot->font = GetShellSoftFont(kBodyFont);
        slot->SetText(" ");
        // The countdown starts at one per slot. After the last record is handed out the 14 other
        // slots leave first and its own slot fifteenth, so zero means the last line has left the
        // window.
        --c.blanksToCome;
      }
      // The slots form a ring: slot 0 queues up behind slot 14.
      const TextLabelGadget* above = m->creditSlots[k == 0 ? kCreditSlots - 1 : k - 1];
      slot->MoveTo(kWindowLeft, (above ? above->rect.bottom : kWindowBottom) + kSlotGap, slot->depth);
      // It stays hidden until its bottom edge rises above 395, so a line never shows across the
      // window's lower edge.
      slot->Hide();
    } else {
      slot->MoveBy(0, step, 0);
      if (slot->rect.bottom < kWindowBottom) slot->Show();
    }
  }
  return c.blanksToCome <= 0;
}

int CreditsScrollIdle(UiObject*, int, int) {
  const uint32_t now = os::GetTimeMs();
  if (now - gCredits.lastStep < kStepMs) return 1;
  // Restarting from now drops lost time: a call 100 ms late still moves one pixel. The unsigned
  // difference survives a wrap of the clock.
  gCredits.lastStep = now;
  if (CreditsScrollStep(-1)) GoToScreen(7);
  return 1;
}

int CreditsKey(int, int, int) {
  GoToScreen(7);
  return 1;
}

int CreditsEnter(ShellScreenManager* m) {
  HideMainMenuButtons(1, 1);
  m->HideGridBoxes();
  for (CaptionButtonGadget* b : m->missionButtons)
    if (b) {
      b->Hide();
      b->Deactivate();
    }
  if (m->mainMenuPicture) m->mainMenuPicture->Hide();
  gCredits.lastStep = os::GetTimeMs();
  ClearShellScreen();
  LoadScreenPalette("media\\palettes\\creditspal.bmp");
  m->creditsPicture = new PictureGadget("media\\dibs\\options\\credits\\credits.bmp", kPictureSurface, 0);
  m->creditsPicture->MoveTo(0, 0, 0);
  m->creditsPicture->Show();
  CreateClickRegion(m, 7);
  LoadCreditsInformation();
  for (int k = 0; k < kCreditSlots; ++k) {
    auto* slot = new TextLabelGadget(" ", kTextColour, kHeadingFont, kSlotWidth, kSlotHeight, 0, 0, 254);
    slot->MoveTo(kWindowLeft, kWindowTop + kSlotHeight * k, 10);
    slot->Show();
    m->creditSlots[k] = slot;
  }
  // Loading resets only the records and the cursor; without this a second visit would find the
  // countdown spent and end at its first step.
  gCredits.handedOut = 0;
  gCredits.blanksToCome = kCreditSlots;
  if (gEventManager) {
    gEventManager->AddIdleFunction(CreditsScrollIdle, 0);
    gEventManager->SetKeyFunction(CreditsKey, 7);
  }
  BuildSoftTextBlendTables(256, kTextColour, 0, 0);
  char version[64];
  FormatShellNumber(version, sizeof version, ShellString(4, 61), 1.0);
  m->creditsLabel = new TextLabelGadget(version, kTextColour, kHeadingFont, -1, -1, 0, 0, 254);
  // Subtracting the width keeps the label's right edge at 525 whatever its text.
  m->creditsLabel->MoveTo(525 - m->creditsLabel->Width(), 435, 10);
  m->creditsLabel->Show();
  return 1;
}

int CreditsLeave(ShellScreenManager* m) {
  if (gEventManager) {
    gEventManager->RemoveIdleFunction(CreditsScrollIdle);
    gEventManager->ClearKeyFunction(0);
  }
  for (TextLabelGadget*& slot : m->creditSlots) {
    delete slot;
    slot = nullptr;
  }
  FreeCreditsInformation();
  delete m->creditsPicture;
  m->creditsPicture = nullptr;
  FreeClickRegion(m);
  delete m->creditsLabel;
  m->creditsLabel = nullptr;
  ClearShellScreen();
  LoadShellPalette("media\\palettes\\shellpal.bmp");
  return 1;
}
