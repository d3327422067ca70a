#pragma once
// The rendering core's screen vertex as the Direct3D device takes it: the colour floats packed
// into one ARGB word (each channel truncated), the texture coordinates brought to 0 ... 1 of
// the texture, the depth from 1/w.

#include <cstdint>

#include "platform/d3d/d3d.h"

struct ScreenVertex;
struct TexRecord;

// alpha << 24 | red << 16 | green << 8 | blue of channels 0 ... 255, each truncated (values
// outside are held to the range, not-a-number counts as 0).
uint32_t PackColour(float red, float green, float blue, float alpha);
// The device vertex: x, y, rhw = oow, z = 1 - 10 rhw, the packed colour, and with a texture the
// s and t of its extents as 0 ... 1 (without one, 1.0 each). The record's defaults so give
// x 0, y 0, rhw 1.0, colour 0xFFFFFFFF, tu and tv 1.0.
d3d::TLVertex ToTLVertex(const ScreenVertex& v, TexRecord* texture);
