/*
 * Holds one global mode value that two setters switch between 2D and 3D; it starts as 2D.
 */
#include "render/ui_draw_mode.h"

int32_t gUiDrawMode = 1;

void SetUiDrawMode3D() { gUiDrawMode = 2; }
void SetUiDrawMode2D() { gUiDrawMode = 1; }
