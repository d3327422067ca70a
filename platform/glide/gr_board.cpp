// Boards, start-up, the window and shutdown.

#include <cstring>
#include <new>

#include "platform/glide/device.h"
#include "platform/glide/draw_queue.h"
#include "platform/glide/recorder.h"
#include "platform/os/debug.h"
#include "platform/os/window.h"

namespace glide {

namespace {

// Keeps the description of the Glide boards and takes the device from start-up to shutdown.
// grGlideInit and grSstSelect choose a board and size its texture units; grSstWinOpen then
// allocates the buffers, resets the render state and takes a presenter. The shared state lives in
// the Device behind Dev(), except the presenter waiting here for the next window. Code that hands
// out or frees pixels flushes the draw queue first, because queued drawing may still write to
// them. grSstWinOpen refuses to run before grGlideInit, or again without a close.
std::unique_ptr<Presenter> gNextPresenter;

struct Resolution {
  int width, height;
};
// Indexed by the resolution argument of grSstWinOpen, so the order matters: 7 is 640 by 480 and 12
// is 1024 by 768.
constexpr Resolution kResolutions[] = {
    {320, 200},
    {320, 240},
    {400, 256},
    {512, 384},
    {640, 200},
    {640, 350},
    {640, 400},
    {640, 480},
    {800, 600},
    {960, 720},
    {856, 480},
    {512, 256},
    {1024, 768},
    {1280, 1024},
    {1600, 1200},
    {400, 300},
};

}  // namespace

Device& MakeDevice() {
  Device* d = new Device;  // lives as long as the process
  d->hardware = DefaultHardware();
  return *d;
}

GrHwConfiguration DefaultHardware() {
  GrHwConfiguration hw{};
  hw.num_sst = 1;
  hw.SSTs[0].type = GR_SSTTYPE_Voodoo2;
  GrVoodooConfig_t& v = hw.SSTs[0].VoodooConfig;
  v.fbRam = 4;
  v.fbiRev = 2;
  v.nTexelfx = 2;
  v.sliDetect = 0;
  v.tmuConfig[0] = {1, 4};
  v.tmuConfig[1] = {1, 4};
  return hw;
}

// The new description reaches the texture units only at the next grGlideInit, grSstSelect or
// grSstWinOpen that sets them up. The board count is clamped to between 0 and GR_MAX_NUM_SST
// because loops index SSTs by it.
void SetHardware(const GrHwConfiguration& hardware) {
  Device& d = Dev();
  d.hardware = hardware;
  if (d.hardware.num_sst < 0) d.hardware.num_sst = 0;
  if (d.hardware.num_sst > GR_MAX_NUM_SST) d.hardware.num_sst = GR_MAX_NUM_SST;
}

// Closing the window first drains the draw queue while the device still exists. The new Device is
// built in the same storage, so references to the old one stay usable. Hardware given to
// SetHardware is lost, and so is a waiting presenter.
void ResetDevice() {
  grSstWinClose();
  Device& d = Dev();
  GrHwConfiguration hw = DefaultHardware();
  InvalidateJobCache();
  d.~Device();
  new (&d) Device;
  d.hardware = hw;
  gNextPresenter.reset();
}

// Reorders the bytes into 0xAARRGGBB. With GR_COLORFORMAT_RGBA, 0x11223380 splits into b3 = 0x11,
// b2 = 0x22, b1 = 0x33 and b0 = 0x80, and comes back as 0x80112233.
uint32_t ToArgb(uint32_t c, int colorFormat) {
  uint32_t b0 = c & 0xFF, b1 = (c >> 8) & 0xFF, b2 = (c >> 16) & 0xFF, b3 = c >> 24;
  switch (colorFormat) {
    case GR_COLORFORMAT_ABGR: return (b3 << 24) | (b0 << 16) | (b1 << 8) | b2;  // 0xAABBGGRR
    case GR_COLORFORMAT_RGBA: return (b0 << 24) | (b3 << 16) | (b2 << 8) | b1;  // 0xRRGGBBAA
    case GR_COLORFORMAT_BGRA: return (b0 << 24) | (b1 << 16) | (b2 << 8) | b3;  // 0xBBGGRRAA
    default: return c;                                                          // 0xAARRGGBB
  }
}

void SetNextPresenter(std::unique_ptr<Presenter> presenter) { gNextPresenter = std::move(presenter); }

bool PresenterIsHeadless() {
  Device& d = Dev();
  return !d.open || !d.presenter || d.presenter->Headless();
}

namespace {

BufferView View(const PixelRows& v) {
  Device& d = Dev();
  // A closed window, or a depth buffer the window was opened without, gives an empty view instead
  // of stale sizes.
  if (!d.open || v.empty()) return BufferView{};
  return BufferView{v.data(), d.width, d.height, d.stride};
}

// The selected board's texture units and their memory (MB). An AT3D board has none of the kind
// this device models.
void BoardTextureUnits(const GrHwConfiguration& hw, int which, int tmuRam[2], int* tmus) {
  tmuRam[0] = tmuRam[1] = 0;
  *tmus = 0;
  if (which < 0 || which >= hw.num_sst) return;
  const GrSstConfig_t& sst = hw.SSTs[which];
  if (sst.type == GR_SSTTYPE_VOODOO || sst.type == GR_SSTTYPE_Voodoo2) {
    const GrVoodooConfig_t& v = sst.VoodooConfig;
    *tmus = v.nTexelfx < 0 ? 0 : (v.nTexelfx > GLIDE_NUM_TMU ? GLIDE_NUM_TMU : v.nTexelfx);
    for (int i = 0; i < *tmus; ++i) tmuRam[i] = v.tmuConfig[i].tmuRam;
  } else if (sst.type == GR_SSTTYPE_SST96) {
    *tmus = sst.SST96Config.nTexelfx > 0 ? 1 : 0;
    tmuRam[0] = sst.SST96Config.tmuConfig.tmuRam;
  }
}

void SetUpTextureUnits(Device& d) {
  int ram[2], tmus;
  BoardTextureUnits(d.hardware, d.selected, ram, &tmus);
  d.tmuCount = tmus;
  for (int i = 0; i < GLIDE_NUM_TMU; ++i) {
    int mb = i < tmus ? ram[i] : 0;
    if (mb < 0) mb = 0;
    if (mb > 64) mb = 64;
    uint32_t bytes = uint32_t(mb) << 20;
    // Resetting only when the size differs leaves downloaded textures in place when the same board
    // is selected or a window is opened again.
    if (d.tmu[i].Size() != bytes) d.tmu[i].Reset(bytes);
  }
}

}  // namespace

BufferView FrontBuffer() {
  FlushDrawQueue();
  return View(Dev().color[Dev().front].pixels);
}
BufferView BackBuffer() {
  FlushDrawQueue();
  return View(Dev().color[Dev().back].pixels);
}
BufferView DepthBuffer() {
  FlushDrawQueue();
  return View(Dev().depth);
}

DeviceStats Stats() {
  Device& d = Dev();
  const uint64_t retired = d.tmu[0].RetiredBytes() + d.tmu[1].RetiredBytes();
  FlushDrawQueue();
  DeviceStats s = d.stats;
  s.textureDecodes = d.tmu[0].Decodes() + d.tmu[1].Decodes();
  s.retiredTextureBytes = retired;
  return s;
}

uint8_t TextureMemoryByte(int tmu, uint32_t address) {
  if (tmu < 0 || tmu >= GLIDE_NUM_TMU) return 0;
  const TextureUnit& t = Dev().tmu[tmu];
  return address < t.Size() ? t.Memory()[address] : 0;
}

}  // namespace glide

using glide::CallScope;
using glide::Dev;
using glide::Device;

// Reports only the count and the board types, and works before grGlideInit; grSstQueryHardware
// gives the full description but fails until then.
bool grSstQueryBoards(GrHwConfiguration* hw) {
  CallScope scope("grSstQueryBoards");
  Device& d = Dev();
  if (hw) {
    std::memset(hw, 0, sizeof *hw);
    hw->num_sst = d.hardware.num_sst;
    for (int i = 0; i < d.hardware.num_sst; ++i) hw->SSTs[i].type = d.hardware.SSTs[i].type;
  }
  return d.hardware.num_sst > 0;
}

void grGlideInit() {
  CallScope scope("grGlideInit");
  Device& d = Dev();
  if (d.initialised) return;
  d.initialised = true;
  d.selected = 0;
  glide::SetUpTextureUnits(d);
}

bool grSstQueryHardware(GrHwConfiguration* hw) {
  CallScope scope("grSstQueryHardware");
  Device& d = Dev();
  if (!d.initialised || d.hardware.num_sst <= 0) return false;
  if (hw) *hw = d.hardware;
  return true;
}

void grSstSelect(int which) {
  CallScope scope("grSstSelect", which);
  Device& d = Dev();
  if (which < 0 || which >= d.hardware.num_sst) return;
  d.selected = which;
  if (d.initialised) glide::SetUpTextureUnits(d);
}

bool grSstWinOpen(uint32_t hwnd, int resolution, int refresh, int colorFormat, int origin, int numColorBuffers,
                  int numAuxBuffers) {
  CallScope scope("grSstWinOpen", hwnd, resolution, refresh, colorFormat, origin, numColorBuffers, numAuxBuffers);
  Device& d = Dev();
  // Every check comes before the first change to the device, so a refused call leaves it as it
  // was.
  if (!d.initialised || d.open || d.hardware.num_sst <= 0) return false;
  if (resolution < 0 || resolution >= int(sizeof glide::kResolutions / sizeof glide::kResolutions[0])) return false;
  if (numColorBuffers < 2 || numColorBuffers > 3 || numAuxBuffers < 0 || numAuxBuffers > 1) return false;
  if (colorFormat < GR_COLORFORMAT_ARGB || colorFormat > GR_COLORFORMAT_BGRA) return false;
  if (origin != GR_ORIGIN_UPPER_LEFT && origin != GR_ORIGIN_LOWER_LEFT) return false;
  int w = glide::kResolutions[resolution].width, h = glide::kResolutions[resolution].height;
  glide::SetUpTextureUnits(d);
  d.width = w;
  d.height = h;
  // Rounds the row length up to a multiple of 1024 pixels: 640 becomes 1024 and 1280 becomes 2048.
  // Rows can be longer than the visible width, so addressing must use stride.
  d.stride = (w + 1023) / 1024 * 1024;
  d.colorFormat = colorFormat;
  d.origin = origin;
  d.colorBufferCount = numColorBuffers;
  d.hasDepth = numAuxBuffers > 0;
  for (int i = 0; i < 3; ++i) {
    if (i < numColorBuffers) d.color[i].pixels.assign(size_t(d.stride) * h, 0);
    else d.color[i].pixels.clear();
  }
  d.front = 0;
  d.back = 1;
  d.third = numColorBuffers == 3 ? 2 : 1;
  if (d.hasDepth) d.depth.assign(size_t(d.stride) * h, 0xFFFF);
  else d.depth.clear();
  // A cached job could still match the new state by value although the buffers have just been
  // reallocated.
  glide::InvalidateJobCache();
  d.ChangeState() = glide::DefaultRenderState(w, h);
  std::memset(d.ChangeFogTable(), 0, GR_FOG_TABLE_SIZE);
  d.swaps = 0;
  d.lockedRead = d.lockedWrite = 0;
  // A presenter from SetNextPresenter serves one window. Moving it out leaves null, so the window
  // after that tries SDL and falls back to the headless presenter.
  if (glide::gNextPresenter) {
    d.presenter = std::move(glide::gNextPresenter);
  } else {
    d.presenter = glide::MakeSdlPresenter();
    if (!d.presenter) d.presenter = glide::MakeHeadlessPresenter();
  }
  d.open = true;
  return true;
}

// Does nothing when no window is open, so ResetDevice and grGlideShutdown can call it without
// asking. Texture memory and the hardware description stay.
void grSstWinClose() {
  CallScope scope("grSstWinClose");
  Device& d = Dev();
  if (!d.open) return;
  glide::FlushDrawQueue();
  glide::InvalidateJobCache();
  d.open = false;
  d.presenter.reset();
  for (auto& c : d.color) {
    c.pixels.clear();
    c.pixels.shrink_to_fit();
  }
  d.depth.clear();
  d.depth.shrink_to_fit();
  d.width = d.height = d.stride = 0;
}

void grGlideShutdown() {
  CallScope scope("grGlideShutdown");
  grSstWinClose();
  Dev().initialised = false;
}

void grSstPerfStats(GrSstPerfStats_t* stats) {
  CallScope scope("grSstPerfStats");
  if (stats) std::memset(stats, 0, sizeof *stats);
}

void grSstResetPerfStats() { CallScope scope("grSstResetPerfStats"); }

int grSstScreenWidth() { return Dev().width; }
int grSstScreenHeight() { return Dev().height; }
