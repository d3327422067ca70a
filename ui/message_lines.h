#pragma once
// The four message lines of 40 characters shown during play.

void InitMessageLines();
void FreeMessageLines();
void DrawMessageLines();
