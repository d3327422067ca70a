#include "platform/os/msgbox.h"

#include <SDL.h>
#include <dirent.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>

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
// The processes whose parent is this one (SDL shows its X box in a child process).
std::set<pid_t> ChildProcesses() {
  std::set<pid_t> children;
  const pid_t self = ::getpid();
  DIR* proc = ::opendir("/proc");
  if (!proc) return children;
  while (dirent* e = ::readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
    if (pid <= 0) continue;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* f = std::fopen(path, "r");
    if (!f) continue;
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    // "pid (name) state ppid ...": the name may hold spaces and brackets; the last ')' ends it.
    const char* end = read ? std::strrchr(line, ')') : nullptr;
    int parent = 0;
    if (end && std::sscanf(end + 1, " %*c %d", &parent) == 1 && parent == self) children.insert(pid);
  }
  ::closedir(proc);
  return children;
}

// Whether the program is being asked to end: SIGTERM (which SDL turns into SDL_QUIT) or the
// close button of one of its windows. The event stays queued for the program's own orderly end.
bool QuitAsked() {
  SDL_PumpEvents();
  SDL_Event events[16];
  if (SDL_PeepEvents(events, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return true;
  const int n = SDL_PeepEvents(events, 16, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  for (int i = 0; i < n; ++i)
    if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) return true;
  return false;
}

// SDL's box holds its caller until a button is pressed, and on X it runs in a child process
// that no signal of ours reaches. So it runs on a helper thread while this one watches for the
// program being asked to end; then the box is closed (its process ended) and the default
// button is the answer, so the caller goes on to the program's orderly end.
int ShowSdlBoxUntilQuit(void* owner, const char* text, const char* caption, unsigned type) {
  // Shared with the helper, which may outlive this call when its box cannot be closed.
  struct Box {
    std::string text, caption;
    std::atomic<bool> done{false};
    std::atomic<int> chosen{-1};
  };
  auto shown = std::make_shared<Box>();
  shown->text = text;
  shown->caption = caption ? caption : "";
  const std::set<pid_t> before = ChildProcesses();
  std::thread box([shown, owner, type] {
    shown->chosen = ShowSdlBox(owner, shown->text.c_str(), shown->caption.c_str(), type);
    shown->done = true;
  });
  bool quit = false;
  while (!shown->done && !(quit = QuitAsked())) SDL_Delay(20);
  if (quit && !shown->done) {
    for (pid_t child : ChildProcesses())
      if (!before.count(child)) ::kill(child, SIGKILL);
    for (int i = 0; i < 250 && !shown->done; ++i) SDL_Delay(20);
  }
  if (!shown->done) {
    // A box that could not be closed: the program goes on to its end without it.
    box.detach();
    return -1;
  }
  box.join();
  return quit ? -1 : shown->chosen.load();
}

}  // namespace

int DefaultMessageBoxResult(unsigned type) {
  const ButtonSet set = ButtonsFor(type);
  return set.ids[DefaultIndex(type, set.count)];
}

int MessageBox(void* owner, const char* text, const char* caption, unsigned type) {
  if (!text) return 0;
  int result = -1;
  if (gAnswer == 0 && !IsHeadless()) result = ShowSdlBoxUntilQuit(owner, text, caption, type);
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
