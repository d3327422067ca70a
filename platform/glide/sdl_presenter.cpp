// The SDL2 presenter: the front buffer goes into a 565 streaming texture drawn over the main
// window's renderer, whose logical size is the frame's, so the picture fills the window with
// its aspect kept. A swap with a non-zero interval waits for the vertical retrace.

#include <SDL.h>

#include "platform/glide/glide_device.h"
#include "platform/os/debug.h"
#include "platform/os/window.h"

namespace glide {

namespace {

class SdlPresenter : public Presenter {
 public:
  explicit SdlPresenter(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlPresenter() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (vsync_ == 1) SDL_RenderSetVSync(renderer_, 0);
  }

  void Present(const uint16_t* pixels, int width, int height, int stride, int swapInterval) override {
    if (!texture_ || width != width_ || height != height_) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
      if (!texture_) {
        DebugPrintf("glide: SDL_CreateTexture failed: %s\n", SDL_GetError());
        return;
      }
      width_ = width;
      height_ = height;
      os::SetLogicalSize(width, height);
    }
    int wantVsync = swapInterval > 0 ? 1 : 0;
    if (wantVsync != vsync_) {
      SDL_RenderSetVSync(renderer_, wantVsync);
      vsync_ = wantVsync;
    }
    SDL_UpdateTexture(texture_, nullptr, pixels, stride * 2);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  bool Headless() const override { return false; }

 private:
  SDL_Renderer* renderer_;  // the main window's; not ours to destroy
  SDL_Texture* texture_ = nullptr;
  int width_ = 0, height_ = 0;
  int vsync_ = -1;
};

}  // namespace

std::unique_ptr<Presenter> MakeSdlPresenter() {
  if (os::IsHeadless()) return nullptr;
  SDL_Renderer* renderer = os::GetSdlRenderer();
  if (!renderer) return nullptr;
  return std::make_unique<SdlPresenter>(renderer);
}

}  // namespace glide
