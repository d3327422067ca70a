// The SDL2 presenter: the screen frame goes into a streaming ARGB texture drawn over the main
// window's renderer, whose logical size is the frame's size, so the picture fills the window
// with its aspect kept and black bars around it.

#include <SDL.h>

#include "platform/display/presenter.h"
#include "platform/os/debug.h"
#include "platform/os/window.h"

namespace dd {
namespace {

class SdlPresenter : public Presenter {
 public:
  explicit SdlPresenter(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlPresenter() override {
    if (texture_) SDL_DestroyTexture(texture_);
  }

  bool Present(const uint32_t* argb, int width, int height) override {
    if (!texture_ || width != texWidth_ || height != texHeight_) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   width, height);
      if (!texture_) {
        DebugPrintf("display: SDL_CreateTexture failed: %s\n", SDL_GetError());
        return false;
      }
      texWidth_ = width;
      texHeight_ = height;
      os::SetLogicalSize(width, height);
    }
    SDL_UpdateTexture(texture_, nullptr, argb, width * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return true;
  }

  bool Headless() const override { return false; }

 private:
  SDL_Renderer* renderer_;  // the main window's; not ours to destroy
  SDL_Texture* texture_ = nullptr;
  int texWidth_ = 0, texHeight_ = 0;
};

}  // namespace

std::unique_ptr<Presenter> MakeSdlPresenter() {
  if (os::IsHeadless()) return nullptr;
  SDL_Renderer* renderer = os::GetSdlRenderer();
  if (!renderer) return nullptr;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  return std::make_unique<SdlPresenter>(renderer);
}

}  // namespace dd
