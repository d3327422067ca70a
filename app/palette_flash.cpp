/*
 * Holds the one shared flash state, which starts with no steps left.
 */
#include "app/palette_flash.h"

PaletteFlash gPaletteFlash;
