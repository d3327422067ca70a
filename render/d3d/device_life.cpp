// The Direct3D back-end's life cycle: the device choice read from DravokInfo.cfg at program
// start, the device, viewport and z-buffer made on the display layer's back buffer at each
// level start and released at its end.

#include <cstring>
#include <string>

#include "app/core/window_proc.h"
#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "app/files/texture_images.h"
#include "platform/display/surface.h"
#include "platform/os/debug.h"
#include "platform/os/fatal.h"
#include "platform/os/window.h"
#include "render/backend.h"
#include "render/d3d/d3d_backend.h"
#include "render/ui_draw_mode.h"

// Program start fills the driver and device choice through Init3D, and each level start turns it
// into a live device in Open3DDisplay. That call swaps in another DirectDraw object if a secondary
// driver was chosen, sets the video mode, then has Create3DDevice build the z-buffer, device and
// viewport on gBackBuffer. Close3DDisplay undoes this in reverse. The file-local pointers hold the
// device objects, and the rest of the back-end reaches them through the small accessor functions.
// ReleaseDeviceObjects serves both the normal close and the failed opening, so a half-built set is
// taken down the same way.
int g3DDisplayOpen = 0;
int g3DLevelActive = 0;
int gTwoTmus = 0;
int g3DResolutionLimit = 4;
os::GfxGuts gGfxGuts;
int gPrimaryDriver = 0;

namespace {

std::string gDriverDescription;
bool gHaveDriverGuid = false, gHaveDeviceGuid = false;
os::Guid gDriverGuid, gDeviceGuid;
d3d::Direct3D* gDirect3D = nullptr;
d3d::Device* gDevice = nullptr;
d3d::Viewport* gViewport = nullptr;
dd::Surface* gZBuffer = nullptr;

// A device still referenced elsewhere is released at most this often.
constexpr int kMaxDeviceReleases = 1024;

// Works on any partly built set, because each pointer is tested first and set to null afterwards;
// a second call does nothing.
void ReleaseDeviceObjects() {
  if (gViewport) {
    gViewport->Release();
    gViewport = nullptr;
  }
  if (gZBuffer) {
    // The back buffer lets go of it too, so that the next device can attach its own.
    if (gBackBuffer && gBackBuffer->AttachedZBuffer() == gZBuffer) gBackBuffer->DeleteAttachedSurface(0, gZBuffer);
    gZBuffer->Release();
    gZBuffer = nullptr;
  }
  if (gDirect3D) {
    gDirect3D->Release();
    gDirect3D = nullptr;
  }
  if (gDevice) {
    // Release returns the references left, so the loop stops at zero: a device with three
    // references takes three calls. The bound keeps a count that never falls from hanging the
    // program.
    for (int i = 0; i < kMaxDeviceReleases && gDevice->Release() > 0; ++i) {
    }
    gDevice = nullptr;
  }
}

// The secondary driver's display object goes, and the display layer's own comes back.
void RestoreDisplayLayer() {
  ShutdownDirectDraw();
  if (!InitDirectDraw()) DebugPrintf("Close3DDisplay: the 2D display could not be made again\n");
}

}  // namespace

// These accessors hand out bare pointers without adding a reference. They are null while no device
// is open, and a caller must not keep one past ReleaseDeviceObjects.
d3d::Direct3D* D3dObject() { return gDirect3D; }
d3d::Device* D3dDevice() { return gDevice; }
d3d::Viewport* D3dViewport() { return gViewport; }
dd::Surface* D3dZBuffer() { return gZBuffer; }
const os::Guid& D3dDeviceGuid() { return gDeviceGuid; }

void ParseVimboInfo() {
  const os::InfoRead read = os::ReadInfoFile(kVimboInfoFile, os::InfoDepth::kDirect3D);
  // The failing cases have no break. They end in FatalExit, and if that returned, control would
  // run on into the next case.
  switch (read.status) {
    case os::InfoStatus::kMissing:
      DebugPrintf("ParseVimboInfo:  File %s not found.\n", kVimboInfoFile);
      FatalExit(0, "ParseVimboInfo:  File %s not found.", kVimboInfoFile);
    case os::InfoStatus::kBadVersion:
    case os::InfoStatus::kDamaged:
      // A damaged file ends the program as a wrong version does.
      DebugPrintf("ParseVimboInfo:  Version mismatch.  Please run Kelvane.\n");
      FatalExit(0, "ParseVimboInfo:  Version mismatch.  Please run Kelvane. (%s)", kVimboInfoFile);
    case os::InfoStatus::kBadRecordSize:
      DebugPrintf("ParseVimboInfo:  size of gfx_guts changed.\n");
      FatalExit(0, "ParseVimboInfo:  size of gfx_guts changed. (%s)", kVimboInfoFile);
    case os::InfoStatus::kOk:
      break;
  }
  gDriverDescription = read.info.driverName;
  gGfxGuts = read.info.guts;
  gHaveDriverGuid = read.info.hasDriverGuid;
  gHaveDeviceGuid = read.info.hasDeviceGuid;
  // An absent GUID is zeroed, so nothing from an earlier read stays behind.
  gDriverGuid = gHaveDriverGuid ? read.info.driverGuid : os::Guid{};
  gDeviceGuid = gHaveDeviceGuid ? read.info.deviceGuid : os::Guid{};
  // No driver GUID means the primary display driver. Open3DDisplay then keeps the DirectDraw
  // object the display layer already has.
  gPrimaryDriver = gHaveDriverGuid ? 0 : 1;
  // The references now stand for our own copies.
  gGfxGuts.driverGuidRef = gHaveDriverGuid ? 1 : 0;
  gGfxGuts.deviceGuidRef = gHaveDeviceGuid ? 1 : 0;
}

const char* Init3DFailureText() { return "Could not Initialize D3D"; }

// Returns 1 in every case that returns, since a bad info file ends the program inside
// ParseVimboInfo.
int Init3D() {
  ParseVimboInfo();
  auto summary = [](const os::FormatSummary& s) {
    DebugPrintf("* bpt - %d\n* aph - %d\n* red - %d\n* grn - %d\n* blu - %d\n", s.bpt, s.aph, s.red, s.grn, s.blu);
  };
  DebugPrintf("****************** D3D Info:\n");
  DebugPrintf("*\n");
  DebugPrintf("* Selected DDrawDriver Description: %s\n", gDriverDescription.c_str());
  DebugPrintf("*\n");
  DebugPrintf("* Standard tex format - \n");
  summary(gGfxGuts.summary[0]);
  DebugPrintf("*\n");
  DebugPrintf("* Alpha-havin' tex format - \n");
  summary(gGfxGuts.summary[1]);
  DebugPrintf("*\n");
  DebugPrintf("*\n");
  DebugPrintf("****************** D3D Info:\n");
  // The description serves the log above and nothing after it, so its text is dropped here.
  gDriverDescription.clear();
  gDriverDescription.shrink_to_fit();
  return 1;
}

int Shutdown3D() {
  gHaveDriverGuid = gHaveDeviceGuid = false;
  gDriverGuid = gDeviceGuid = os::Guid{};
  return 1;
}

// The flags must equal DDPF_ZBUFFER exactly, so a format that also carries a stencil flag is
// passed over. The first match is copied to the caller's record and ends the enumeration.
int PickZBufferFormat(os::PixelFormat* offered, void* context) {
  if (!offered || !context) return d3d::DDENUMRET_OK;
  if (offered->flags != os::DDPF_ZBUFFER) return d3d::DDENUMRET_OK;
  *static_cast<os::PixelFormat*>(context) = *offered;
  return d3d::DDENUMRET_CANCEL;
}

// Returns 1 on success, but a failure gives either 0 or the raw Direct3D result, which is not
// zero. Callers must therefore compare with 1 and not test for non-zero. Earlier device objects
// must already be released, because their pointers are overwritten here.
int Create3DDevice() {
  gDevice = nullptr;
  gZBuffer = nullptr;
  dd::DirectDraw* ddraw = GetDirectDraw();
  if (!ddraw || !gBackBuffer || d3d::QueryDirect3D(ddraw, &gDirect3D) != d3d::D3D_OK) {
    ReleaseDeviceObjects();
    return 0;
  }
  os::PixelFormat zFormat;
  zFormat.size = 0;  // marks "none taken"
  gDirect3D->EnumZBufferFormats(gDeviceGuid, PickZBufferFormat, &zFormat);
  if (zFormat.size == 0) {
    DebugPrintf("Create3DDevice: no depth format without stencil\n");
    ReleaseDeviceObjects();
    return 0;
  }
  const ResolutionMode& mode = CurrentResolution();
  dd::SurfaceDesc desc;
  desc.flags = dd::DDSD_CAPS | dd::DDSD_HEIGHT | dd::DDSD_WIDTH | dd::DDSD_PIXELFORMAT;
  desc.width = mode.width;
  desc.height = mode.height;
  desc.pixelFormat = zFormat;
  // The hardware device needs its depth buffer in the card's local video memory; other devices get
  // one in system memory.
  desc.caps = gDeviceGuid == d3d::HalDeviceGuid()
                  ? dd::DDSCAPS_ZBUFFER | dd::DDSCAPS_VIDEOMEMORY | dd::DDSCAPS_LOCALVIDMEM
                  : dd::DDSCAPS_ZBUFFER | dd::DDSCAPS_SYSTEMMEMORY;
  // The z-buffer is attached before CreateDevice, because the device takes up the depth buffer it
  // finds on its render target.
  if (ddraw->CreateSurface(desc, &gZBuffer) != dd::DD_OK || gBackBuffer->AddAttachedSurface(gZBuffer) != dd::DD_OK) {
    ReleaseDeviceObjects();
    return 0;
  }
  if (dd::Result r = gDirect3D->CreateDevice(gDeviceGuid, gBackBuffer, &gDevice); r != d3d::D3D_OK) {
    ReleaseDeviceObjects();
    return r;
  }
  d3d::ViewportDesc vp;
  vp.width = uint32_t(mode.width);
  vp.height = uint32_t(mode.height);
  if (dd::Result r = gDirect3D->CreateViewport(&gViewport); r != d3d::D3D_OK) {
    ReleaseDeviceObjects();
    return r;
  }
  // The viewport must belong to the device before its extents can be set, and must be added before
  // it can become the current one.
  gDevice->AddViewport(gViewport);
  gViewport->SetViewport2(vp);
  gDevice->SetCurrentViewport(gViewport);
  // Reset3DState and the drawing calls below fetch the device through D3dDevice, so they work only
  // once gDevice is set.
  Reset3DState(1);
  Begin3DScene();
  Draw2DLine(10, 10, 100, 100, 5);
  End3DScene();
  return 1;
}

int Release3DDevice() {
  ReleaseDeviceObjects();
  return 1;
}

int Open3DDisplay(int) {
  // A secondary driver needs its own DirectDraw object, so the display layer's object is shut down
  // before the new one is made.
  if (!gPrimaryDriver) {
    ShutdownDirectDraw();
    dd::DirectDraw* ddraw = nullptr;
    if (dd::DirectDrawCreate(&gDriverGuid, &ddraw) != dd::DD_OK || !ddraw) {
      DebugPrintf("Open3DDisplay: the display driver could not be made\n");
      // Nothing has been adopted yet, so remaking the display layer's object is enough. Later
      // failures go through RestoreDisplayLayer, which shuts the adopted object first.
      InitDirectDraw();
      return 0;
    }
    AdoptDirectDraw(ddraw);
    const uint32_t level = dd::DDSCL_FULLSCREEN | dd::DDSCL_NOWINDOWCHANGES | dd::DDSCL_EXCLUSIVE | dd::DDSCL_FPUSETUP;
    if (ddraw->SetCooperativeLevel(GetMainWindow(), level) != dd::DD_OK) {
      DebugPrintf("Open3DDisplay: the display driver refused the full screen\n");
      RestoreDisplayLayer();
      return 0;
    }
  }
  const ResolutionMode& mode = CurrentResolution();
  // The screen depth is the bpt of the standard texture format, the first summary read from the
  // info file.
  if (!SetVideoMode(mode.width, mode.height, gGfxGuts.summary[0].bpt)) {
    if (!gPrimaryDriver) RestoreDisplayLayer();
    return 0;
  }
  if (Create3DDevice() != 1) {
    // Nothing stays open: the device objects went with the failure, and the front end gets
    // its display back.
    DebugPrintf("Open3DDisplay: the 3D device could not be made\n");
    if (!gPrimaryDriver) RestoreDisplayLayer();
    SetUiDrawMode2D();
    return 0;
  }
  os::FitMainWindowToScreen();
  SetUiDrawMode2D();
  gTextureImages = 1;
  // The open flags are set last, so a failed opening does not mark the display as open.
  g3DDisplayOpen = 1;
  g3DLevelActive = 1;
  return 1;
}

int Close3DDisplay(int) {
  // The device objects go first, while the back buffer and the DirectDraw object they were made
  // from still exist.
  ReleaseDeviceObjects();
  if (!gPrimaryDriver) RestoreDisplayLayer();
  SetUiDrawMode2D();
  gTextureImages = 0;
  g3DLevelActive = 0;
  g3DDisplayOpen = 0;
  return 1;
}

int BackendOpensDisplayAtLevelStart() { return 1; }
