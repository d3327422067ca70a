/*
 * Turns key presses into a single edited line and hands the finished line to the typed codes and
 * the network chat. HandleChatKey drives everything: it edits the static buffer through Type,
 * Backspace or the history, then Show copies the result over the newest message line. OpenChatLine
 * must come first, since it writes the prefix and adds the message line that Show keeps replacing.
 * The buffer keeps typed percent signs doubled, and ShownChatLine undoes this for display and
 * sending.
 */
#include "game/chat_line.h"

#include <cstdio>
#include <cstring>

#include "app/input/input.h"
#include "game/key_actions.h"
#include "app/sound/sound_manager.h"
#include "game/typed_codes.h"
#include "net/chat.h"
#include "net/net_manager.h"
#include "net/session.h"
#include "platform/input/dinput_keys.h"
#include "shell/profile.h"
#include "ui/message_lines.h"
#include "world/human_player.h"

namespace {

constexpr int kLastPlace = kChatLineSize - 1;  // 39 characters and the terminating zero
constexpr int kSoundOpen = 42;
constexpr int kSoundKey = 41;
constexpr int kSoundSent = 38;

char gLine[kChatLineSize];
// Both the typing position and the length: gLine[gCursor] is the terminating zero, and editing
// happens only at the end.
int gCursor = 0;
int gPrefix = 0;
bool gOpen = false;
// The last sent line in its stored form, prefix and doubled "%" included, so it can be copied back
// without conversion.
char gRecall[kChatLineSize];
int gRecallLength = 0;

void Sound(int id) {
  const float centre = 0.5f;
  PlaySoundPanned(id, &centre, 0);
}

void Show() {
  char shown[kChatLineSize];
  ShownChatLine(gLine, shown);
  SetLastMessageLine("%s", shown);
}

// A text shown elsewhere (a message line) becomes the line: past the prefix each "%" takes
// two places again.
void LoadShownText(const char* text) {
  int n = 0;
  for (const char* p = text; *p && n < kLastPlace; ++p) {
    if (*p == '%' && n >= gPrefix) {
      // A pair that no longer fits ends the copy, so the line cannot end in half a pair. At n = 38
      // two more places would need 40, one over the limit of 39.
      if (n + 2 > kLastPlace) break;
      gLine[n++] = '%';
    }
    gLine[n++] = *p;
  }
  gLine[n] = 0;
  gCursor = n;
}

// The typed part holds "%" only in pairs, so a line that ends in "%%" ends in a pair, and
// Backspace takes it whole.
void Backspace() {
  if (gCursor <= gPrefix) return;
  // The length test keeps a "%" belonging to the name from counting as half of a pair. With "Bob:
  // %%" the prefix is 5 and the cursor 7, so both signs go and the cursor returns to 5.
  const bool endsInPair = gCursor - gPrefix >= 2 && gLine[gCursor - 1] == '%' && gLine[gCursor - 2] == '%';
  gCursor -= endsInPair ? 2 : 1;
  gLine[gCursor] = 0;
}

void Type(char c) {
  // Only the first sign is written here; the shared lines below write the second. With 38 places
  // used a "%" is refused while another character still fits.
  if (c == '%') {
    if (gCursor + 2 > kLastPlace) return;
    gLine[gCursor++] = '%';
  } else if (gCursor >= kLastPlace) {
    return;
  }
  gLine[gCursor++] = c;
  gLine[gCursor] = 0;
}

void Close() {
  gOpen = false;
  gCursor = gPrefix = 0;
  gLine[0] = 0;
}

// The recall copy and the shown text must be made before Close, which empties the line and zeroes
// the prefix length that ShownChatLine depends on.
void Send() {
  gLine[gCursor] = 0;
  std::memcpy(gRecall, gLine, sizeof gRecall);
  gRecallLength = gCursor;
  bool lineDropped = false;
  const int code = HandleTypedCode(gLine, &lineDropped);
  char shown[kChatLineSize];
  ShownChatLine(gLine, shown);
  // A line recognised as a code is not sent to the other players.
  if (code == 0 && gNetworkGame) {
    for (int slot = 0; slot < kNumHumanSlots; ++slot) {
      Player* p = gPlayerArray[slot];
      // The cast below is valid only after the IsHuman test, and the local player is left out as
      // the sender.
      if (!p || !p->IsHuman() || p == gLocalPlayer) continue;
      auto* human = static_cast<HumanPlayer*>(p);
      if (human->InUse() && IsChatRecipient(slot)) SendChat(gNetManager, shown, human->m_networkId);
    }
  }
  if (!lineDropped) SetLastMessageLine("%s", shown);
  TouchMessageLines();
  Close();
  Sound(kSoundSent);
}

}  // namespace

// The shifted cases come first because the plain ranges below cover the same codes: code 4 gives
// "#" with shift and "3" without. Letters are upper case either way.
char ChatCharacter(uint32_t code, bool shift) {
  static const char kShiftedTop[] = "!@#$%^&*()_+";  // scan codes 2 to 13
  if (shift && code >= 2 && code <= 13) return kShiftedTop[code - 2];
  if (shift && code == 53) return '?';
  if (code >= 2 && code <= 11) return "1234567890"[code - 2];
  if (code >= 16 && code <= 25) return "QWERTYUIOP"[code - 16];
  if (code >= 30 && code <= 38) return "ASDFGHJKL"[code - 30];
  if (code >= 44 && code <= 50) return "ZXCVBNM"[code - 44];
  if (code >= 71 && code <= 83) return "789-456+1230."[code - 71];
  switch (code) {
    case 12: return '-';
    case 13: return '=';
    case 15: return '\t';
    case 26: return '[';
    case 27: return ']';
    case 39: return ';';
    case 40: return '\'';
    case 41: return '~';
    case 43: return '\\';
    case 51: return ',';
    case 52: return '.';
    case 53: return '/';
    case 55: return '*';
    case 57: return ' ';
    case 141: return '=';
    case 145: return '@';
    case 146: return ':';
    case 179: return ',';
    case 181: return '/';
    default: return 0;
  }
}

void ShownChatLine(const char* line, char out[kChatLineSize]) {
  int n = 0, i = 0;
  for (; line[i] && i < gPrefix && n < kLastPlace; ++i) out[n++] = line[i];
  // Past the prefix a pair advances the input by two and the output by one, so "Bob: 5%%" is shown
  // as "Bob: 5%".
  for (; line[i] && n < kLastPlace; ++i) {
    out[n++] = line[i];
    if (line[i] == '%' && line[i + 1] == '%') ++i;
  }
  out[n] = 0;
}

bool IsChatLineOpen() { return gOpen; }
const char* ChatLineText() { return gLine; }
int ChatLineLength() { return gCursor; }
int ChatLinePrefixLength() { return gPrefix; }

void ResetChatLine() {
  Close();
  gRecall[0] = 0;
  gRecallLength = 0;
}

void OpenChatLine() {
  ReleaseTankControls();  // only in the game's mode
  const char* name = gLocalPlayer ? gLocalPlayer->m_name : gPlayerName;
  std::snprintf(gLine, sizeof gLine, "%s: ", name);
  // Measured with strlen because snprintf returns the untruncated length, which for a long name
  // would point past the buffer.
  gCursor = gPrefix = static_cast<int>(std::strlen(gLine));
  gOpen = true;
  AddMessageLine("%s", gLine);
  Sound(kSoundOpen);
}

void HandleChatKey(const input::DeviceEvent& e) {
  if (!gOpen || !(e.data & input::kDownBit)) return;
  const uint32_t code = e.offset & 0xFF;
  switch (code) {
    case input::kKeyEscape:
      Close();
      Sound(kSoundKey);
      // Takes away the message line that OpenChatLine added, as the text was given up.
      RemoveLastMessageLine();
      TouchMessageLines();
      return;
    case input::kKeyUp: {
      const char* text = MessageHistoryBack();
      if (text) {
        LoadShownText(text);
      } else if (gRecallLength > 0) {
        // With no older message to show, Up brings back the line sent last.
        std::memcpy(gLine, gRecall, sizeof gLine);
        gCursor = gRecallLength;
      }
      Show();
      return;
    }
    case input::kKeyDown:
      if (const char* text = MessageHistoryForward()) {
        LoadShownText(text);
        Show();
      }
      return;
    case input::kKeyEnter:
      Send();
      return;
    default:
      break;
  }
  Sound(kSoundKey);
  if (code == input::kKeyBackspace) {
    Backspace();
  } else if (const char c = ChatCharacter(code, gShiftHeld != 0)) {
    Type(c);
  }
  Show();
}
