// The CD player: the drive opened as CD audio, the play list of its audio tracks, playing one
// track and what happens when it ends.

#include "app/sound/cd_player.h"

#include <cstdio>

#include "app/core/window_proc.h"
#include "platform/cdaudio/mci.h"
#include "platform/os/crand.h"

// Owned by CreateCDPlayer and DestroyCDPlayer. It stays set when creation returns 0, so a non-null
// pointer does not mean an open drive or a playable disc.
CDPlayer* gCDPlayer = nullptr;

namespace {

constexpr int kMinPlayableSeconds = 6;
// Stored in the signed m_lastError, this appears in the message as "Error -1: ".
constexpr uint32_t kNotDeviceOfKind = static_cast<uint32_t>(-1);

}  // namespace

CDPlayer::CDPlayer() = default;

CDPlayer::~CDPlayer() { Close(); }

// A null ownText asks MCI for the wording. The copy stops one character short of the field to
// leave room for the terminator.
void CDPlayer::SetError(uint32_t error, const char* ownText) {
  m_lastError = static_cast<int32_t>(error);
  char mci[kCdErrorTextSize];
  const char* text = ownText;
  if (!text) text = cd::GetErrorString(error, mci, sizeof mci) ? mci : "Unknown Error.";
  // The text is cut to the field.
  const int lead = std::snprintf(m_errorText, sizeof m_errorText, "Error %ld: ", static_cast<long>(m_lastError));
  size_t at = lead > 0 ? static_cast<size_t>(lead) : 0;
  for (; *text && at + 1 < sizeof m_errorText; ++text) m_errorText[at++] = *text;
  m_errorText[at] = '\0';
}

void CDPlayer::RefreshMode() {
  uint32_t mode = 0;
  if (m_deviceOpen && cd::Status(m_deviceId, cd::MCI_STATUS_MODE, 0, &mode) == 0) {
    // An open drive door counts as not ready. Other modes keep their MCI number, which the kCdMode
    // constants have to match for the comparisons elsewhere to work. A failed query leaves the
    // former mode.
    m_mode = mode == cd::MCI_MODE_OPEN ? kCdModeNotReady : static_cast<int32_t>(mode);
  }
}

uint32_t CDPlayer::Open() {
  if (m_deviceOpen) return m_deviceId;
  uint32_t id = 0;
  if (const uint32_t e = cd::Open("cdaudio", &id)) {
    SetError(e, nullptr);
    return 0;
  }
  m_deviceId = id;
  uint32_t type = 0;
  // Play passes its positions as track, minute, second and frame, so the device must use that
  // format.
  if (const uint32_t e = cd::SetTimeFormat(id, cd::MCI_FORMAT_TMSF)) {
    SetError(e, nullptr);
    cd::Close(id);
    return 0;
  }
  if (cd::GetDevCaps(id, cd::MCI_GETDEVCAPS_DEVICE_TYPE, &type) != 0 || type != cd::MCI_DEVTYPE_CD_AUDIO) {
    cd::Close(id);
    SetError(kNotDeviceOfKind, "Selected device is not valid CD-Audio device.");
    return 0;
  }
  if (const uint32_t e = cd::SetAudio(id, true)) {
    SetError(e, nullptr);
    cd::Close(id);
    return 0;
  }
  uint32_t eject = 0;
  if (cd::GetDevCaps(id, cd::MCI_GETDEVCAPS_CAN_EJECT, &eject) == 0) m_canEject = eject ? 1 : 0;
  // Set only after the setup steps have passed; the failure paths close the device themselves, and
  // the destructor's Close then does nothing.
  m_deviceOpen = 1;
  return id;
}

void CDPlayer::Close() {
  if (!m_deviceOpen) return;
  cd::Close(m_deviceId);
  m_deviceOpen = 0;
}

// Rebuilds the playable flags and the play list from the disc, returning the list's length. While
// a track is playing the existing list is kept and kCdModePlaying is returned instead, so the
// result is not always a count.
int CDPlayer::ScanTracks() {
  uint32_t present = 0;
  // The first answer may be stale; the second one counts.
  cd::Status(m_deviceId, cd::MCI_STATUS_MEDIA_PRESENT, 0, &present);
  present = 0;
  cd::Status(m_deviceId, cd::MCI_STATUS_MEDIA_PRESENT, 0, &present);
  if (!present) {
    m_mode = kCdModeNotReady;
    return 0;
  }
  if (m_mode == kCdModePlaying) return kCdModePlaying;
  uint32_t count = 0;
  if (const uint32_t e = cd::Status(m_deviceId, cd::MCI_STATUS_NUMBER_OF_TRACKS, 0, &count)) {
    SetError(e, nullptr);
    return 0;
  }
  if (count > kMaxCdTracks) count = kMaxCdTracks;
  m_trackCount = static_cast<int32_t>(count);
  m_playListLength = 0;
  // Clears the whole table, not just the new count, so that tracks of a longer earlier disc do not
  // linger.
  for (uint32_t t = 1; t <= kMaxCdTracks; ++t) m_playable[t] = 0;
  for (uint32_t t = 1; t <= count; ++t) {
    uint32_t type = 0, length = 0;
    if (cd::Status(m_deviceId, cd::MCI_CDA_STATUS_TYPE_TRACK, t, &type) != 0 || type != cd::MCI_CDA_TRACK_AUDIO) {
      continue;
    }
    if (cd::Status(m_deviceId, cd::MCI_STATUS_LENGTH, t, &length) != 0) continue;
    const uint32_t seconds = cd::MsfMinute(length) * 60 + cd::MsfSecond(length);
    // Frames are ignored and the limit is exclusive: a track of 3:20 counts as 200 seconds and is
    // listed, while one of 6 seconds and 70 frames counts as 6 and is left out.
    if (seconds > kMinPlayableSeconds) {
      m_playable[t] = 1;
      m_playList[m_playListLength++] = static_cast<int32_t>(t);
    }
  }
  m_mode = m_playListLength > 0 ? kCdModeStopped : kCdModeNotReady;
  return m_playListLength;
}

// The index is a position in the play list, not a track number; -1 or one out of range replays
// m_current. Zero is returned on success and also when playing is declined, for instance when
// disabled, so it means no MCI error rather than that music has started.
uint32_t CDPlayer::Play(int index) {
  if (m_mode == kCdModeNotReady) {
    if (!m_deviceOpen || ScanTracks() == 0) return 0;
    if (m_current < 0) m_current = 0;
  }
  if (!m_deviceOpen || !m_enabled) return 0;
  if (index >= 0 && index < m_playListLength) m_current = index;
  if (m_current < 0 || m_current >= m_playListLength) return 0;
  uint32_t ready = 0;
  if (const uint32_t e = cd::Status(m_deviceId, cd::MCI_STATUS_READY, 0, &ready)) {
    SetError(e, nullptr);
    return e;
  }
  if (!ready) {
    SetError(cd::MCIERR_DEVICE_NOT_READY, nullptr);
    return cd::MCIERR_DEVICE_NOT_READY;
  }
  const uint32_t track = static_cast<uint32_t>(m_playList[m_current]);
  const bool last = m_current == m_playListLength - 1;
  // The range runs from the start of this track to the start of the next, so track 4 is asked for
  // as 4:0:0:0 to 5:0:0:0.
  const uint32_t e = cd::Play(m_deviceId, cd::MakeTmsf(track, 0, 0, 0), cd::MakeTmsf(track + 1, 0, 0, 0), !last,
                              true, GetMainWindow());
  if (e == 0) {
    m_mode = kCdModePlaying;
  } else {
    SetError(e, e == cd::MCIERR_HARDWARE ? "Cannot play DATA tracks." : nullptr);
  }
  return e;
}

uint32_t CDPlayer::Stop() {
  if (m_mode != kCdModePlaying && m_mode != kCdModePaused) return 0;
  const uint32_t e = cd::Stop(m_deviceId);
  if (e == 0) {
    // With the mode already stopped, a success notification arriving later only refreshes it in
    // OnNotify and does not start another track.
    m_mode = kCdModeStopped;
  } else {
    SetError(e, nullptr);
  }
  return e;
}

// Returns 1 for a message from this player's open device, even if nothing had to be done, and 0
// otherwise.
int CDPlayer::OnNotify(uintptr_t flags, intptr_t deviceId) {
  if (!m_deviceOpen || deviceId != static_cast<intptr_t>(m_deviceId)) return 0;
  if (m_mode == kCdModeStopped) {
    if (flags == cd::MCI_NOTIFY_ABORTED || flags == cd::MCI_NOTIFY_SUCCESSFUL) RefreshMode();
  } else if (m_mode == kCdModePlaying) {
    if (flags == cd::MCI_NOTIFY_ABORTED) {
      RefreshMode();
    } else if (flags == cd::MCI_NOTIFY_FAILURE) {
      cd::Stop(m_deviceId);
      RefreshMode();
    } else if (flags == cd::MCI_NOTIFY_SUCCESSFUL) {
      // With either flag set the list advances and wraps, so in a list of 5 position 4 is followed
      // by 0. With neither set, Play(-1) repeats the same track.
      if ((m_playListFlags[0] || m_playListFlags[1]) && m_playListLength > 0) {
        m_current = m_current + 1 >= m_playListLength ? 0 : m_current + 1;
      }
      Play(-1);
    }
  }
  return 1;
}

int CreateCDPlayer() {
  DestroyCDPlayer();
  gCDPlayer = new CDPlayer;
  if (!gCDPlayer->Open()) return 0;
  if (gCDPlayer->ScanTracks() == 0) return 0;
  gCDPlayer->m_current = 0;
  return 1;
}

void DestroyCDPlayer() {
  if (!gCDPlayer) return;
  gCDPlayer->Stop();
  gCDPlayer->Close();
  delete gCDPlayer;
  gCDPlayer = nullptr;
}

// Works from the flags of the last ScanTracks and does not query the drive.
void CDPlayer::MakeOrderedPlayList() {
  m_playListLength = 0;
  for (int t = 1; t <= kMaxCdTracks; ++t)
    if (m_playable[t]) m_playList[m_playListLength++] = t;
  m_current = 0;
}

// Fills the list from its end, drawing among the tracks not yet taken. For playable tracks 2, 3
// and 5, draws of 2, 2 and 1 pick 3, then 5, then 2, giving the list 2, 5, 3.
void CDPlayer::MakeShuffledPlayList() {
  int count = 0;
  for (int t = 1; t <= kMaxCdTracks; ++t)
    if (m_playable[t]) ++count;
  bool taken[kMaxCdTracks + 1] = {};
  for (int left = count; left > 0; --left) {
    // With a non-negative random number r lies between 1 and left, and exactly left tracks remain,
    // so the search below ends at a valid track before the index can pass the table.
    int r = os::Rand() % left + 1;
    int track = 1;
    for (; track <= kMaxCdTracks; ++track) {
      if (!m_playable[track] || taken[track]) continue;
      if (--r == 0) break;
    }
    taken[track] = true;
    m_playList[left - 1] = track;
  }
  m_playListLength = count;
  m_current = 0;
}
