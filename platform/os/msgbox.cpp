#include "platform/os/msgbox.h"

#include <SDL.h>

#include <cstdio>

#include "platform/os/window.h"

namespace os {

namespace {
std::vector<RecordedMessageBox> gRecorded;
int gAnswer = 0;

struct ButtonSet {
  int count;
  int ids[3];
  const char* labels[3];
};

ButtonSet ButtonsFor(unsigned type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {2, {IDOK, IDCANCEL}, {"OK", "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {3, {IDABORT, IDRETRY, IDIGNORE}, {"Abort", "Retry", "Ignore"}};
    case MB_YESNOCANCEL: return {3, {IDYES, IDNO, IDCANCEL}, {"Yes", "No", "Cancel"}};
    case MB_YESNO: return {2, {IDYES, IDNO}, {"Yes", "No"}};
    case MB_RETRYCANCEL: return {2, {IDRETRY, IDCANCEL}, {"Retry", "Cancel"}};
    default: return {1, {IDOK}, {"OK"}};
  }
}

int DefaultIndex(unsigned type, int count) {
  int index = static_cast<int>((type & MB_DEFMASK) >> 8);
  return index < count ? index : 0;
}

int ShowSdlBox(void* owner, const char* text, const char* caption, unsigned type) {
  const ButtonSet set = ButtonsFor(type);
  SDL_MessageBoxButtonData buttons[3] = {};
  const int def = DefaultIndex(type, set.count);
  for (int i = 0; i < set.count; ++i) {
    buttons[i].buttonid = set.ids[i];
    buttons[i].text = set.labels[i];
    if (i == def) buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
  }
  // A box with a Cancel button closes with Cancel; otherwise Escape gives the default.
  int escape = def;
  for (int i = 0; i < set.count; ++i)
    if (set.ids[i] == IDCANCEL) escape = i;
  buttons[escape].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: flags = SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONEXCLAMATION: flags = SDL_MESSAGEBOX_WARNING; break;
    default: break;
  }
  SDL_MessageBoxData data{};
  data.flags = flags;
  data.window = owner ? GetSdlWindow() : nullptr;
  data.title = caption ? caption : "";
  data.message = text;
  data.numbuttons = set.count;
  data.buttons = buttons;
  int chosen = 0;
  if (SDL_ShowMessageBox(&data, &chosen) != 0 || chosen <= 0) return -1;
  return chosen;
}
}  // namespace

int DefaultMessageBoxResult(unsigned type) {
  const ButtonSet set = ButtonsFor(type);
  return set.ids[DefaultIndex(type, set.count)];
}

int MessageBox(void* owner, const char* text, const char* caption, unsigned type) {
  if (!text) return 0;
  int result = -1;
  if (gAnswer == 0 && !IsHeadless()) result = ShowSdlBox(owner, text, caption, type);
  if (result <= 0) {
    // No display (or the box could not be shown): tell the user on stderr instead.
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text);
    std::fflush(stderr);
    result = gAnswer != 0 ? gAnswer : DefaultMessageBoxResult(type);
  }
  gRecorded.push_back({owner, text, caption ? caption : "", type, result});
  return result;
}

const std::vector<RecordedMessageBox>& RecordedMessageBoxes() { return gRecorded; }
void ClearRecordedMessageBoxes() { gRecorded.clear(); }
void SetMessageBoxAnswer(int result) { gAnswer = result; }

}  // namespace os
