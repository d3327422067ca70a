#pragma once
// Message boxes. With a display, SDL's message box is shown; without one (headless, tests)
// the text goes to stderr and the box answers at once with its default button. While a box
// is shown the program still ends when asked to (SIGTERM, a window's close button): the box
// closes, answers with its default button and the request stays queued for the caller. Every box
// is recorded so tests can check what the program told the user.

#include <string>
#include <vector>

namespace os {

// Button sets (low four bits of the type).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_TYPEMASK = 0xF;
// Icons.
constexpr unsigned MB_ICONHAND = 0x10;
constexpr unsigned MB_ICONERROR = MB_ICONHAND;
constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr unsigned MB_ICONASTERISK = 0x40;
constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr unsigned MB_ICONMASK = 0xF0;
// Default button and modality (accepted; only the default button matters here).
constexpr unsigned MB_DEFBUTTON1 = 0x000;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_DEFMASK = 0xF00;
constexpr unsigned MB_APPLMODAL = 0x0000;
constexpr unsigned MB_SYSTEMMODAL = 0x1000;
constexpr unsigned MB_TASKMODAL = 0x2000;
constexpr unsigned MB_SETFOREGROUND = 0x10000;
constexpr unsigned MB_TOPMOST = 0x40000;

// Results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a box and returns the button chosen (one of the ID* results). `owner` is the window
// the box belongs to (may be null). Returns 0 only when `text` is null.
int MessageBox(void* owner, const char* text, const char* caption, unsigned type);

struct RecordedMessageBox {
  void* owner;
  std::string text;
  std::string caption;
  unsigned type;
  int result;
};

// Every box shown since the start (or the last clear), oldest first.
const std::vector<RecordedMessageBox>& RecordedMessageBoxes();
void ClearRecordedMessageBoxes();

// Tests: when set (not 0), every box answers with this result without showing anything.
void SetMessageBoxAnswer(int result);

// The answer a box gives without a user: its default button.
int DefaultMessageBoxResult(unsigned type);

}  // namespace os
