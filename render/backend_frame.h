#pragma once
// The renderer back-end operations of a level's life and of each frame: declared with the whole
// flat set of operations in render/backend.h.

#include "render/backend.h"
