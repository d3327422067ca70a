#pragma once
// The key map ("settings\keymap.cfg").

// Reads the key map; 0 when there is no file.
int LoadKeyMap();
void SetDefaultKeyMap();
void BuildKeyReverseMap();
