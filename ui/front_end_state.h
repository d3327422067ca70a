#pragma once
// Whether the front end's screens are up: the UI toolkit's gadgets take their colours and
// their Escape from it.

class ShellScreenManager;

// Non-null exactly while the front-end screens are up.
extern ShellScreenManager* gShellScreenManager;
