#pragma once
// Model-space points into camera-space vertices.

#include "app/core/orientation.h"
#include "render/render_poly.h"

// Every point from first up to (not including) last into consecutive vertices from out:
// x = ((m00·x + m01·y) + m02·z) + m03, and so on for y and z; the shades are left as they were.
void TransformPoints(const Matrix34& m, const Vector3* first, const Vector3* last,
                     RenderVertex* out);
