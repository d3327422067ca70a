#pragma once
// The tiling of the 3D back-ends' picture blits: the source rectangle {x0, y0, x1, y1} in
// tiles of up to `tile` pixels, each with its destination rectangle scaled from the source
// (the last row and column end exactly at the destination's edge).

template <typename F>
void ForEachBlitTile(const int src[4], const int dst[4], int tile, F&& draw) {
  const int sw = src[2] - src[0], sh = src[3] - src[1];
  if (sw <= 0 || sh <= 0) return;
  const float scaleX = float(dst[2] - dst[0]) / float(sw), scaleY = float(dst[3] - dst[1]) / float(sh);
  float y = float(dst[1]);
  for (int by = src[1]; by < src[3]; by += tile) {
    const int rows = src[3] - by < tile ? src[3] - by : tile;
    const float yEnd = rows < tile ? float(dst[3]) : y + float(tile) * scaleY;
    float x = float(dst[0]);
    for (int bx = src[0]; bx < src[2]; bx += tile) {
      const int cols = src[2] - bx < tile ? src[2] - bx : tile;
      const float xEnd = cols < tile ? float(dst[2]) : x + float(tile) * scaleX;
      draw(bx, by, rows, cols, x, y, xEnd, yEnd);
      x = xEnd;
    }
    y = yEnd;
  }
}
