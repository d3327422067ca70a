#pragma once
// The process-exit clean-up: closes whatever is still open when the program ends, whether
// after the full shutdown, after a failed start-up or through a fatal exit. Every step
// tolerates what is closed already.

void ExitCleanup();

// The steps the shutdown and the exit clean-up share: the message hook off, then the display
// and the input devices closed.
void CloseHookDisplayAndInput();
// Registers ExitCleanup with atexit (once per process).
void RegisterExitCleanup();
