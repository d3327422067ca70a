#pragma once
// The virtual CD drive, shaped like the MCI "cdaudio" device the game was written against.
// The disc is the folder `cdaudio` of the game folder: files named trackNN.<ext> (WAV, FLAC,
// Ogg, anything the FFmpeg build decodes) are audio tracks NN; every number below the highest
// that has no file is a data track (so a folder holding track02 and track03 is a disc whose
// track 1 is data). No folder: no disc. Tests may describe a disc in memory instead.
//
// Playing decodes the tracks onto the mixer's music bus (platform/sound); when the played
// range ends, an MM_MCINOTIFY message (wParam the notify code, lParam the device id) is posted
// to the window given to Play. The end is noticed by the sound layer's main-thread service
// (snd::Service) and by every call here.

#include <cstdint>
#include <string>
#include <vector>

namespace cd {

// Modes.
constexpr uint32_t MCI_MODE_NOT_READY = 524;
constexpr uint32_t MCI_MODE_STOP = 525;
constexpr uint32_t MCI_MODE_PLAY = 526;
constexpr uint32_t MCI_MODE_RECORD = 527;
constexpr uint32_t MCI_MODE_SEEK = 528;
constexpr uint32_t MCI_MODE_PAUSE = 529;
constexpr uint32_t MCI_MODE_OPEN = 530;

// Notification codes (wParam of MM_MCINOTIFY).
constexpr uint32_t MCI_NOTIFY_SUCCESSFUL = 0x1;
constexpr uint32_t MCI_NOTIFY_SUPERSEDED = 0x2;
constexpr uint32_t MCI_NOTIFY_ABORTED = 0x4;
constexpr uint32_t MCI_NOTIFY_FAILURE = 0x8;

// Time formats.
constexpr uint32_t MCI_FORMAT_MILLISECONDS = 0;
constexpr uint32_t MCI_FORMAT_MSF = 2;
constexpr uint32_t MCI_FORMAT_TMSF = 10;

// Status items.
constexpr uint32_t MCI_STATUS_LENGTH = 0x1;
constexpr uint32_t MCI_STATUS_POSITION = 0x2;
constexpr uint32_t MCI_STATUS_NUMBER_OF_TRACKS = 0x3;
constexpr uint32_t MCI_STATUS_MODE = 0x4;
constexpr uint32_t MCI_STATUS_MEDIA_PRESENT = 0x5;
constexpr uint32_t MCI_STATUS_TIME_FORMAT = 0x6;
constexpr uint32_t MCI_STATUS_READY = 0x7;
constexpr uint32_t MCI_STATUS_CURRENT_TRACK = 0x8;
constexpr uint32_t MCI_CDA_STATUS_TYPE_TRACK = 0x4001;
constexpr uint32_t MCI_CDA_TRACK_AUDIO = 1088;
constexpr uint32_t MCI_CDA_TRACK_OTHER = 1089;

// Capability items.
constexpr uint32_t MCI_GETDEVCAPS_DEVICE_TYPE = 0x4;
constexpr uint32_t MCI_GETDEVCAPS_CAN_EJECT = 0x7;
constexpr uint32_t MCI_DEVTYPE_CD_AUDIO = 516;

// Errors (0 = success).
constexpr uint32_t MCIERR_INVALID_DEVICE_ID = 257;
constexpr uint32_t MCIERR_UNRECOGNIZED_KEYWORD = 259;
constexpr uint32_t MCIERR_HARDWARE = 262;  // also: a data track cannot be played
constexpr uint32_t MCIERR_INVALID_DEVICE_NAME = 263;
constexpr uint32_t MCIERR_DEVICE_OPEN = 265;
constexpr uint32_t MCIERR_BAD_INTEGER = 274;
constexpr uint32_t MCIERR_DEVICE_NOT_READY = 276;
constexpr uint32_t MCIERR_OUTOFRANGE = 282;
constexpr uint32_t MCIERR_FLAGS_NOT_COMPATIBLE = 296;

// Track, minute, second, frame packed in one word (track in the low byte), and the MSF form
// of a length (minutes in the low byte, then seconds, then frames).
constexpr uint32_t MakeTmsf(uint32_t t, uint32_t m, uint32_t s, uint32_t f) {
  return (t & 0xFF) | ((m & 0xFF) << 8) | ((s & 0xFF) << 16) | ((f & 0xFF) << 24);
}
constexpr uint32_t TmsfTrack(uint32_t v) { return v & 0xFF; }
constexpr uint32_t MsfMinute(uint32_t v) { return v & 0xFF; }
constexpr uint32_t MsfSecond(uint32_t v) { return (v >> 8) & 0xFF; }
constexpr uint32_t MsfFrame(uint32_t v) { return (v >> 16) & 0xFF; }

// Opens the drive ("cdaudio"); the id goes to *deviceId.
uint32_t Open(const char* deviceType, uint32_t* deviceId);
uint32_t Close(uint32_t deviceId);
uint32_t SetTimeFormat(uint32_t deviceId, uint32_t format);
// Audio output of all channels on or off.
uint32_t SetAudio(uint32_t deviceId, bool on);
// The value of a status item; `track` for the per-track items (length, track type).
uint32_t Status(uint32_t deviceId, uint32_t item, uint32_t track, uint32_t* value);
uint32_t GetDevCaps(uint32_t deviceId, uint32_t item, uint32_t* value);
// Plays from `from` (in the time format) to `to` (hasTo false: to the end of the disc). With
// notify, MM_MCINOTIFY posted to the window (a thread message when it is null) tells how the
// play ended.
uint32_t Play(uint32_t deviceId, uint32_t from, uint32_t to, bool hasTo, bool notify, void* notifyWindow);
uint32_t Stop(uint32_t deviceId);
uint32_t Pause(uint32_t deviceId);
// The text of an error; false (and an empty text) for a code without one.
bool GetErrorString(uint32_t error, char* text, uint32_t size);

// Checks whether the playing range has ended (posting its notification).
void ServiceDrive();

// One track of a disc described in memory: an audio track without a file plays silence for
// its length.
struct DiscTrack {
  bool audio = true;
  uint32_t lengthMs = 0;
  std::string file;  // Linux path of the audio file, or empty
};

// What the drive reports and refuses; tests set it so that every branch runs.
struct DriveConfig {
  bool noDrive = false;          // Open fails
  bool wrongDeviceType = false;  // the device says it is not CD audio
  bool audioFails = false;       // SetAudio fails
  bool notReady = false;         // the ready status is 0
  bool canEject = true;
  bool useMemoryDisc = false;  // the disc below instead of the folder
  bool memoryDiscPresent = true;
  std::vector<DiscTrack> memoryDisc;
  std::string folder = "cdaudio";  // game path of the disc folder
};
void SetDriveConfig(const DriveConfig& config);
const DriveConfig& GetDriveConfig();

}  // namespace cd
