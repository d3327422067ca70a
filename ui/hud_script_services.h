#pragma once
// The HUD's answers to what the mission script needs of it (script/script_hud_services.h).

// Installs them; the game does so at start-up.
void InstallHudScriptServices();
