/*
 * Runs message boxes as a nested loop inside the caller's call. A DialogPanel puts its own event
 * manager in place of the current one, so input and idle work reach only the box until its
 * destructor restores the caller's. A pressed button records its value in the ModalState that
 * gModal points to, and the loop in ShellMessageBox sees it and ends. ShowShellNotice draws the
 * same panel without buttons or loop.
 */
#include "shell/shell_dialogs.h"

#include "app/core/app_globals.h"
#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "app/files/string_table.h"
#include "platform/os/clock.h"
#include "platform/os/messages.h"
#include "platform/os/window.h"
#include "render/backend.h"
#include "shell/shell.h"
#include "shell/shell_input.h"
#include "ui/shell_widgets.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"

namespace {

constexpr int kDialogButtonWidth = 60, kDialogButtonHeight = 30;
constexpr int kDialogOutlineColour = 246;
constexpr int kDialogInnerFrameColour = 253;

// The state of the running box (boxes nest: each keeps its own).
struct ModalState {
  int32_t finished = 0;
  int32_t value = 1;
};
ModalState* gModal = nullptr;

// Only marks the box as finished; the loop tears it down later, since the button whose handler is
// running belongs to it.
int OnDialogButton(UiObject*, int, int value) {
  if (gModal) {
    gModal->finished = 1;
    gModal->value = value;
  }
  return 1;
}

const char* Text(uint32_t file, uint32_t index) {
  const char* t = gStringTable ? gStringTable->GetString(MakeStringId(file, index)) : nullptr;
  return t ? t : "";
}

// The panel, its caption and its buttons, on a private event manager made current for their
// lifetime; the caller's manager comes back when it ends.
class DialogPanel {
 public:
  DialogPanel(const char* text, int width, int height, int colour, bool innerFrame)
      : saved_(gEventManager), panel_(width, height, colour, 1) {
    // The initializer list has already saved the caller's manager. The swap comes before the
    // caption and buttons are created, so they find the box's manager as the current one.
    gEventManager = manager_ = new CEventManager();
    const ResolutionMode& mode = CurrentResolution();
    const int left = (mode.uiWidth - width) / 2, top = (mode.uiHeight - height) / 2;
    panel_.MoveTo(left, top, 11);
    if (innerFrame) {
      panel_.innerFrame = 1;
      panel_.innerColour = kDialogInnerFrameColour;
    }
    caption_ = new CaptionButtonGadget(-1, 2, text, 6, width - 20, -1, -1, 0, nullptr, 0, nullptr, 0, nullptr);
    // Centred by the width the gadget reports, not the width - 20 passed to it: in a panel 300
    // wide, a caption of 200 starts 50 from the left edge.
    caption_->MoveTo(left + (width - caption_->Width()) / 2, top + 20, 12);
  }
  // The gadgets go while the box's manager is still current, and the caller's is restored before
  // that manager is deleted, so gEventManager is not left pointing to freed memory.
  ~DialogPanel() {
    for (CaptionButtonGadget*& b : buttons_) {
      if (b) b->Deactivate();
      delete b;
      b = nullptr;
    }
    delete caption_;
    gEventManager = saved_;
    delete manager_;
  }
  void AddButton(const char* text, int value, int x) {
    // The first call fills slot 0, the next slot 1; a panel takes two buttons at most.
    CaptionButtonGadget*& b = buttons_[buttons_[0] ? 1 : 0];
    b = new CaptionButtonGadget(-1, 2, text, 6, kDialogButtonWidth, kDialogButtonHeight, -1, -1, OnDialogButton,
                                value, nullptr, 0, nullptr);
    // 39 is the button height of 30 plus a gap of 9 below it.
    b->MoveTo(x, panel_.rect.bottom - 39, 12);
    b->SetFrame(245);
    b->SetSounds(43, 44, -1);
    b->Activate();
  }
  // The panel, its outline, the text and the buttons into the back buffer, then presented.
  void DrawAndFlip() {
    DrawOnScreen(&panel_);
    DrawOutlineRect(panel_.rect, kDialogOutlineColour);
    DrawOnScreen(caption_);
    for (CaptionButtonGadget* b : buttons_)
      if (b) DrawOnScreen(b);
    if (g3DDisplayOpen) {
      SwapBuffers();
    } else if (gPrimarySurface) {
      gPrimarySurface->Flip(nullptr, dd::DDFLIP_WAIT);
      os::AdvanceFrameClock();
    }
  }
  CEventManager* manager() const { return manager_; }
  const UiRect& rect() const { return panel_.rect; }

 private:
  // As the display list draws an element: clipped to its part of the screen.
  static void DrawOnScreen(ScreenElement* e) {
    const UiRect screen{0, 0, CurrentResolution().width, CurrentResolution().height};
    UiRect visible;
    if (IntersectUiRect(e->rect, screen, &visible)) e->Draw(nullptr, 0, 0, &visible);
  }

  CEventManager* saved_;
  CEventManager* manager_ = nullptr;
  FramedPanel panel_;
  CaptionButtonGadget* caption_ = nullptr;
  CaptionButtonGadget* buttons_[2] = {};
};

}  // namespace

int ShellMessageBox(const char* text, int* width, int* height, int twoButtons, const int* panelColour) {
  ModalState state;
  // The outer box's state is put back at the end, so a button in a nested box finishes only that
  // box.
  ModalState* const outer = gModal;
  gModal = &state;
  int result = 1;
  {
    DialogPanel dialog(text ? text : "", *width, *height, *panelColour, true);
    const UiRect& r = dialog.rect();
    if (twoButtons) {
      dialog.AddButton(Text(4, 189), 1, r.left + 10);
      dialog.AddButton(Text(4, 190), 0, r.right - 9 - kDialogButtonWidth + 1);
    } else {
      dialog.AddButton(Text(4, 191), 1, r.left + (*width - kDialogButtonWidth) / 2);
    }
    bool quit = false;
    while (!state.finished) {
      os::Msg msg;
      // WM_QUIT belongs to no window, so a second peek without a window looks for it. Neither peek
      // removes the message; GetMessage does.
      while (os::PeekMessage(&msg, os::MainWindowHandle(), 0, 0, os::PM_NOREMOVE) ||
             os::PeekMessage(&msg, nullptr, os::WM_QUIT, os::WM_QUIT, os::PM_NOREMOVE)) {
        if (!os::GetMessage(&msg, nullptr, 0, 0)) {
          // The quit goes on to the loops outside the box, which end too.
          quit = true;
          state.finished = 1;
          os::PostQuitMessage(static_cast<int>(msg.wParam));
          break;
        }
        if (gAppActive) RouteShellInput(msg.hwnd, msg.message, msg.wParam, msg.lParam, msg.time, msg.pt.x, msg.pt.y);
        os::TranslateMessage(&msg);
        os::DispatchMessage(&msg);
        // Messages still waiting after the press are left for the caller's loop.
        if (state.finished) break;
      }
      if (state.finished) break;
      // Only the box's idle handlers run, so those on the caller's manager, such as the
      // controller's screen steps, pause meanwhile.
      dialog.manager()->RunIdleHandlers();
      dialog.DrawAndFlip();
    }
    // state.value is still 1 when a quit ends the box unanswered, so the quit is tested separately
    // and counts as no to a question.
    if (quit) result = twoButtons ? 0 : 1;
    else result = (twoButtons && state.value == 0) ? 0 : 1;
  }
  gModal = outer;
  return result;
}

int ShowShellMessage(const char* text, int* width, int* height) {
  const int colour = 246;
  return ShellMessageBox(text, width, height, 0, &colour);
}

int AskShellQuestion(const char* text, int* width, int* height) {
  const int colour = 246;
  return ShellMessageBox(text, width, height, 1, &colour);
}

void ShowShellNotice(const char* text, int* width, int* height, const int* panelColour) {
  DialogPanel notice(text ? text : "", *width, *height, *panelColour, false);
  notice.DrawAndFlip();
  // The first present exchanges the buffers, so the second drawing fills the other one.
  notice.DrawAndFlip();
}
