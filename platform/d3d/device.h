#pragma once
// Our software 3D device: transformed and lit vertices (format 0x144) drawn into a 16-bit
// (565, 555) or 32-bit (8888) render target with an optional 16-bit z-buffer.
//
// Rules:
// - Coverage is the Glide device's (platform/raster): coordinates snapped to 1/16 pixel,
//   pixel centres at +0.5, the top-left fill rule, so one projected polygon covers the same
//   pixels on both devices and polygons sharing an edge cover its pixels once.
// - Lines leave out their last pixel whatever LASTPIXEL says; a line from (x, y) to
//   (x + 1, y + 1) is one pixel. Along a line everything is interpolated linearly.
// - tu and tv are perspective-correct over a triangle (through rhw), affine when a vertex's
//   rhw is <= 0 or not finite; colour, alpha and z are affine in screen space.
// - z is stored as round(z * 65535) with z clamped to 0 ... 1; the depth test and the depth
//   writes need ZENABLE and an attached z-buffer (ZWRITEENABLE gates the writes).
// - Textures are sampled bilinearly when MAGFILTER is LINEAR, else at the texel under the
//   coordinate; no mip maps. Addressing is wrap or clamp per axis (mirror counts as wrap).
//   A TEXTURE argument with no texture bound is opaque white.
// - Stage 0 only: the colour and alpha operations DISABLE (diffuse), SELECTARG1, SELECTARG2,
//   MODULATE, MODULATE2X, MODULATE4X, ADD, ADDSIGNED, SUBTRACT, BLENDDIFFUSEALPHA,
//   BLENDTEXTUREALPHA over the arguments DIFFUSE, CURRENT (the diffuse colour on stage 0),
//   TEXTURE and TFACTOR with COMPLEMENT and ALPHAREPLICATE. Products are round(a b / 255);
//   sums saturate.
// - The alpha test compares the pixel's alpha with ALPHAREF by ALPHAFUNC; blending gives
//   min(255, round(src f / 255) + round(dst g / 255)) per channel with the ten factors
//   (destination alpha 255 on targets without alpha).
// - Writes into 16-bit targets are dithered with the 4 x 4 ordered matrix when DITHERENABLE
//   is set, else truncated; 8888 targets take the values as they are.
// - Culling by CULLMODE (clockwise is positive area on the y-down screen). States the device
//   does not act on (fog, shade and fill modes, specular, anti-aliasing, colour keys, the
//   legacy texture blend) are recorded only.
// - Nothing is ever written outside the current viewport and the target.
// - Triangles and lines are drawn by the workers the Glide device draws with (draw_queue.h),
//   giving the pixels of drawing them one by one; whoever touches the target's or z-buffer's
//   pixels through the display layer sees every primitive drawn before.

#include <cstdint>
#include <vector>

#include "platform/d3d/d3d.h"
#include "platform/d3d/pipeline.h"

namespace dd {
class Surface;
}

namespace d3d {

class Viewport;
class Texture;

// One state change as a recorder sees it.
struct StateCall {
  enum Kind { kRender,
              kStage,
              kTexture } kind;
  uint32_t stage;
  uint32_t state;
  uint32_t value;  // for kTexture: 1 with a texture, 0 without
};

class Device {
 public:
  uint32_t AddRef();
  uint32_t Release();
  uint32_t RefCount() const { return refs_; }

  Result AddViewport(Viewport* viewport);
  Result DeleteViewport(Viewport* viewport);
  Result SetCurrentViewport(Viewport* viewport);
  Viewport* CurrentViewport() const { return current_; }

  Result BeginScene();
  Result EndScene();
  bool InScene() const { return inScene_; }

  Result SetRenderState(uint32_t state, uint32_t value);
  Result GetRenderState(uint32_t state, uint32_t* value) const;
  Result SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value);
  Result GetTextureStageState(uint32_t stage, uint32_t state, uint32_t* value) const;
  // The device keeps a reference to the bound texture; null unbinds.
  Result SetTexture(uint32_t stage, Texture* texture);
  Texture* BoundTexture(uint32_t stage) const { return stage < kStageCount ? textures_[stage] : nullptr; }

  Result EnumTextureFormats(int (*callback)(os::PixelFormat* format, void* context), void* context);

  Result DrawPrimitive(uint32_t type, uint32_t vertexFormat, const void* vertices, uint32_t count, uint32_t flags);
  Result DrawIndexedPrimitive(uint32_t type, uint32_t vertexFormat, const void* vertices, uint32_t count,
                              const uint16_t* indices, uint32_t indexCount, uint32_t flags);

  dd::Surface* Target() const { return target_; }
  // Every state change goes to the recorder too while one is set (tests).
  void SetRecorder(std::vector<StateCall>* recorder) { recorder_ = recorder; }

 private:
  friend class Direct3D;
  Device(dd::Surface* target, const Guid& guid);
  ~Device();
  Result Draw(uint32_t type, uint32_t vertexFormat, const TLVertex* v, uint32_t count, const uint16_t* indices,
              uint32_t indexCount);
  // The setup of the last draw call when nothing it was made from has changed since, else
  // one made anew: the game draws a triangle a call, most in the state of the call before.
  Result CurrentSetup(const PixelSetup** setup);
  // Whether the render states and stage 0's are those the last setup was made from.
  bool SameStates();

  uint32_t refs_ = 1;
  dd::Surface* target_;
  Guid guid_;
  bool inScene_ = false;
  std::vector<Viewport*> viewports_;
  Viewport* current_ = nullptr;
  uint32_t render_[kRenderStateCount] = {};
  uint32_t stage_[kStageCount][kStageStateCount] = {};
  Texture* textures_[kStageCount] = {};
  std::vector<StateCall>* recorder_ = nullptr;
  // What the last setup was made from: the states (the game sets many again before every call,
  // so they are compared, not counted), the viewport's rectangle, the target's pixels and
  // z-buffer as drawn into, the texture and its texels.
  bool lastSetupValid_ = false;
  // Cleared when a setup is made or the states are found the same as its; set when a state
  // takes a new value (the game sets most of them to the values they hold).
  bool statesChanged_ = true;
  uint32_t lastRender_[kRenderStateCount] = {};
  uint32_t lastStage0_[kStageStateCount] = {};
  const Texture* lastTexture_ = nullptr;
  const Viewport* lastViewport_ = nullptr;
  int lastRect_[4] = {};
  const dd::Surface* lastZBuffer_ = nullptr;
  PixelSetup lastSetup_;
};

}  // namespace d3d
