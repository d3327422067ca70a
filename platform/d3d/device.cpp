/*
 * Keeps the state of a software 3D device and turns draw calls into single lines and triangles.
 * State setters write into plain arrays and note whether a value really changed; Draw checks its
 * arguments, gets a pixel setup from CurrentSetup and walks the vertices by primitive type. The
 * setup is kept between calls and made anew only when something it depends on differs. A viewport
 * must be added and then made current before drawing, since the setup is built from it. Target,
 * textures and viewports are held by reference count and released in the destructor.
 */
#include "platform/d3d/device.h"

#include <algorithm>

#include "platform/d3d/direct3d.h"
#include "platform/d3d/pipeline.h"
#include "platform/d3d/texture.h"
#include "platform/d3d/viewport.h"
#include "platform/display/surface.h"

namespace d3d {

// The device starts with one reference, which belongs to whoever created it. States not set here
// stay 0 from the member initialisers.
Device::Device(dd::Surface* target, const Guid& guid) : target_(target), guid_(guid) {
  target_->AddRef();
  // The states a new device starts with.
  render_[D3DRENDERSTATE_TEXTUREPERSPECTIVE] = 1;
  render_[D3DRENDERSTATE_ZENABLE] = D3DZB_TRUE;
  render_[D3DRENDERSTATE_FILLMODE] = D3DFILL_SOLID;
  render_[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
  render_[D3DRENDERSTATE_ZWRITEENABLE] = 1;
  render_[D3DRENDERSTATE_LASTPIXEL] = 1;
  render_[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
  render_[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
  render_[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
  render_[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
  render_[D3DRENDERSTATE_ALPHAFUNC] = D3DCMP_ALWAYS;
  render_[D3DRENDERSTATE_TEXTUREFACTOR] = 0xFFFFFFFFu;
  for (auto& s : stage_) {
    s[D3DTSS_COLOROP] = D3DTOP_DISABLE;
    s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    s[D3DTSS_ALPHAOP] = D3DTOP_DISABLE;
    s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    s[D3DTSS_ADDRESS] = s[D3DTSS_ADDRESSU] = s[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
    s[D3DTSS_MAGFILTER] = D3DTFG_POINT;
    s[D3DTSS_MINFILTER] = D3DTFN_POINT;
    s[D3DTSS_MIPFILTER] = D3DTFP_NONE;
  }
  // Only stage 0 starts enabled: colour is texture times current, alpha is the texture's alone.
  stage_[0][D3DTSS_COLOROP] = D3DTOP_MODULATE;
  stage_[0][D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
}

Device::~Device() {
  for (Texture*& t : textures_)
    if (t) t->Release();
  // A viewport may outlive the device through other references, so its back pointer is cleared
  // first; AddViewport on another device would otherwise refuse it.
  for (Viewport* v : viewports_) {
    v->device_ = nullptr;
    v->Release();
  }
  target_->Release();
}

uint32_t Device::AddRef() { return ++refs_; }

uint32_t Device::Release() {
  if (refs_ == 0) return 0;
  // The count is copied to a local because the member is gone after the delete.
  uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

Result Device::AddViewport(Viewport* viewport) {
  if (!viewport) return dd::DDERR_INVALIDPARAMS;
  // Adding a viewport twice to the same device succeeds without a second reference or list entry,
  // so one DeleteViewport undoes it. One that belongs to another device is refused.
  if (viewport->device_) return viewport->device_ == this ? D3D_OK : dd::DDERR_INVALIDPARAMS;
  viewport->AddRef();
  viewport->device_ = this;
  viewports_.push_back(viewport);
  return D3D_OK;
}

Result Device::DeleteViewport(Viewport* viewport) {
  auto it = std::find(viewports_.begin(), viewports_.end(), viewport);
  if (it == viewports_.end()) return dd::DDERR_INVALIDPARAMS;
  viewports_.erase(it);
  // Draw then answers D3DERR_NOCURRENTVIEWPORT instead of using a viewport the device no longer
  // holds.
  if (current_ == viewport) current_ = nullptr;
  // Written before the Release, which may drop the last reference.
  viewport->device_ = nullptr;
  viewport->Release();
  return D3D_OK;
}

Result Device::SetCurrentViewport(Viewport* viewport) {
  if (!viewport || viewport->device_ != this || !viewport->set_) return D3DERR_INVALIDCURRENTVIEWPORT;
  current_ = viewport;
  return D3D_OK;
}

Result Device::BeginScene() {
  if (inScene_) return D3DERR_SCENE_IN_SCENE;
  inScene_ = true;
  return D3D_OK;
}

Result Device::EndScene() {
  if (!inScene_) return D3DERR_SCENE_NOT_IN_SCENE;
  inScene_ = false;
  return D3D_OK;
}

Result Device::SetRenderState(uint32_t state, uint32_t value) {
  if (state >= kRenderStateCount) return D3DERR_INVALIDSTATE;
  // The flag is only raised here, never lowered: setting a state back to its old value is noticed
  // later by SameStates.
  if (render_[state] != value) statesChanged_ = true;
  render_[state] = value;
  // Accepted calls are recorded even when the value is unchanged; refused ones are not.
  if (recorder_) recorder_->push_back(StateCall{StateCall::kRender, 0, state, value});
  return D3D_OK;
}

Result Device::GetRenderState(uint32_t state, uint32_t* value) const {
  if (state >= kRenderStateCount || !value) return D3DERR_INVALIDSTATE;
  *value = render_[state];
  return D3D_OK;
}

Result Device::SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) {
  if (stage >= kStageCount || state >= kStageStateCount) return D3DERR_INVALIDSTATE;
  uint32_t* const s = stage_[stage];
  // The combined address state sets both axes.
  const bool both = state == D3DTSS_ADDRESS;
  // Only stage 0 goes into the setup, so other stages never raise the flag. The axes are compared
  // too: after ADDRESS = wrap and ADDRESSU = clamp, setting ADDRESS to wrap again leaves its own
  // slot equal but changes U.
  if (stage == 0 && (s[state] != value || (both && (s[D3DTSS_ADDRESSU] != value || s[D3DTSS_ADDRESSV] != value))))
    statesChanged_ = true;
  s[state] = value;
  if (both) s[D3DTSS_ADDRESSU] = s[D3DTSS_ADDRESSV] = value;
  if (recorder_) recorder_->push_back(StateCall{StateCall::kStage, stage, state, value});
  return D3D_OK;
}

Result Device::GetTextureStageState(uint32_t stage, uint32_t state, uint32_t* value) const {
  if (stage >= kStageCount || state >= kStageStateCount || !value) return D3DERR_INVALIDSTATE;
  *value = stage_[stage][state];
  return D3D_OK;
}

Result Device::SetTexture(uint32_t stage, Texture* texture) {
  if (stage >= kStageCount) return D3DERR_INVALIDSTATE;
  // The new texture is referenced before the old one is released, so rebinding a texture held only
  // by this device does not destroy it. The changed flag is left alone because CurrentSetup
  // compares the texture pointer itself.
  if (texture) texture->AddRef();
  if (textures_[stage]) textures_[stage]->Release();
  textures_[stage] = texture;
  if (recorder_) recorder_->push_back(StateCall{StateCall::kTexture, stage, 0, texture ? 1u : 0u});
  return D3D_OK;
}

Result Device::EnumTextureFormats(int (*callback)(os::PixelFormat*, void*), void* context) {
  if (!callback) return dd::DDERR_INVALIDPARAMS;
  for (int i = 0; i < TextureFormatCount(); ++i) {
    os::PixelFormat f = TextureFormat(i);
    if (callback(&f, context) == DDENUMRET_CANCEL) break;
  }
  return D3D_OK;
}

Result Device::DrawPrimitive(uint32_t type, uint32_t vertexFormat, const void* vertices, uint32_t count, uint32_t) {
  return Draw(type, vertexFormat, static_cast<const TLVertex*>(vertices), count, nullptr, 0);
}

Result Device::DrawIndexedPrimitive(uint32_t type, uint32_t vertexFormat, const void* vertices, uint32_t count,
                                    const uint16_t* indices, uint32_t indexCount, uint32_t) {
  if (!indices && indexCount) return dd::DDERR_INVALIDPARAMS;
  // All indices are checked before anything is drawn, so a bad call draws nothing. With 3
  // vertices, index 2 passes and index 3 is refused.
  for (uint32_t i = 0; i < indexCount; ++i)
    if (indices[i] >= count) return dd::DDERR_INVALIDPARAMS;
  return Draw(type, vertexFormat, static_cast<const TLVertex*>(vertices), count, indices, indexCount);
}

// Compares whole arrays only when the flag is up. On a difference the flag stays up, which tells
// CurrentSetup to copy the states after making the new setup. While the flag is down, the current
// states equal the saved ones.
bool Device::SameStates() {
  if (!statesChanged_) return true;
  if (!std::equal(render_, render_ + kRenderStateCount, lastRender_) ||
      !std::equal(stage_[0], stage_[0] + kStageStateCount, lastStage0_))
    return false;
  statesChanged_ = false;  // changed, and changed back
  return true;
}

// Needs a current viewport, which Draw checks first. The pointer handed out is to the member
// lastSetup_, so it holds only until the next call that makes a new setup.
Result Device::CurrentSetup(const PixelSetup** setup) {
  *setup = &lastSetup_;
  int rect[4];
  current_->PixelRect(rect);
  const dd::Surface* zbuffer = target_ ? target_->AttachedZBuffer() : nullptr;
  RenderTarget target;  // compared with the last setup's, and the new setup's on a miss
  if (!OpenTarget(target_, &target)) {
    lastSetupValid_ = false;
    return dd::DDERR_SURFACELOST;
  }
  // Cheap comparisons come first and the state arrays are reached only if those match. SameStates
  // may lower the flag even when a later test fails; that is harmless, as the saved states are
  // then already equal.
  if (lastSetupValid_ && lastViewport_ == current_ && lastTexture_ == textures_[0] &&
      std::equal(rect, rect + 4, lastRect_) && lastZBuffer_ == zbuffer && SameStates() && target == lastSetup_.target &&
      (!lastSetup_.sampling || textures_[0]->Level() == lastSetup_.level))
    return D3D_OK;
  // The new setup is written straight over the old one, so it counts as invalid until
  // MakePixelSetup has succeeded.
  lastSetupValid_ = false;
  const Result r = MakePixelSetup(render_, stage_[0], textures_[0], target_, target, *current_, &lastSetup_);
  if (r != D3D_OK) return r;
  lastSetupValid_ = true;
  if (statesChanged_) {  // else they are the last setup's already
    std::copy(render_, render_ + kRenderStateCount, lastRender_);
    std::copy(stage_[0], stage_[0] + kStageStateCount, lastStage0_);
    statesChanged_ = false;
  }
  lastTexture_ = textures_[0];
  lastViewport_ = current_;
  std::copy(rect, rect + 4, lastRect_);
  lastZBuffer_ = zbuffer;
  return D3D_OK;
}

Result Device::Draw(uint32_t type, uint32_t vertexFormat, const TLVertex* v, uint32_t count, const uint16_t* indices,
                    uint32_t indexCount) {
  if (vertexFormat != kTLVertexFormat) return D3DERR_INVALIDVERTEXTYPE;
  // The range test relies on the numeric order of the types; point lists lie below it and are
  // refused.
  if (type < D3DPT_LINELIST || type > D3DPT_TRIANGLEFAN) return D3DERR_INVALIDPRIMITIVETYPE;
  if (!v && count) return dd::DDERR_INVALIDPARAMS;
  if (!current_) return D3DERR_NOCURRENTVIEWPORT;
  const PixelSetup* made = nullptr;
  if (Result r = CurrentSetup(&made); r != D3D_OK) return r;
  const PixelSetup& setup = *made;
  const uint32_t n = indices ? indexCount : count;
  // Without indices the vertices are taken in order.
  auto at = [&](uint32_t i) -> const TLVertex& { return v[indices ? indices[i] : i]; };
  const uint32_t cull = render_[D3DRENDERSTATE_CULLMODE];
  switch (type) {
    case D3DPT_LINELIST:
      // Written as i + 1 < n because n - 1 would wrap round for an unsigned n of 0. An odd last
      // vertex is dropped.
      for (uint32_t i = 0; i + 1 < n; i += 2) DrawLine(setup, at(i), at(i + 1));
      break;
    case D3DPT_LINESTRIP:
      for (uint32_t i = 0; i + 1 < n; ++i) DrawLine(setup, at(i), at(i + 1));
      break;
    case D3DPT_TRIANGLELIST:
      // Leftover corners are ignored: with n = 7 the triangles start at 0 and 3, and corner 6 is
      // unused.
      for (uint32_t i = 0; i + 2 < n; i += 3) DrawTriangle(setup, cull, at(i), at(i + 1), at(i + 2));
      break;
    case D3DPT_TRIANGLESTRIP:
      for (uint32_t i = 0; i + 2 < n; ++i) {
        // Every second triangle has its first two corners swapped so the whole strip keeps one
        // winding for culling. Five vertices give (0,1,2), (2,1,3), (2,3,4).
        if (i & 1) DrawTriangle(setup, cull, at(i + 1), at(i), at(i + 2));
        else DrawTriangle(setup, cull, at(i), at(i + 1), at(i + 2));
      }
      break;
    case D3DPT_TRIANGLEFAN:
      // All triangles share corner 0: five vertices give (0,1,2), (0,2,3), (0,3,4).
      for (uint32_t i = 1; i + 1 < n; ++i) DrawTriangle(setup, cull, at(0), at(i), at(i + 1));
      break;
  }
  return D3D_OK;
}

}  // namespace d3d
