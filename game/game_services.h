#pragma once
// The game's answers to the subsystems below it: the play services (pause, resume, the tank's
// controls released, the input polled), the front end's level player and the chat line's
// reset with the key state. Installed once at start-up, before anything can ask.

void InstallGameServices();
