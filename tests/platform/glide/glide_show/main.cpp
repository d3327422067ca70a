// Shows the demo scene through the device's SDL presenter on the main window, creates the
// file named by its argument once the picture is up, and keeps showing it until it is killed
// (at most 20 seconds). The Xvfb test takes an X screenshot of it.

#include <SDL.h>

#include <cstdio>

#include "demo_scene.h"
#include "platform/glide/glide.h"
#include "platform/glide/glide_device.h"
#include "platform/os/window.h"

namespace {

intptr_t Proc(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return os::DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  os::SetLogicalSize(320, 240);
  if (!os::CreateMainWindow("GlideShow", "glide", Proc) || os::IsHeadless()) {
    std::fprintf(stderr, "glide_show: no window to show\n");
    return 2;
  }
  grGlideInit();
  if (!grSstWinOpen(0, GR_RESOLUTION_320x240, GR_REFRESH_60Hz, GR_COLORFORMAT_ABGR, GR_ORIGIN_UPPER_LEFT, 2, 1) ||
      glide::PresenterIsHeadless()) {
    std::fprintf(stderr, "glide_show: no SDL presenter\n");
    return 3;
  }
  for (int frame = 0; frame < 200; ++frame) {
    glide_demo::DrawDemoScene(320, 240);
    grBufferSwap(1);
    SDL_PumpEvents();
    if (frame == 2 && argc > 1) {
      if (FILE* ready = std::fopen(argv[1], "w")) std::fclose(ready);
    }
    SDL_Delay(100);
  }
  grSstWinClose();
  grGlideShutdown();
  return 0;
}
