#pragma once
// The detail settings' answers from the HUD's side: the back-end's default view distance, and
// the HUD display set again (its viewport follows the view size) when the view size changes.

void InstallHudDetailServices();
