// The headless presenter: the front buffer is only kept (tests read it).

#include "platform/glide/glide_device.h"

namespace glide {

namespace {

class HeadlessPresenter : public Presenter {
 public:
  void Present(const uint16_t*, int, int, int, int) override {}
  bool Headless() const override { return true; }
};

}  // namespace

std::unique_ptr<Presenter> MakeHeadlessPresenter() { return std::make_unique<HeadlessPresenter>(); }

}  // namespace glide
