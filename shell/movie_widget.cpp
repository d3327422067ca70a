// The movie widget and the front end's video routines.

#include "shell/movie_widget.h"

#include <algorithm>
#include <cstring>

#include "app/core/app_globals.h"
#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "app/sound/cd_player.h"
#include "app/sound/sound_man.h"
#include "platform/fs/fs.h"
#include "platform/os/clock.h"
#include "platform/os/debug.h"
#include "platform/os/messages.h"
#include "platform/video/smacker.h"
#include "shell/screen_manager.h"
#include "shell/shell_controller.h"
#include "shell/shell_goto.h"
#include "shell/shell_input.h"
#include "shell/shell_state.h"
#include "ui/event_manager.h"
#include "ui/picture_gadget.h"
#include "ui/shell_screen.h"

// Plays Smacker videos as a screen element and offers two ways to run them. The idle step only
// marks a frame as due; drawing decodes it, takes over its palette, copies the pixels and calls
// the end routine after the last frame. PlayVideo starts a video within the shell and returns at
// once, with gScreenVideo owning the widget. PlayCampaignVideo holds the caller in its own message
// loop, under a temporary event manager, until the video ends or is skipped.
std::string gVideoFolder = "video\\";
MovieWidget* gScreenVideo = nullptr;

namespace {

constexpr int kShellWidth = 640, kShellHeight = 480;
constexpr size_t kVideoPathLimit = 1024;
bool gSoundHandedOver = false;

// Returns a pointer into the given string, valid only while that string lives and is unchanged.
// For "video\\a.smk" the last separator is at 5, so the result starts at 6, "a.smk".
const char* BaseName(const std::string& path) {
  const size_t at = path.find_last_of("\\/");
  return path.c_str() + (at == std::string::npos ? 0 : at + 1);
}

// The end of a screen video: its next screen at the next idle pass (the widget is still
// drawing when its end comes).
int GoToNextScreen(UiObject*, int, int next) {
  if (gEventManager) gEventManager->AddIdleFunction(SingleUseGoToIdle, next);
  return 1;
}

// Reads 256 packed colour triples, so entry 10 comes from bytes 30, 31 and 32. The flags of the
// current palette are kept, and gScreenPalette is updated even when there is no palette object to
// set.
void TakePalette(const uint8_t* rgb) {
  dd::PaletteEntry entries[256];
  for (int i = 0; i < 256; ++i) {
    entries[i].red = rgb[i * 3];
    entries[i].green = rgb[i * 3 + 1];
    entries[i].blue = rgb[i * 3 + 2];
    entries[i].flags = gScreenPalette[i].flags;
    gScreenPalette[i] = entries[i];
  }
  if (gScreenPaletteObject) gScreenPaletteObject->SetEntries(0, 0, 256, entries);
}

// Tests the video's own size, not the widget's. Exactly 640 by 480 still passes; a file that did
// not open fails on the first test.
bool FitsTheScreen(const MovieWidget& w) {
  return w.Opened() && w.VideoWidth() > 0 && w.VideoHeight() > 0 && w.VideoWidth() <= kShellWidth &&
         w.VideoHeight() <= kShellHeight;
}

}  // namespace

// The parts are joined without adding a separator, so the folder must end in one, as gVideoFolder
// does. Null parts count as empty, and the result is cut at 1024 characters.
std::string VideoPath(const char* folder, const char* name) {
  std::string path = folder ? folder : "";
  path += name ? name : "";
  if (path.size() > kVideoPathLimit) path.resize(kVideoPathLimit);
  return path;
}

// A width of -1 draws the video at its own size straight to the back buffer; another width makes
// an own picture scaled to the given size. If the file does not open, the constructor returns
// early and the widget stays without a video, which the other methods test for.
MovieWidget::MovieWidget(const char* path, int width, int height)
    : ScreenElement(-1), m_path(path ? path : ""), m_ownPicture(width != -1 ? 1 : 0), m_width(width), m_height(height) {
  m_video = video::Smacker::OpenFile(m_path.c_str(), nullptr);
  if (!m_video) return;
  if (!gSoundHandedOver && gSoundMan && gSoundMan->m_directSound) gSoundHandedOver = true;
  if (gSoundMan && gSoundMan->m_directSound) m_video->UseSoundDevice(gSoundMan->m_directSound);
  const int w = m_ownPicture ? width : m_video->Width();
  const int h = m_ownPicture ? height : m_video->Height();
  // The right and bottom edges are inclusive: a 320 by 240 video gets 319 and 239. Code that needs
  // an exclusive edge adds 1.
  rect = {0, 0, w - 1, h - 1};
  m_frame.assign(size_t(m_video->Width()) * m_video->Height(), 0);
  // The decoder writes its frames into m_frame, one byte per pixel, so this buffer must not be
  // resized while the video is open.
  m_video->ToBuffer(0, 0, m_video->Width(), m_video->Height(), m_frame.data());
  // The own picture holds a frame at the video's size and is drawn scaled to the widget's.
  if (m_ownPicture) {
    m_picture = std::make_unique<PictureGadget>(m_video->Width(), m_video->Height(), 0);
    m_picture->SetBlitMode(kBlitScaled);
  }
}

MovieWidget::~MovieWidget() {
  // The idle handler has to be taken off through the current gEventManager, or it would go on
  // calling a deleted widget. The manager must therefore be the one Start registered with.
  if (m_registered && gEventManager) gEventManager->UnregisterObject(this, 0);
  if (os::DebugOutputEnabled()) DebugPrintf("video %s frames %d\n", BaseName(m_path), m_framesShown);
  // Clears the global when this widget is the screen video, so no pointer to freed memory is left
  // behind.
  if (gScreenVideo == this) gScreenVideo = nullptr;
}

int MovieWidget::VideoWidth() const { return m_video ? m_video->Width() : 0; }
int MovieWidget::VideoHeight() const { return m_video ? m_video->Height() : 0; }

void MovieWidget::SetVolume(int32_t volume) {
  if (!m_video) return;
  for (uint32_t flag : video::kTrackFlags) m_video->VolumePan(flag, volume, kVideoPan);
}

// A second call does nothing, so the idle handler is added only once. The handler goes to
// whichever manager gEventManager names at this moment.
int MovieWidget::Start() {
  if (m_registered) return 1;
  if (gEventManager) gEventManager->AddIdleHandler(this, static_cast<UiIdleHandler>(&MovieWidget::IdleStep), 0);
  m_registered = 1;
  m_playing = m_video ? 1 : 0;
  return 1;
}

// Wait() returning 0 means the next frame's time has come. Nothing is decoded here, so the video
// moves on only when Draw follows; several idle passes before one draw still give one frame.
int MovieWidget::IdleStep(int) {
  if (m_playing && m_video && m_video->Wait() == 0) {
    m_frameDue = 1;
    Invalidate();
  }
  return 1;
}

// Decodes at most one frame per call. A redraw with no frame due paints the last one again from
// m_frame, also after the end, and before the first decoded frame nothing is painted.
int MovieWidget::Draw(dd::Surface* surface, int, int, const UiRect* clip) {
  if (!m_video) return 0;
  if (m_playing && m_frameDue) {
    m_frameDue = 0;
    const bool decoded = m_video->DoFrame();
    if (decoded) {
      ++m_framesShown;
      if (m_video->NewPalette()) TakePalette(m_video->Palette());
    }
    // Frames count from 0, so a video of 100 frames ends at frame 99. A failed decode ends it as
    // well, which keeps a caller from waiting for an end that never comes. The m_ended flag lets
    // the end routine run just once.
    if (!decoded || m_video->CurrentFrame() >= m_video->Frames() - 1) {
      Invalidate();
      m_playing = 0;
      if (!m_ended) {
        m_ended = 1;
        if (m_endRoutine) m_endRoutine(this, -1, m_endValue);
      }
    } else {
      m_video->NextFrame();
    }
  }
  if (m_framesShown == 0) return 1;
  if (m_ownPicture) return DrawOwnPicture(surface);
  // The back buffer may already be locked by the caller. Only a lock taken here is released here.
  const bool lockHere = gLockedPixels == nullptr;
  if (lockHere) LockBackBuffer();
  if (gLockedPixels) {
    UiRect part = rect;
    if (clip) IntersectUiRect(rect, *clip, &part);
    const int vw = m_video->Width(), vh = m_video->Height();
    // The copied span is cut to the clip, the buffer and the video. For a 320 wide video at left
    // 160 on a 640 wide buffer, x0 is 160 and x1 is min(480, 640, 480) = 480.
    const int x0 = std::max({part.left, 0, rect.left}), x1 = std::min({part.right + 1, gLockedWidth, rect.left + vw});
    const int y0 = std::max({part.top, 0, rect.top}), y1 = std::min({part.bottom + 1, gLockedHeight, rect.top + vh});
    // Rows are copied one by one because the buffer's pitch differs from the video's width. With
    // rect.left at -10, x0 is 0 and the source starts at column 10. The x1 > x0 test keeps a
    // negative width from turning into a huge size.
    for (int y = y0; y < y1 && x1 > x0; ++y)
      std::memcpy(gLockedPixels + size_t(y) * gLockedPitch + x0,
                  m_frame.data() + size_t(y - rect.top) * vw + (x0 - rect.left), size_t(x1 - x0));
  }
  if (lockHere) UnlockBackBuffer();
  return 1;
}

// Copies the frame into the picture's surface at the video's size and leaves the scaling to the
// picture's Draw. A missing surface or a failed lock skips the painting but still returns 1.
int MovieWidget::DrawOwnPicture(dd::Surface* target) {
  if (!m_picture || !m_picture->surface) return 1;
  dd::SurfaceDesc locked;
  if (dd::Failed(m_picture->surface->Lock(nullptr, &locked))) return 1;
  const int vw = m_video->Width(), vh = m_video->Height();
  auto* pixels = static_cast<uint8_t*>(locked.pixels);
  // The copy is held to both the video's size and the locked surface, so it cannot run past
  // either.
  const int rows = std::min(vh, locked.height), columns = std::min(vw, locked.pitch);
  for (int y = 0; pixels && y < rows; ++y)
    std::memcpy(pixels + size_t(y) * locked.pitch, m_frame.data() + size_t(y) * vw, size_t(columns));
  // The surface is unlocked before the picture is drawn from it.
  m_picture->surface->Unlock();
  m_picture->MoveTo(rect.left, rect.top, depth);
  // The whole widget: the frame is scaled to it.
  const UiRect whole{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
  return m_picture->Draw(target, 0, 0, &whole);
}

// Returns 1 once the video has started and 0 if the file is missing or does not fit. Both checks
// come before the screen is cleared and the old video deleted, so a refusal leaves the running
// screen as it was. With next at -1 there is no end routine, click region or key to lead away.
int PlayVideo(int next, const char* file, int x, int y, int width, int height) {
  const std::string path = VideoPath(gVideoFolder.c_str(), file);
  if (!fs::Exists(path.c_str())) return 0;
  auto* widget = new MovieWidget(path.c_str(), width, height);
  // A file that cannot be played takes the missing file's way.
  if (!FitsTheScreen(*widget)) {
    delete widget;
    return 0;
  }
  ClearShellScreen();
  delete gScreenVideo;
  gScreenVideo = widget;
  widget->SetVolume(kVideoVolume);
  if (next != -1) {
    widget->m_endRoutine = GoToNextScreen;
    widget->m_endValue = next;
  }
  // A coordinate of -1 asks for centring: a 320 wide video gets (640 - 320) / 2 = 160.
  if (x == -1) x = (kShellWidth - widget->VideoWidth()) / 2;
  if (y == -1) y = (kShellHeight - widget->VideoHeight()) / 2;
  widget->MoveTo(x, y, 6);
  widget->Start();
  widget->Show();
  if (next != -1) {
    // A click or a key leads to the same next screen as the video's end.
    if (gShellScreenManager) CreateClickRegion(gShellScreenManager, next);
    if (gEventManager) gEventManager->SetKeyFunction(GoToKeyFunction, next);
  }
  return 1;
}

void StopScreenVideo() {
  delete gScreenVideo;
  gScreenVideo = nullptr;
}

// --- The modal campaign video ----------------------------------------------------------------

namespace {

// Indexed by the kind argument of CampaignVideoPath, so the order here fixes the meaning of 0 to
// 3.
constexpr const char* kCampaignSuffixes[4] = {"_brief.smk", "_in.smk", "_win.smk", "_lose.smk"};
int32_t gCampaignVideoFinished = 0;

int FinishCampaignVideo(UiObject*, int, int) {
  gCampaignVideoFinished = 1;
  return 1;
}
// Does the same as FinishCampaignVideo; key functions take a different parameter list, so one
// routine cannot serve both.
int FinishOnKey(int, int, int) {
  gCampaignVideoFinished = 1;
  return 1;
}

}  // namespace

// Tries the level's own video first and then the shared CAMPM one. "Mission3.map" with kind 2
// gives "Mission3_win.smk", then "CAMPM_win.smk", each behind gVideoFolder. The name is cut at its
// first dot. An unknown kind, or neither file present, gives an empty string.
std::string CampaignVideoPath(const char* levelName, int kind) {
  if (kind < 0 || kind > 3) return "";
  std::string stem = levelName ? levelName : "";
  stem = stem.substr(0, stem.find('.'));
  const char* folder = gVideoFolder.c_str();
  for (const std::string& path : {VideoPath(folder, (stem + kCampaignSuffixes[kind]).c_str()),
                                  VideoPath(folder, (std::string("CAMPM") + kCampaignSuffixes[kind]).c_str())})
    if (fs::Exists(path.c_str())) return path;
  return "";
}

// Looks for the word anywhere in the name, with its exact capitals. No match or a null name gives
// an empty string, not null.
const char* TrainingVideoName(const char* levelFileName) {
  const char* name = levelFileName ? levelFileName : "";
  if (std::strstr(name, "Training1")) return "train1.smk";
  if (std::strstr(name, "Training2")) return "train2.smk";
  if (std::strstr(name, "Training3")) return "train3.smk";
  return "";
}

// Returns 0 at once if there is no playable video, though the CD music has been stopped by then.
// Otherwise it returns 1 after the video ends, is skipped by click or key, or is cut short by a
// quit message.
int PlayCampaignVideo(const char* levelName, int kind) {
  if (gCDPlayer) gCDPlayer->Stop();
  const std::string path = CampaignVideoPath(levelName, kind);
  if (path.empty()) return 0;
  auto* widget = new MovieWidget(path.c_str(), -1, -1);
  if (!FitsTheScreen(*widget)) {
    delete widget;
    return 0;
  }
  CEventManager* saved = gEventManager;
  auto* modal = new CEventManager();
  // The switch must come before widget->Start(), which adds its idle handler to the current
  // manager; the loop below runs only the modal manager's handlers.
  gEventManager = modal;
  HideMouseCursor();
  auto* region = new HotRegion(362, FinishCampaignVideo);
  region->SetRect(0, 0, kShellWidth, kShellHeight);
  region->Activate();
  modal->SetKeyFunction(FinishOnKey, 0);
  ClearShellScreen();
  // The flag is still 1 after an earlier video, so without this reset the loop would not run.
  gCampaignVideoFinished = 0;
  const ResolutionMode& mode = CurrentResolution();
  widget->MoveTo(mode.width / 2 - widget->VideoWidth() / 2, mode.height / 2 - widget->VideoHeight() / 2, 0);
  widget->m_endRoutine = FinishCampaignVideo;
  widget->Start();
  bool quit = false;
  while (!gCampaignVideoFinished) {
    os::Msg msg{};
    while (os::PeekMessage(&msg, nullptr, 0, 0, os::PM_REMOVE)) {
      if (msg.message == os::WM_QUIT) {
        quit = true;
        gCampaignVideoFinished = 1;
        // The rest of the queue is still emptied after a quit message; the outer loop then stops
        // at its next test.
        continue;
      }
      if (gAppActive) RouteShellInput(msg.hwnd, msg.message, msg.wParam, msg.lParam, msg.time, msg.pt.x, msg.pt.y);
      os::TranslateMessage(&msg);
      os::DispatchMessage(&msg);
    }
    modal->RunIdleHandlers();
    const UiRect screen{0, 0, mode.width - 1, mode.height - 1};
    UiRect part;
    // No surface is passed: a widget made with width -1 copies through the locked back buffer and
    // does not use that argument.
    if (IntersectUiRect(widget->rect, screen, &part)) widget->Draw(nullptr, 0, 0, &part);
    if (gPrimarySurface) gPrimarySurface->Flip(nullptr, dd::DDFLIP_WAIT);
    os::SleepMs(1);
  }
  ClearShellScreen();
  // The widget goes while gEventManager is still the modal one, because its destructor unregisters
  // there. Only then is the saved manager put back and the modal one deleted.
  delete widget;
  delete region;
  modal->ClearKeyFunction(0);
  gEventManager = saved;
  delete modal;
  ShowMouseCursor();
  // The quit the loop took is left for the shell's own loop.
  if (quit) os::PostQuitMessage(0);
  return 1;
}
