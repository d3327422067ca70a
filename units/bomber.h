#pragma once
// The bombers of a level.

// Level start: the bombers' shared value back to 4500.
void ResetBomberGlobals();
