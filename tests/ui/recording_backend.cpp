// The back-end operations the UI calls on the 3D display, recorded (they stand in for the null
// back-end's weak ones).

#include <cstring>

#include "render/backend.h"
#include "render/soft_text_state.h"
#include "ui_fixture.h"

using ui_test::BackendCall;
using ui_test::BackendLog;

// Copies the pixels along with the rectangles, so a test can look at them after the image has
// changed or gone. The unnamed float is not recorded.
void BlitBitmap(const int src[4], const int dst[4], ImageRecord* image, float, int chromaKey) {
  BackendCall call;
  call.what = "BlitBitmap";
  std::memcpy(call.a, src, sizeof call.a);
  std::memcpy(call.b, dst, sizeof call.b);
  call.key = chromaKey;
  // A null image still logs the call, with no pixels. A source rectangle that passes the image's
  // right or bottom edge is cut there, so the log holds fewer pixels.
  if (image && image->pixels)
    for (int y = src[1]; y < src[3] && y < image->height; ++y)
      for (int x = src[0]; x < src[2] && x < image->width; ++x)
        call.pixels.push_back(image->pixels[size_t(y) * image->rowBytes + x]);
  BackendLog().push_back(call);
}

void RenderSoftText(const char* text) {
  BackendCall call;
  call.what = "RenderSoftText";
  call.text = text;
  // The call carries only the text; its position is read from the shared pen as it stands at this
  // moment.
  call.a[0] = SoftText().penX;
  call.a[1] = SoftText().penY;
  BackendLog().push_back(call);
}

void RenderSoftTextLfb(const char* text) {
  BackendCall call;
  call.what = "RenderSoftTextLfb";
  call.text = text;
  call.a[0] = SoftText().penX;
  call.a[1] = SoftText().penY;
  BackendLog().push_back(call);
}

namespace {
// Shared by the box, frame and line calls: the corners go in a, the colour in key.
void RecordRect(const char* what, int x0, int y0, int x1, int y1, int colour) {
  BackendCall call;
  call.what = what;
  call.a[0] = x0;
  call.a[1] = y0;
  call.a[2] = x1;
  call.a[3] = y1;
  call.key = colour;
  BackendLog().push_back(call);
}
}  // namespace

void Draw2DBox(int x0, int y0, int x1, int y1, int colour) { RecordRect("Draw2DBox", x0, y0, x1, y1, colour); }
void Draw2DFrame(int x0, int y0, int x1, int y1, int colour) { RecordRect("Draw2DFrame", x0, y0, x1, y1, colour); }

namespace {
void Record(const char* what) {
  BackendCall call;
  call.what = what;
  BackendLog().push_back(call);
}
}  // namespace

void Begin3DScene() { Record("Begin3DScene"); }
void End3DScene() { Record("End3DScene"); }

void BuildSoftFontTextures(SoftFont*) { Record("BuildSoftFontTextures"); }
// Not logged, so releasing a font does not change the calls a test counts.
void FreeSoftFontTextures(SoftFont*) {}

void Draw2DLine(int x0, int y0, int x1, int y1, int colour) { RecordRect("Draw2DLine", x0, y0, x1, y1, colour); }
void SwapBuffers() { Record("SwapBuffers"); }
void SwapAndClear() { Record("SwapAndClear"); }
