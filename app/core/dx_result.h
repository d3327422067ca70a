#pragma once
// Names of the DirectX result codes the program meets, and the error box that shows a failed
// step with the name of its result.

#include <cstdint>

// The name of a DirectDraw, DirectInput or Direct3D result (some names carry blanks, kept as
// they are); any other code is looked up among the DirectPlay results.
const char* DirectXErrorName(uint32_t code);
// The DirectPlay name of a result ("DP_OK" for 0), or "unknown".
const char* DirectPlayErrorName(uint32_t code);

// A message box on the main window, caption "quenlar", OK button: the text followed by
// "\n\nError = " and the result's name. The whole text is cut to 1023 characters. Returns
// when the box is closed.
void ShowDirectXError(uint32_t code, const char* text);
