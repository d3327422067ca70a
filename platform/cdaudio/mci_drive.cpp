// The drive's command set: open and close, status, play, stop and pause, and the end-of-play
// notification.

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/cdaudio/disc.h"
#include "platform/cdaudio/mci.h"
#include "platform/cdaudio/track_decoder.h"
#include "platform/os/messages.h"
#include "platform/sound/mixer.h"

namespace cd {
namespace {

// Allocated once and never freed, like TheDrive below, so commands that run during process exit
// can still read the configuration.
DriveConfig& Config() {
  static DriveConfig* const config = new DriveConfig;
  return *config;
}

// The product is taken in 64 bits because at 44100 Hz a 32-bit one would overflow after about 97
// seconds of ms. 200 ms gives 8820 frames.
uint32_t MsToFrames(uint32_t ms) { return static_cast<uint32_t>(static_cast<uint64_t>(ms) * snd::kMixRate / 1000); }

// The tracks of a play range, decoded one after the other onto the music bus.
class PlaySource : public snd::MusicSource {
 public:
  // The disc's track number travels with each segment because data tracks are left out of the
  // list, so a position in segments_ does not tell the number. The DiscTrack is held by value, so
  // the source does not depend on the drive's own track list.
  struct Segment {
    uint32_t number;
    DiscTrack track;
  };
  // The first number is set here so that Track() answers correctly before the first Pull has run.
  explicit PlaySource(std::vector<Segment> segments) : segments_(std::move(segments)) {
    if (!segments_.empty()) track_ = segments_[0].number;
  }

  // Fills the buffer across track boundaries, so tracks follow each other without a gap: with 1000
  // frames asked and 300 left in a track, the loop takes 300, moves to the next segment and takes
  // 700 from it. It returns fewer frames than asked only when the last segment is used up.
  size_t Pull(int16_t* stereo, size_t frames) override {
    size_t given = 0;
    while (given < frames && index_ < segments_.size()) {
      Segment& seg = segments_[index_];
      if (!started_) {
        started_ = true;
        track_ = seg.number;
        trackFrames_ = 0;
        // The silent length is set for each segment but only counted down when there is nothing to
        // decode. A track without a file, or whose file fails to open, then lasts its stated time
        // as silence, and the position and the end of play still advance.
        silentLeft_ = MsToFrames(seg.track.lengthMs);
        decoding_ = !seg.track.file.empty() && decoder_.Open(seg.track.file);
      }
      size_t n = 0;
      if (decoding_) {
        n = decoder_.Read(stereo + given * 2, frames - given);
      } else {
        n = std::min<size_t>(frames - given, silentLeft_);
        std::memset(stereo + given * 2, 0, n * 2 * sizeof(int16_t));
        silentLeft_ -= static_cast<uint32_t>(n);
      }
      given += n;
      trackFrames_ += n;
      // A short count means this segment is over. One that ends exactly at the buffer's end is
      // noticed on the next Pull, which gets 0 frames from it and moves on.
      if (given < frames) {
        ++index_;
        started_ = false;
      }
    }
    return given;
  }

  uint32_t Track() const { return track_; }
  // Counts frames handed to the bus since the track began: 66150 frames at 44100 Hz are 1500 ms.
  uint32_t MsIntoTrack() const {
    return static_cast<uint32_t>(trackFrames_.load() * 1000 / snd::kMixRate);
  }

 private:
  std::vector<Segment> segments_;
  size_t index_ = 0;
  bool started_ = false;
  bool decoding_ = false;
  TrackDecoder decoder_;
  uint32_t silentLeft_ = 0;
  // Atomic because status commands read these two while another thread may be inside Pull. The
  // other members belong to Pull alone once the source is on the bus.
  std::atomic<uint32_t> track_{1};
  std::atomic<uint64_t> trackFrames_{0};
};

// The state of the one drive. Between commands, source is set exactly while mode is play or pause.
// The drive owns the source and the music bus only has its raw pointer, so the bus must let go
// before source is reset.
struct Drive {
  bool open = false;
  uint32_t id = 0;
  // Goes up with each successful Open, so an id from before a Close is not accepted for the next
  // opening.
  uint32_t nextId = 1;
  uint32_t timeFormat = MCI_FORMAT_MSF;
  bool audioOn = true;
  Disc disc;
  uint32_t mode = MCI_MODE_NOT_READY;
  std::unique_ptr<PlaySource> source;
  void* notifyWindow = nullptr;
  bool notifyPending = false;
};

// Never destroyed: the music bus may still pull its source while the process exits, and the
// exit clean-up closes the drive after static destructors may have run.
Drive& TheDrive() {
  static Drive* const drive = new Drive;
  return *drive;
}

// Posts at most one message for each Play that asked for one: the pending flag is cleared first,
// and later calls return at once.
void Notify(Drive& d, uint32_t code) {
  if (!d.notifyPending) return;
  d.notifyPending = false;
  os::PostMessage(d.notifyWindow, os::MM_MCINOTIFY, code, static_cast<intptr_t>(d.id));
}

// Takes the source off the bus before destroying it; the other way round the bus could pull from
// freed memory. It leaves mode alone, so each caller has to set the mode itself.
void EndPlay(Drive& d, uint32_t notifyCode) {
  snd::SetMusicSource(nullptr);
  d.source.reset();
  Notify(d, notifyCode);
}

// Open and Close pass this same function, so the removal matches the registration.
void ServiceHook() { ServiceDrive(); }

// The mode as the drive reports it.
uint32_t CurrentMode(Drive& d) {
  if (d.mode == MCI_MODE_PLAY || d.mode == MCI_MODE_PAUSE) return d.mode;
  return d.disc.present && !d.disc.tracks.empty() ? MCI_MODE_STOP : MCI_MODE_NOT_READY;
}

// The disc is looked at again whenever nothing plays (a changed folder is a changed disc).
void RefreshDisc(Drive& d) {
  // During play or pause the old disc stays, which keeps track numbers and lengths in step with
  // the source that was built from them.
  if (d.mode != MCI_MODE_PLAY && d.mode != MCI_MODE_PAUSE) {
    d.disc = ReadDisc(Config());
    d.mode = CurrentMode(d);
  }
}

// Runs ServiceDrive first, so every command that checks its id sees a play that has just ended as
// stopped, with its notification already posted.
uint32_t CheckId(uint32_t id) {
  ServiceDrive();
  Drive& d = TheDrive();
  return d.open && id == d.id ? 0 : MCIERR_INVALID_DEVICE_ID;
}

// Milliseconds pass through; the other formats get minutes in the low byte, then seconds, then
// frames of 1/75 second. 185500 ms is 3 min 5 s and 500 * 75 / 1000 = 37 frames, packed as
// 0x250503.
uint32_t LengthValue(uint32_t ms, uint32_t format) {
  if (format == MCI_FORMAT_MILLISECONDS) return ms;
  const uint32_t frames = ms % 1000 * 75 / 1000;
  const uint32_t seconds = ms / 1000;
  return (seconds / 60 & 0xFF) | ((seconds % 60) << 8) | (frames << 16);
}

}  // namespace

void SetDriveConfig(const DriveConfig& config) { Config() = config; }
const DriveConfig& GetDriveConfig() { return Config(); }

void ServiceDrive() {
  Drive& d = TheDrive();
  // The mode is tested first, so the end flag is only taken while playing. Mode leaves play before
  // EndPlay, so the drive already counts as stopped when the message is posted.
  if (d.mode == MCI_MODE_PLAY && snd::TakeMusicEnded()) {
    d.mode = MCI_MODE_STOP;
    EndPlay(d, MCI_NOTIFY_SUCCESSFUL);
  }
}

uint32_t Open(const char* deviceType, uint32_t* deviceId) {
  // The id is zeroed before the other checks, so a refused Open leaves 0 in it, a value never
  // handed out because ids start at 1.
  if (!deviceId) return MCIERR_BAD_INTEGER;
  *deviceId = 0;
  if (!deviceType || std::strcmp(deviceType, "cdaudio") != 0 || Config().noDrive) {
    return MCIERR_INVALID_DEVICE_NAME;
  }
  Drive& d = TheDrive();
  if (d.open) return MCIERR_DEVICE_OPEN;
  d.open = true;
  d.id = d.nextId++;
  d.timeFormat = MCI_FORMAT_MSF;
  d.audioOn = true;
  // RefreshDisc skips the disc while the mode is play or pause, so the mode is put to not ready
  // before it is called.
  d.mode = MCI_MODE_NOT_READY;
  snd::AcquireOutput();
  snd::AddServiceHook(ServiceHook);
  RefreshDisc(d);
  *deviceId = d.id;
  return 0;
}

uint32_t Close(uint32_t deviceId) {
  if (const uint32_t e = CheckId(deviceId)) return e;
  Drive& d = TheDrive();
  // Covers a paused play too, since pausing keeps the source. The hook and the output are then
  // given back in the reverse order of Open.
  if (d.source) EndPlay(d, MCI_NOTIFY_ABORTED);
  d.mode = MCI_MODE_NOT_READY;
  d.open = false;
  snd::RemoveServiceHook(ServiceHook);
  snd::ReleaseOutput();
  return 0;
}

uint32_t SetTimeFormat(uint32_t deviceId, uint32_t format) {
  if (const uint32_t e = CheckId(deviceId)) return e;
  if (format != MCI_FORMAT_MILLISECONDS && format != MCI_FORMAT_MSF && format != MCI_FORMAT_TMSF) {
    return MCIERR_UNRECOGNIZED_KEYWORD;
  }
  TheDrive().timeFormat = format;
  return 0;
}

uint32_t SetAudio(uint32_t deviceId, bool on) {
  if (const uint32_t e = CheckId(deviceId)) return e;
  if (Config().audioFails) return MCIERR_HARDWARE;
  TheDrive().audioOn = on;
  return 0;
}

uint32_t GetDevCaps(uint32_t deviceId, uint32_t item, uint32_t* value) {
  if (const uint32_t e = CheckId(deviceId)) return e;
  if (!value) return MCIERR_BAD_INTEGER;
  switch (item) {
    case MCI_GETDEVCAPS_DEVICE_TYPE:
      *value = Config().wrongDeviceType ? 513 : MCI_DEVTYPE_CD_AUDIO;
      return 0;
    case MCI_GETDEVCAPS_CAN_EJECT:
      *value = Config().canEject ? 1 : 0;
      return 0;
    default:
      return MCIERR_UNRECOGNIZED_KEYWORD;
  }
}

// The track argument matters only for the track type and the length, where tracks count from 1;
// for the length, 0 means the whole disc. Asking for media presence is the one item that reads the
// disc again, so a changed disc shows in the other items only after that.
uint32_t Status(uint32_t deviceId, uint32_t item, uint32_t track, uint32_t* value) {
  if (const uint32_t e = CheckId(deviceId)) return e;
  if (!value) return MCIERR_BAD_INTEGER;
  Drive& d = TheDrive();
  const uint32_t count = static_cast<uint32_t>(d.disc.tracks.size());
  switch (item) {
    case MCI_STATUS_MEDIA_PRESENT:
      RefreshDisc(d);
      *value = d.disc.present ? 1 : 0;
      return 0;
    case MCI_STATUS_MODE:
      *value = CurrentMode(d);
      return 0;
    case MCI_STATUS_READY:
      *value = Config().notReady || !d.disc.present ? 0 : 1;
      return 0;
    case MCI_STATUS_TIME_FORMAT:
      *value = d.timeFormat;
      return 0;
    case MCI_STATUS_NUMBER_OF_TRACKS:
      if (!d.disc.present) return MCIERR_DEVICE_NOT_READY;
      *value = count;
      return 0;
    case MCI_CDA_STATUS_TYPE_TRACK:
      if (!d.disc.present) return MCIERR_DEVICE_NOT_READY;
      if (track < 1 || track > count) return MCIERR_OUTOFRANGE;
      *value = d.disc.tracks[track - 1].audio ? MCI_CDA_TRACK_AUDIO : MCI_CDA_TRACK_OTHER;
      return 0;
    case MCI_STATUS_LENGTH:
      if (!d.disc.present) return MCIERR_DEVICE_NOT_READY;
      if (track == 0) {
        uint32_t total = 0;
        for (const DiscTrack& t : d.disc.tracks) total += t.lengthMs;
        *value = LengthValue(total, d.timeFormat);
        return 0;
      }
      if (track > count) return MCIERR_OUTOFRANGE;
      *value = LengthValue(d.disc.tracks[track - 1].lengthMs, d.timeFormat);
      return 0;
    case MCI_STATUS_CURRENT_TRACK:
      if (!d.disc.present) return MCIERR_DEVICE_NOT_READY;
      *value = d.source ? d.source->Track() : 1;
      return 0;
    case MCI_STATUS_POSITION: {
      if (!d.disc.present) return MCIERR_DEVICE_NOT_READY;
      // With no source the position is the start of track 1. In TMSF format, 65500 ms into track 3
      // gives track 3, minute 1, second 5, frame 37.
      const uint32_t t = d.source ? d.source->Track() : 1;
      const uint32_t ms = d.source ? d.source->MsIntoTrack() : 0;
      const uint32_t s = ms / 1000;
      *value = d.timeFormat == MCI_FORMAT_MILLISECONDS ? ms : MakeTmsf(t, s / 60, s % 60, ms % 1000 * 75 / 1000);
      return 0;
    }
    default:
      return MCIERR_UNRECOGNIZED_KEYWORD;
  }
}

// Needs the TMSF time format, which a caller must set after Open because Open selects MSF. All
// checks come before the running play is touched, so a refused Play leaves it going.
uint32_t Play(uint32_t deviceId, uint32_t from, uint32_t to, bool hasTo, bool notify, void* notifyWindow) {
  if (const uint32_t e = CheckId(deviceId)) return e;
  Drive& d = TheDrive();
  if (!d.disc.present || d.disc.tracks.empty() || Config().notReady) return MCIERR_DEVICE_NOT_READY;
  if (d.timeFormat != MCI_FORMAT_TMSF) return MCIERR_FLAGS_NOT_COMPATIBLE;
  const uint32_t count = static_cast<uint32_t>(d.disc.tracks.size());
  const uint32_t first = TmsfTrack(from);
  // The end track is exclusive: from 2 to 4 plays tracks 2 and 3. Without an end, count + 1 takes
  // in the last track.
  const uint32_t end = hasTo ? TmsfTrack(to) : count + 1;  // the track where playing stops
  if (first < 1 || first > count || end <= first || end > count + 1) return MCIERR_OUTOFRANGE;
  if (!d.disc.tracks[first - 1].audio) return MCIERR_HARDWARE;
  std::vector<PlaySource::Segment> segments;
  // Data tracks inside the range are skipped. The first track was checked to be audio, so the list
  // is never empty.
  for (uint32_t t = first; t < end; ++t) {
    if (d.disc.tracks[t - 1].audio) segments.push_back({t, d.disc.tracks[t - 1]});
  }
  // Must run before notifyWindow and notifyPending are overwritten, so that the superseded message
  // goes to the window of the earlier Play.
  if (d.source) EndPlay(d, MCI_NOTIFY_SUPERSEDED);
  auto source = std::make_unique<PlaySource>(std::move(segments));
  // The result is dropped on purpose: an end left over from an earlier source would make the next
  // ServiceDrive stop the new play at once.
  snd::TakeMusicEnded();
  snd::SetMusicSource(source.get());
  d.source = std::move(source);
  d.mode = MCI_MODE_PLAY;
  d.notifyWindow = notifyWindow;
  d.notifyPending = notify;
  return 0;
}

uint32_t Stop(uint32_t deviceId) {
  if (const uint32_t e = CheckId(deviceId)) return e;
  Drive& d = TheDrive();
  if (d.source) EndPlay(d, MCI_NOTIFY_ABORTED);
  // CurrentMode returns play or pause unchanged, so the mode must leave those first; the second
  // step then yields stop or not ready from the disc.
  d.mode = MCI_MODE_STOP;
  d.mode = CurrentMode(d);
  return 0;
}

// Only takes the source off the bus and keeps it, so track and position can still be asked for. A
// later Stop reports the play as aborted and a later Play as superseded. When nothing plays it
// succeeds without effect.
uint32_t Pause(uint32_t deviceId) {
  if (const uint32_t e = CheckId(deviceId)) return e;
  Drive& d = TheDrive();
  if (d.mode != MCI_MODE_PLAY) return 0;
  snd::SetMusicSource(nullptr);
  d.mode = MCI_MODE_PAUSE;
  return 0;
}

bool GetErrorString(uint32_t error, char* text, uint32_t size) {
  const char* message = nullptr;
  switch (error) {
    case MCIERR_INVALID_DEVICE_ID: message = "Invalid MCI device ID. Use the ID returned when opening the MCI device."; break;
    case MCIERR_UNRECOGNIZED_KEYWORD: message = "The driver cannot recognize the specified command parameter."; break;
    case MCIERR_HARDWARE: message = "The specified device is not ready or the media is not audio."; break;
    case MCIERR_INVALID_DEVICE_NAME: message = "The specified device is not open or is not recognized by MCI."; break;
    case MCIERR_DEVICE_OPEN: message = "The device name is already being used as an alias by this application."; break;
    case MCIERR_BAD_INTEGER: message = "An integer in the command was invalid or missing."; break;
    case MCIERR_DEVICE_NOT_READY: message = "The device is not ready."; break;
    case MCIERR_OUTOFRANGE: message = "The specified parameter is out of range for the specified command."; break;
    case MCIERR_FLAGS_NOT_COMPATIBLE: message = "The specified parameters cannot be used together."; break;
    default: break;
  }
  // The buffer is emptied even for an unknown code. The return value depends on the code alone, so
  // it also holds with no buffer; a long message is cut to size.
  if (text && size) text[0] = '\0';
  if (!message) return false;
  if (text && size) std::snprintf(text, size, "%s", message);
  return true;
}

}  // namespace cd
