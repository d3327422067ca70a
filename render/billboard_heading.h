#pragma once
// The heading the sprite billboards of the frame face, set by the camera with its view.

// Its sine and cosine.
extern float gBillboardSin;
extern float gBillboardCos;
void SetBillboardHeading(int angle);
