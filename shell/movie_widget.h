#pragma once
// The movie widget: a screen element that plays a Smacker video from the video folder frame by
// frame (its idle step finds the next frame due, its draw decodes it), and the video routines
// of the front end: a screen video with its next screen, and the modal campaign video.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/button_gadget.h"
#include "ui/ui_object.h"

namespace video {
class Smacker;
}
class PictureGadget;

// The video folder setting.
extern std::string gVideoFolder;  // "video\"
// The gain handed to every track (65536 full gain) and the pan (32758 of 65535).
constexpr int32_t kVideoVolume = 65536;
constexpr int32_t kVideoPan = 32758;
// The folder and the name, as a bounded game path.
std::string VideoPath(const char* folder, const char* name);

class MovieWidget : public ScreenElement {
 public:
  // Width and height -1: the video's own size, drawn onto the display's back buffer at the
  // widget's place. Opened() tells whether the video could be opened and decoded.
  MovieWidget(const char* path, int width, int height);
  ~MovieWidget() override;

  bool Opened() const { return m_video != nullptr; }
  int VideoWidth() const;
  int VideoHeight() const;
  void SetVolume(int32_t volume);
  // Once: registers the idle step and starts playing; 1.
  int Start();
  // While playing: a due frame marks the element dirty.
  int IdleStep(int);
  // Decodes a due frame (the palette taken when it changes), then copies the frame shown last
  // onto the back buffer within the clip. After the last frame: playing stops and the end
  // routine runs, once.
  int Draw(dd::Surface* surface, int, int, const UiRect* clip) override;

  int32_t m_registered = 0;
  UiCallback m_endRoutine = nullptr;
  int32_t m_endValue = 0;
  std::unique_ptr<video::Smacker> m_video;
  std::string m_path;
  int32_t m_playing = 0;
  int32_t m_ownPicture = 0;
  int32_t m_width = -1, m_height = -1;
  int32_t m_frameDue = 0;
  int32_t m_framesShown = 0;
  std::vector<uint8_t> m_frame;  // the frame shown last
  int32_t m_ended = 0;
  // The own picture (a width was given): the frame's surface, drawn scaled over the widget.
  std::unique_ptr<PictureGadget> m_picture;

 private:
  int DrawOwnPicture(dd::Surface* target);
};

// The current screen video (null when none).
extern MovieWidget* gScreenVideo;
extern int32_t gVideoFallbackActive;

// A screen video: 1 when it started (its end, a click or a key go to `next` unless it is -1),
// 0 when the file is missing or cannot be played. x or y -1 centres. A width and height give
// the widget its own picture, the frames scaled to that size.
int PlayVideo(int next, const char* file, int x, int y, int width = -1, int height = -1);
// Deletes the screen video.
void StopScreenVideo();
class ShellScreenManager;
// What a video screen's enter installed, removed again: the timeout or pending go-to idle
// routine, the key routine, the click region, the still picture and the video.
void VideoExit(ShellScreenManager* manager);
// A campaign mission's video (kind 0 "_brief", 1 "_in", 2 "_win", 3 "_lose") played modally:
// "video\<level name up to its first '.'><suffix>", else "video\CAMPM<suffix>"; 1 after it
// played, 0 when neither could be played.
int PlayCampaignVideo(const char* levelName, int kind);
// The file PlayCampaignVideo plays, or "" when none exists.
std::string CampaignVideoPath(const char* levelName, int kind);
// The training video of a level file name ("" for none).
const char* TrainingVideoName(const char* levelFileName);
