#pragma once
// The front end's answers to the UI toolkit (ui/front_end_services.h).

// Installs them; the game does so at start-up.
void InstallShellFrontEndServices();
