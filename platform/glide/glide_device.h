#pragma once
// Our own extensions of the software 3D device (glide.h): the virtual board it reports, the
// presenter that shows its front buffer, read access to its buffers for tests, the file
// opener of the 3DF reader, and an optional recorder of the calls made to it.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/glide/glide.h"

namespace glide {

// ---- The virtual board ----------------------------------------------------------------------

// One Voodoo2 board: two texture units of 4 MB each, 4 MB of frame-buffer memory, no SLI.
GrHwConfiguration DefaultHardware();
// What grSstQueryBoards and grSstQueryHardware report from now on (num_sst 0: no board).
// The selected board's texture units get its memory sizes at grSstSelect / grSstWinOpen. The
// frame-buffer size is only reported: grSstWinOpen opens every resolution of its table.
void SetHardware(const GrHwConfiguration& hardware);
// Closes the window, forgets all state and goes back to the default board (for tests).
void ResetDevice();

// ---- Presenters -----------------------------------------------------------------------------

// Shows the front buffer after each grBufferSwap.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // width x height 565 pixels, rows `stride` pixels apart, top row first. swapInterval as
  // given to grBufferSwap (0: show at once, else at the vertical retrace).
  virtual void Present(const uint16_t* pixels, int width, int height, int stride, int swapInterval) = 0;
  virtual bool Headless() const = 0;
};

// Shows nothing (tests read the front buffer).
std::unique_ptr<Presenter> MakeHeadlessPresenter();
// A 565 streaming texture in the main window (platform/os/window.h); null when the main window
// shows nothing. grBufferSwap with a non-zero interval waits for the vertical retrace.
std::unique_ptr<Presenter> MakeSdlPresenter();
// The presenter that the next grSstWinOpen takes. Without one it takes the SDL presenter when
// the main window shows something, else the headless one. The window owns its presenter until
// grSstWinClose, when the main window is free for the display layer again.
void SetNextPresenter(std::unique_ptr<Presenter> presenter);
// Whether the open window's presenter is headless (true when no window is open).
bool PresenterIsHeadless();

// ---- Reading the device ---------------------------------------------------------------------

struct BufferView {
  const uint16_t* pixels = nullptr;  // null when no window is open
  int width = 0, height = 0;
  int stride = 0;  // pixels
  uint16_t At(int x, int y) const { return pixels[y * stride + x]; }
};
BufferView FrontBuffer();
BufferView BackBuffer();
BufferView DepthBuffer();

struct DeviceStats {
  uint64_t swaps = 0;
  uint64_t triangles = 0;         // triangles that reached the scan converter
  uint64_t pixelsWritten = 0;     // colour writes
  uint64_t downloadsRefused = 0;  // downloads past the memory's end or across 2 MB
  uint64_t textureDecodes = 0;
  // Bytes of decoded textures replaced while queued primitives could still read them, held when
  // Stats was called (the flush Stats makes frees them).
  uint64_t retiredTextureBytes = 0;
};
DeviceStats Stats();

// A byte of a texture unit's memory (0 outside it; for tests).
uint8_t TextureMemoryByte(int tmu, uint32_t address);

// Computes every combine with the general combine arithmetic instead of the shortcuts for the
// common modes (for tests: both must give the same pixels).
void ForceGeneralPixelPath(bool on);
// The instruction sets of the vector paths, narrowest first.
enum class VectorInstructions { kSse2,
                                kAvx2,
                                kAvx512 };
// The widest set the vector paths may use from now on (default: the widest the processor has;
// for tests: every set must give the same pixels), and the widest the processor has (AVX-512
// counts with its F, BW, VL and VBMI parts).
void LimitVectorInstructions(VectorInstructions widest);
VectorInstructions ProcessorVectorInstructions();
// LimitVectorInstructions(kSse2) when on, else no limit; whether the processor has AVX2.
void ForcePlainInstructions(bool on);
bool WideInstructionsAvailable();
// Shades every span of a triangle by itself when on, instead of the short spans of several
// rows side by side (for tests: both must give the same pixels).
void ShadeSpansApart(bool on);

// ---- Workers ---------------------------------------------------------------------------------

// How many threads draw the triangles (1: the caller draws each one itself). Any count gives the
// same pixels. 0 goes back to the default: SARNHOLD_GLIDE_THREADS when it holds 1 ... 64, else
// one fewer than the machine's cores, at most 16.
void SetDrawWorkers(int count);
int DrawWorkers();

// ---- 3DF files ------------------------------------------------------------------------------

// How gu3dfGetInfo and gu3dfLoad open their file (default: fopen of the path as given). The
// game's back-end installs its resolver of game paths here.
using FileOpener = FILE* (*)(const char* path, const char* mode);
void SetFileOpener(FileOpener opener);

// ---- Call recorder --------------------------------------------------------------------------

struct RecordedCall {
  std::string name;          // "grDepthMask"
  std::vector<double> args;  // the arguments in order; a vertex as its 15 floats, a texture
                             // description as small LOD, large LOD, aspect, format
  uint64_t stateHash = 0;    // StateHash() after the call
};
void StartRecording();
void StopRecording();
void ClearRecordedCalls();
const std::vector<RecordedCall>& RecordedCalls();
// "grDepthMask(1)"
std::string FormatCall(const RecordedCall& call);
// A hash of the whole render state (what grGlideGetState copies).
uint64_t StateHash();

}  // namespace glide
