#pragma once
// What the UI toolkit's gadgets need of the front end and the in-game menus above them: the
// front end's Escape, the in-game menu's suspension from the key-binding list, and the
// profile's record of the head-up display's mode. Installed with SetFrontEndServices; the
// neutral services handle no key and keep nothing.

class FrontEndServices {
 public:
  virtual ~FrontEndServices() = default;
  // The front end's Escape (back one screen) and Enter (the debrief's continue); 0 when the
  // key is not handled.
  virtual int HandleEscape(int key, int lParam, int value);
  // Swaps the in-game menu's state with the suspended state and back; 0 when nothing is done.
  virtual int SuspendInGameMenu(int key, int lParam, int value);
  // The player's profile keeps the head-up display's mode.
  virtual void StoreHudDisplay(int mode);
};

// Installs the front end's services (null restores the neutral ones).
void SetFrontEndServices(FrontEndServices* services);
FrontEndServices& FrontEnd();
