// The sound screen: the sound panel of the screen manager (CD on and off, the three play
// modes, the track arrows and number, the CD and effects volume sliders, the 3D sound and
// reverb toggles) and the handlers of its controls.

#include <cstdio>

#include "app/sound/cd_player.h"
#include "app/sound/sound_man.h"
#include "app/sound/sound_manager.h"
#include "platform/os/clock.h"
#include "shell/free_widget.h"
#include "shell/profile.h"
#include "shell/screen_manager.h"
#include "shell/shell_controller.h"
#include "shell/shell_goto.h"
#include "shell/shell_layout.h"
#include "shell/shell_screens.h"
#include "shell/shell_sound.h"
#include "shell/shell_text.h"
#include "ui/shell_widgets.h"
#include "ui/button_gadget.h"
#include "ui/event_manager.h"
#include "ui/picture_gadget.h"
#include "ui/toggle_button.h"
#include "ui/value_controls.h"

// The os::GetTimeMs value of the last refresh; TrackLabelIdle measures its wait from it.
uint32_t gTrackLabelTime = 0;
// Set by StepTrack and ShowSoundPanel to skip the wait once; the next TrackLabelIdle call clears
// it.
int32_t gTrackLabelForced = 0;

namespace {

constexpr const char* kSoundArt = "media\\dibs\\options\\sound\\";
constexpr uint32_t kTrackLabelMs = 1000;

// Art("cdlabel") gives "media\dibs\options\sound\cdlabel.bmp". The string is a temporary: its
// c_str() may be used inside the same full expression but must not be kept.
std::string Art(const char* name) { return std::string(kSoundArt) + name + ".bmp"; }

bool CdReady() { return gCDPlayer && gCDPlayer->m_deviceOpen; }
// The handlers that change the track or play mode need this stronger test. OnMusicOn tests only
// CdReady, since it is the one that sets m_enabled.
bool CdEnabled() { return CdReady() && gCDPlayer->m_enabled; }

void ShowActive(ButtonGadgetBase* b, bool active) {
  if (!b) return;
  b->Show();
  if (active)
    b->Activate();
  else
    b->Deactivate();
}

void HideInactive(ScreenElement* w) {
  if (!w) return;
  w->Hide();
  // The list in HideSoundPanel mixes pictures and buttons; the class test keeps the downcast to
  // elements that really are buttons.
  if (w->IsKindOf(kUiClassButton)) static_cast<ButtonGadgetBase*>(w)->Deactivate();
}

int OnMusicOn(UiObject*, int, int) {
  // With no open device the click changes nothing, and the profile keeps its old choice.
  if (!CdReady()) return 1;
  gCDPlayer->m_enabled = 1;
  gCDPlayer->Play(-1);
  if (gPlayerProfile) gPlayerProfile->cdMusicOn = 1;
  return 1;
}

int OnMusicOff(UiObject*, int, int) {
  if (gCDPlayer) {
    gCDPlayer->Stop();
    gCDPlayer->m_enabled = 0;
  }
  // Stored even without a player, unlike in OnMusicOn, so the choice to have no music is kept in
  // the profile either way.
  if (gPlayerProfile) gPlayerProfile->cdMusicOn = 0;
  return 1;
}

// Callers must have tested CdEnabled, because gCDPlayer is used here without a check. The modes
// are stored as repeat and shuffle: loop all is 1,0, loop one is 0,0 and random is 0,1.
// ShowSoundPanel reads the same pair back to check the matching radio.
void PlayMode(int repeat, int shuffle) {
  gCDPlayer->m_playListFlags[0] = repeat;
  gCDPlayer->m_playListFlags[1] = shuffle;
  if (shuffle)
    gCDPlayer->MakeShuffledPlayList();
  else
    gCDPlayer->MakeOrderedPlayList();
  gCDPlayer->Play(-1);
}

int OnLoopAll(UiObject*, int, int) {
  if (CdEnabled()) PlayMode(1, 0);
  return 1;
}

int OnLoopOne(UiObject*, int, int) {
  if (CdEnabled()) PlayMode(0, 0);
  return 1;
}

int OnRandom(UiObject*, int, int) {
  if (!CdEnabled()) return 1;
  // A player without a play list is made anew first.
  if (gCDPlayer->m_playListLength == 0) {
    DestroyCDPlayer();
    CreateCDPlayer();
    // The new player may have no open device or may be switched off, and PlayMode uses gCDPlayer
    // unchecked, so the test is made again.
    if (!CdEnabled()) return 1;
  }
  PlayMode(0, 1);
  return 1;
}

void StepTrack(int direction) {
  if (!CdEnabled()) return;
  CDPlayer* cd = gCDPlayer;
  // m_current is a position in the play list, not a track number, so in random mode the arrows
  // follow the shuffled order.
  int index = cd->m_current + direction;
  // The ends hold instead of wrapping: in a list of 10, one step up from 9 stays at 9. The lower
  // limit comes second so that an empty list, whose upper limit is -1, still ends at 0.
  if (index > cd->m_playListLength - 1) index = cd->m_playListLength - 1;
  if (index < 0) index = 0;
  cd->Play(index);
  // Makes the next idle call write the new number instead of waiting for the rest of the second.
  gTrackLabelForced = 1;
}

int OnTrackUp(UiObject*, int, int) {
  StepTrack(1);
  return 1;
}

int OnTrackDown(UiObject*, int, int) {
  StepTrack(-1);
  return 1;
}

int OnMusicVolume(UiObject* object, int, float* value) {
  if (!value) return 1;
  const auto* slider = static_cast<const SliderGadget*>(object);
  // A slider with orientation 0 counts the other way round, so its value 0.25 becomes the volume
  // 0.75. With another orientation, or no object, the value is used as it is.
  const float volume = slider && slider->orientation == 0 ? 1.0f - *value : *value;
  SetCDVolume(volume);
  if (gPlayerProfile) gPlayerProfile->cdVolume = volume;
  return 1;
}

int OnMusicRelease(UiObject* object, int param, float* value) {
  // The release sets the volume only when there is no shell screen manager; with one, it leaves
  // the volume as OnMusicVolume last set it.
  if (!gShellScreenManager) OnMusicVolume(object, param, value);
  return 1;
}

// The voice of the sample sound started by OnFxPress, or -1 when there is none to stop.
int gFxVoice = -1;

int OnFxVolume(UiObject*, int, float* value) {
  if (!value) return 1;
  // The limit must come before the conversion, since a float outside the range of uint16_t has no
  // defined result there. A value of 0.5 gives 32767, the fraction being cut off.
  const float clamped = *value < 0.0f ? 0.0f : *value > 1.0f ? 1.0f
                                                             : *value;
  const auto volume = static_cast<uint16_t>(clamped * 65535.0f);
  SetWaveVolume(volume);
  if (gPlayerProfile) gPlayerProfile->waveVolume = volume;
  return 1;
}

int OnFxPress(UiObject*, int, float*) {
  if (!gShellScreenManager) return 1;
  const float pan = 0.0f;
  PlaySoundPanned(44, &pan, 1);
  // Must directly follow the play call: another sound started in between would make this the wrong
  // voice, and OnFxRelease would stop that one.
  gFxVoice = GetLastSoundVoice();
  return 1;
}

int OnFxRelease(UiObject* object, int param, float* value) {
  // The press may have started nothing, for instance without a screen manager, so the voice is
  // tested before it is stopped.
  if (gFxVoice >= 0) StopSoundVoice(44, gFxVoice);
  gFxVoice = -1;
  return OnFxVolume(object, param, value);
}

// The groups are unloaded while the old manager still exists and loaded once the new one does, so
// this order must stay. The manager is replaced, so a gSoundMan pointer read before the call must
// not be used after it.
void ReloadSoundManager() {
  UnloadSoundGroup(0);
  UnloadSoundGroup(1);
  DestroySoundManager();
  CreateSoundManager();
  LoadSoundGroup(0);
  LoadSoundGroup(1);
}

// The reverb toggle after a reload: usable only with the manager's environment extension.
void UpdateReverbToggle() {
  ToggleButtonGadget* t = gShellScreenManager ? gShellScreenManager->reverbToggle : nullptr;
  if (!t) return;
  // Starts from the unusable state. The toggle becomes usable only with both the property set and
  // a 3D listener, and is checked only if the environment is on as well; every other case falls
  // through to the unchecked text at the end.
  t->Deactivate();
  const SoundMan* s = gSoundMan;
  if (s && s->m_propertySetUsable) {
    if (s->m_has3DListener) t->Activate();
    if (s->m_has3DListener && s->m_environmentOn) {
      t->Check();
      t->SetTextAligned(ShellString(2, 36), -1, -1);
      return;
    }
  }
  t->Uncheck();
  t->SetTextAligned(ShellString(2, 37), -1, -1);
}

int OnSound3d(UiObject* object, int, int) {
  auto* t = static_cast<ToggleButtonGadget*>(object);
  // The profile is written before the reload, so that the choice is already in place while the new
  // manager starts.
  if (gPlayerProfile) gPlayerProfile->sound3D = t->toggledOn;
  ReloadSoundManager();
  t->SetTextAligned(ShellString(4, t->toggledOn ? 0 : 1), -1, -1);
  // Must come after the reload, because it reads the new manager's abilities from gSoundMan.
  UpdateReverbToggle();
  return 1;
}

int OnReverb(UiObject* object, int, int) {
  auto* t = static_cast<ToggleButtonGadget*>(object);
  if (gPlayerProfile) gPlayerProfile->environmentEffect = t->toggledOn;
  ReloadSoundManager();
  t->SetTextAligned(ShellString(2, t->toggledOn ? 36 : 37), -1, -1);
  return 1;
}

// Makes colour 254 of the pictures transparent. The gadget is handed back with its own type, so
// the makers below can return it directly.
template <typename G>
G* Picture3(G* made) {
  made->SetColourKey(254);
  made->SetBlitMode(kBlitColourKeyed);
  return made;
}

RadioButtonGadget* PictureRadio(int* ids, const char* base, UiCallback click) {
  // The base "loop" names loopOff.bmp, loopRoll.bmp and loopOn.bmp; the Off picture is passed a
  // second time as the fourth state.
  const std::string off = Art((std::string(base) + "Off").c_str()), roll = Art((std::string(base) + "Roll").c_str()),
                    on = Art((std::string(base) + "On").c_str());
  // The counter is raised after use. Starting from 0, BuildSoundPanel gives 240 to 242 to the
  // three play modes, and TextRadio goes on with 243 for music off and 244 for music on.
  auto* r = new RadioButtonGadget(240 + (*ids)++, 55, off.c_str(), roll.c_str(), on.c_str(), off.c_str(), click,
                                  nullptr, nullptr);
  r->SetSounds(49, 49, -1);
  return Picture3(r);
}

RadioButtonGadget* TextRadio(int* ids, uint32_t text, UiCallback click) {
  auto* r = new RadioButtonGadget(240 + (*ids)++, 56, 2, ShellString(4, text), 6, 70, 14, -1, -1, click, 0, nullptr,
                                  0, nullptr);
  r->SetSounds(49, 49, -1);
  return r;
}

// Arrows are plain push buttons with the id -1, so they take no number from the radio counter.
HoverButtonGadget* Arrow(const char* base, UiCallback click) {
  const std::string off = Art((std::string(base) + "Off").c_str()), roll = Art((std::string(base) + "Roll").c_str()),
                    on = Art((std::string(base) + "On").c_str());
  auto* b = new HoverButtonGadget(-1, off.c_str(), roll.c_str(), on.c_str(), off.c_str(), click, 0, nullptr, 0,
                                  nullptr);
  b->SetSounds(43, 44, -1);
  return Picture3(b);
}

}  // namespace

void ShellScreenManager::BuildSoundPanel(int* ids) {
  // trackCaption stands for the whole panel: here it means already built, and in PlaceSoundPanel
  // and ShowSoundPanel null means nothing to do. A control added to the panel must therefore be
  // made in this method too, or those two would use a null pointer.
  if (trackCaption) return;
  int local = 0;
  // A caller with radios of its own passes its counter so that the ids run on; with null the
  // numbering starts at 0.
  if (!ids) ids = &local;
  trackCaption = new CaptionButtonGadget(-1, 2, "--", 6, 30, 30, -1, -1, nullptr, 0, nullptr, 0, nullptr);
  trackUpButton = Arrow("uparrow", OnTrackUp);
  trackDownButton = Arrow("downarrow", OnTrackDown);
  loopAllRadio = PictureRadio(ids, "loop", OnLoopAll);
  loopOneRadio = PictureRadio(ids, "loop1", OnLoopOne);
  randomRadio = PictureRadio(ids, "random", OnRandom);
  musicOffRadio = TextRadio(ids, 11, OnMusicOff);
  musicOnRadio = TextRadio(ids, 10, OnMusicOn);
  // Without a profile the slider starts in the middle. The effects slider instead takes the
  // current wave volume, scaled back from 0..65535 to 0..1, the reverse of OnFxVolume.
  const float cdVolume = gPlayerProfile ? gPlayerProfile->cdVolume : 0.5f;
  musicSlider = new SliderGadget(-1, Art("musicSlider").c_str(), 160, 30, OnMusicVolume, 0, 1, cdVolume, nullptr,
                                 OnMusicRelease);
  fxSlider = new SliderGadget(-1, Art("fxSlider").c_str(), 160, 30, OnFxVolume, 0, 1,
                              static_cast<float>(GetWaveVolume()) / 65535.0f, OnFxPress, OnFxRelease);
  cdLabel = new PictureGadget(Art("cdlabel").c_str(), kPictureSurface, 0);
  cdLabel->SetBlitMode(kBlitColourKeyed);
  fxLabel = new PictureGadget(Art("fxlabel").c_str(), kPictureSurface, 0);
  fxLabel->SetBlitMode(kBlitColourKeyed);
  for (int k = 0; k < 4; ++k) {
    // Uses strings 4 to 7 of string file 4. The captions get their place here, since
    // PlaceSoundPanel does not move them.
    const char* text = ShellString(4, 4 + static_cast<uint32_t>(k));
    if (!*text) continue;  // a missing caption leaves its slot empty
    soundCaptions[k] = new CaptionButtonGadget(-1, 2, text, 6, -1, -1, 0, 0, nullptr, 0, nullptr, 0, nullptr);
    soundCaptions[k]->MoveTo(kSoundCaptionPos[k].x, kSoundCaptionPos[k].y, 50);
  }
  // The toggles are 20 narrower than frame 5; centred by PlaceSoundPanel, that leaves about 10
  // free on each side.
  const int width = kFrameWidth(5) - 20;
  sound3dToggle = new ToggleButtonGadget(-1, 2, ShellString(4, 0), 6, width, 20, -1, -1, OnSound3d, 0, nullptr, 0,
                                         nullptr);
  reverbToggle = new ToggleButtonGadget(-1, 2, ShellString(4, 2), 6, width, 20, -1, -1, OnReverb, 0, nullptr, 0,
                                        nullptr);
  for (ToggleButtonGadget* t : {sound3dToggle, reverbToggle}) {
    t->SetFrame(245);
    t->SetSounds(43, 44, -1);
  }
}

void ShellScreenManager::PlaceSoundPanel() {
  if (!trackCaption) return;
  // Most places are offsets from the corner of frame 5, but the rows of the play modes and the
  // heights of the two toggles are fixed screen values. If the frame is moved up or down, those
  // have to be changed by hand.
  const int x = kShellFrames[5].left, y = kShellFrames[5].top;
  trackUpButton->MoveTo(x + 125, y + 18, 10);
  trackDownButton->MoveTo(x + 125, y + 40, 10);
  trackCaption->MoveTo(x + 90, y + 20, 50);
  trackCaption->SetFrame(164);
  const int rows[3] = {220, 250, 280};
  RadioButtonGadget* modes[3] = {loopAllRadio, loopOneRadio, randomRadio};
  for (int k = 0; k < 3; ++k) modes[k]->MoveTo(x + 10, rows[k] - 5, 10);
  musicOnRadio->MoveTo(x + 10, y + 20, 10);
  musicOffRadio->MoveTo(x + 10, y + 40, 10);
  musicOnRadio->SetFrame(164);
  musicOffRadio->SetFrame(164);
  fxSlider->MoveTo(x + 50, y + 230, 50);
  fxLabel->MoveTo(x + 15, y + 230, 10);
  musicSlider->MoveTo(x + 50, y + 260, 10);
  cdLabel->MoveTo(x + 15, y + 260, 10);
  fxSlider->SetTrackFrameColour(164);
  musicSlider->SetTrackFrameColour(164);
  // With a frame from 100 to 300 the centre is 200, and a toggle 180 wide starts at 110.
  const int centre = (kShellFrames[5].left + kShellFrames[5].right) / 2;
  sound3dToggle->MoveTo(centre - sound3dToggle->Width() / 2, 313, 10);
  reverbToggle->MoveTo(centre - reverbToggle->Width() / 2, 343, 10);
}

// Sets the controls from the live state of the CD player and the sound manager, so it has to run
// each time the screen is entered. The music-on radio is checked only if the player is enabled and
// the profile, when there is one, agrees.
void ShellScreenManager::ShowSoundPanel() {
  if (!trackCaption) return;
  for (CaptionButtonGadget* c : soundCaptions)
    if (c) {
      c->Show();
      // The captions are button gadgets used as plain labels, so they are shown but kept from
      // reacting to clicks.
      c->Deactivate();
    }
  trackCaption->Show();
  fxLabel->Show();
  // Without a CD player the CD label and music slider are not shown. The other CD controls still
  // are, which is why their handlers test the player themselves.
  const bool cd = gCDPlayer != nullptr;
  if (cd) {
    cdLabel->Show();
    ShowActive(musicSlider, true);
  }
  const SoundMan* s = gSoundMan;
  // Two separate questions: a 3D listener makes the toggle usable, while 3D sound being on makes
  // it checked.
  const bool hardware = s && s->m_has3DListener;
  const bool inUse = s && s->m_3DSoundOn;
  ShowActive(sound3dToggle, hardware);
  if (inUse) {
    sound3dToggle->Check();
    sound3dToggle->SetTextAligned(ShellString(4, 0), -1, -1);
  } else {
    sound3dToggle->Uncheck();
    sound3dToggle->SetTextAligned(ShellString(4, 1), -1, -1);
  }
  // inUse is true only when s is not null, so it has to stand first in this test and the next.
  ShowActive(reverbToggle, inUse && s->m_propertySetUsable);
  if (inUse && s->m_environmentOn) {
    reverbToggle->Check();
    reverbToggle->SetTextAligned(ShellString(2, 36), -1, -1);
  } else {
    reverbToggle->Uncheck();
    reverbToggle->SetTextAligned(ShellString(2, 37), -1, -1);
  }
  for (ButtonGadgetBase* b : {static_cast<ButtonGadgetBase*>(trackUpButton), static_cast<ButtonGadgetBase*>(trackDownButton),
                              static_cast<ButtonGadgetBase*>(loopAllRadio), static_cast<ButtonGadgetBase*>(loopOneRadio),
                              static_cast<ButtonGadgetBase*>(randomRadio), static_cast<ButtonGadgetBase*>(musicOnRadio),
                              static_cast<ButtonGadgetBase*>(musicOffRadio), static_cast<ButtonGadgetBase*>(fxSlider)})
    ShowActive(b, true);
  // Shuffle wins over repeat when both flags are set. With neither flag, or without a player, the
  // loop-one radio is checked.
  const bool random = cd && gCDPlayer->m_playListFlags[1];
  const bool loop = cd && gCDPlayer->m_playListFlags[0];
  (random ? randomRadio : loop ? loopAllRadio
                               : loopOneRadio)
      ->Check();
  (cd && gCDPlayer->m_enabled && (!gPlayerProfile || gPlayerProfile->cdMusicOn) ? musicOnRadio : musicOffRadio)->Check();
  // Forces the first idle call to replace the caption's old text at once.
  gTrackLabelTime = 0;
  gTrackLabelForced = 1;
  if (gEventManager) gEventManager->AddIdleFunction(TrackLabelIdle, -1);
}

// Keeps the gadgets for the next visit; FreeSoundPanel is what destroys them. Null pointers are
// accepted, so it may also be called before the panel is built.
void ShellScreenManager::HideSoundPanel() {
  for (CaptionButtonGadget* c : soundCaptions) HideInactive(c);
  for (ScreenElement* w :
       {static_cast<ScreenElement*>(trackCaption), static_cast<ScreenElement*>(fxLabel),
        static_cast<ScreenElement*>(cdLabel), static_cast<ScreenElement*>(trackUpButton),
        static_cast<ScreenElement*>(trackDownButton), static_cast<ScreenElement*>(loopAllRadio),
        static_cast<ScreenElement*>(loopOneRadio), static_cast<ScreenElement*>(randomRadio),
        static_cast<ScreenElement*>(musicOnRadio), static_cast<ScreenElement*>(musicOffRadio),
        static_cast<ScreenElement*>(musicSlider), static_cast<ScreenElement*>(fxSlider),
        static_cast<ScreenElement*>(sound3dToggle), static_cast<ScreenElement*>(reverbToggle)})
    HideInactive(w);
  if (gEventManager) gEventManager->RemoveIdleFunction(TrackLabelIdle);
}

void ShellScreenManager::FreeSoundPanel() {
  // Removed before the gadgets go, so that no idle pass can write to a caption that is being
  // freed.
  if (gEventManager) gEventManager->RemoveIdleFunction(TrackLabelIdle);
  for (CaptionButtonGadget*& c : soundCaptions) FreeWidget(c);
  // trackCaption has to be null afterwards, or BuildSoundPanel would take the panel as still
  // built.
  FreeWidget(trackCaption);
  FreeWidget(fxLabel);
  FreeWidget(cdLabel);
  FreeWidget(trackUpButton);
  FreeWidget(trackDownButton);
  FreeWidget(loopAllRadio);
  FreeWidget(loopOneRadio);
  FreeWidget(randomRadio);
  FreeWidget(musicOnRadio);
  FreeWidget(musicOffRadio);
  FreeWidget(musicSlider);
  FreeWidget(fxSlider);
  FreeWidget(sound3dToggle);
  FreeWidget(reverbToggle);
}

void TrackLabelText(char* out, std::size_t size) {
  const CDPlayer* cd = gCDPlayer;
  // The null test must come first, as the others read through the pointer.
  if (!cd || cd->m_mode == kCdModeNotReady || !cd->m_deviceOpen || !cd->m_enabled) {
    std::snprintf(out, size, "--");
    return;
  }
  // With the play list 4, 2, 7 and m_current 2 the track is 7 and the text "6". When m_current
  // lies outside the list, or the list is empty, it is taken as the track number itself.
  int track = cd->m_current;
  if (cd->m_playListLength > 0 && cd->m_current >= 0 && cd->m_current < cd->m_playListLength)
    track = cd->m_playList[cd->m_current];
  std::snprintf(out, size, "%d", track - 1);
}

int TrackLabelIdle(UiObject*, int, int) {
  const uint32_t now = os::GetTimeMs();
  // The unsigned difference stays right when the millisecond clock wraps: from 0xFFFFFF00 to 0x100
  // it is 512, so the wait goes on.
  if (!gTrackLabelForced && now - gTrackLabelTime < kTrackLabelMs) return 1;
  gTrackLabelForced = 0;
  gTrackLabelTime = now;
  char text[16];
  TrackLabelText(text, sizeof text);
  // The caption can be missing, as the panel belongs to the screen manager and may not be built.
  if (gShellScreenManager && gShellScreenManager->trackCaption)
    gShellScreenManager->trackCaption->SetTextAligned(text, -1, -1);
  return 1;
}

int SoundScreenEnter(ShellScreenManager* m) {
  for (CaptionButtonGadget* b : m->missionButtons) HideInactive(b);
  CreateBackButton();
  m->ShowPanelBox(5);
  // The order build, place, show matters: the last two return without effect while there is no
  // panel. On later visits the build returns at once and the existing gadgets are placed and shown
  // again.
  m->BuildSoundPanel(nullptr);
  m->PlaceSoundPanel();
  m->ShowSoundPanel();
  SetTitleCaption(48);
  return 1;
}

int SoundScreenLeave(ShellScreenManager* m) {
  ResetBackButton();
  // Also stops the idle refresh of the track number, which would otherwise run on under the
  // following screens.
  m->HideSoundPanel();
  SetTitleCaption(34);
  m->ShowPanelBox(-1);
  return 1;
}
