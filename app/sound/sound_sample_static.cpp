// Static samples: the whole wave in static buffers, one per voice, the later ones duplicates
// of the first.

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "app/files/cln_archive.h"
#include "app/sound/sound_sample.h"
#include "app/sound/sound_stream.h"
#include "platform/os/debug.h"
#include "platform/os/fatal.h"

namespace {
// DirectSound accepts frequency, pan and volume changes only on buffers created with the matching
// control flags.
constexpr uint32_t kStaticFlags = snd::DSBCAPS_STATIC | snd::DSBCAPS_CTRLFREQUENCY | snd::DSBCAPS_CTRLPAN |
                                  snd::DSBCAPS_CTRLVOLUME;
}  // namespace


StaticSample::StaticSample() = default;

StaticSample::~StaticSample() {
  if (m_buffers) {
    // Each duplicate is a buffer object of its own and needs its own Release, even though it
    // shares wave memory with voice 0.
    for (int v = 0; v < m_voiceCount; ++v)
      if (m_buffers[v]) m_buffers[v]->Release();
    MemFree(m_buffers);
    m_buffers = nullptr;
  }
}

void StaticSample::Load(const char* path) {
  SoundSample::Load(path);
  int size = 0;
  void* image = ReadArchiveEntry(path, &size, nullptr);
  if (!image) {
    DebugPrintf("Could not load Sound file %s\n", path);
    // The fall-back itself being missing ends the program; without this test the call below would
    // recurse forever.
    if (strcasecmp(path, kDefaultSoundPath) == 0) {
      const char* why = ClnArchiveProblem();
      FatalExit(0, "The fall-back sound %s is missing from the archives%s%s.", kDefaultSoundPath,
                why ? ": " : "", why ? why : "");
    }
    // Loads the default sound in its place, which also makes m_name the default path.
    Load(kDefaultSoundPath);
    return;
  }
  // Drops the image of an earlier Load before the pointer is replaced; the sample owns the new one
  // until FreeWaveData.
  FreeWaveData();
  m_image = static_cast<uint8_t*>(image);
  m_imageSize = static_cast<uint32_t>(size);
  const uint8_t* format = nullptr;
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  // Without both chunks a fresh sample has no format, so CreateVoiceBuffer returns null and the
  // voices stay silent.
  if (ScanWaveChunks(m_image, m_imageSize, &format, &data, &length)) {
    // The record is allocated once and overwritten by a later Load.
    if (!m_format) m_format = static_cast<snd::WaveFormat*>(MemAlloc(sizeof(snd::WaveFormat)));
    *m_format = ReadWaveFormat(format, static_cast<uint32_t>(m_image + m_imageSize - format));
    // Whole sample frames only.
    if (m_format->blockAlign) length -= length % m_format->blockAlign;
    // Points into m_image and is valid only as long as the image is.
    m_data = data;
    m_dataLength = length;
  }
}

void StaticSample::AdjustFormat(snd::WaveFormat*) {}

// Sample3D overrides this to ask for 3D buffers, while the rest of the creation is shared.
void StaticSample::FillBufferDesc(snd::BufferDesc* desc) {
  desc->size = snd::kBufferDescSize;
  desc->flags = kStaticFlags;
}

void StaticSample::CopyWaveData(void* first, uint32_t firstLength, void* second, uint32_t secondLength) {
  if (!m_data) return;
  // Lock may hand out the range in two pieces; the second continues where the first ended, at
  // m_data + firstLength.
  std::memcpy(first, m_data, firstLength);
  if (second && secondLength) std::memcpy(second, m_data + firstLength, secondLength);
}

snd::Buffer* StaticSample::CreateVoiceBuffer() {
  snd::Device* device = GetStreamSoundObject();
  const uint8_t* format = nullptr;
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  // The scan only checks that the image is still there and complete, so new buffers cannot be made
  // after FreeWaveData. Size and format come from what Load stored, with the length already
  // trimmed to whole frames.
  if (!device || !m_format || !ScanWaveChunks(m_image, m_imageSize, &format, &data, &length)) return nullptr;
  m_desc = snd::BufferDesc{};
  FillBufferDesc(&m_desc);
  m_desc.bufferBytes = m_dataLength;
  m_desc.format = m_format;
  // m_desc.format is the same pointer, so a change made by an override still reaches the buffer
  // creation.
  AdjustFormat(m_format);
  snd::Buffer* buffer = nullptr;
  if (snd::Failed(device->CreateSoundBuffer(&m_desc, &buffer, nullptr))) return nullptr;
  // An empty wave gets its buffer without a lock, as there is nothing to copy.
  if (m_dataLength != 0) {
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (snd::Failed(buffer->Lock(0, m_dataLength, &p1, &n1, &p2, &n2, 0))) {
      // The buffer is not yet stored anywhere, so it has to be released here.
      buffer->Release();
      return nullptr;
    }
    CopyWaveData(p1, n1, p2, n2);
    buffer->Unlock(p1, n1, p2, n2);
  }
  return buffer;
}

void StaticSample::CreateVoices(int count) { CreateStaticVoices(count); }

void StaticSample::CreateStaticVoices(int count) {
  // At least one voice is made, so m_buffers[0] can be read below.
  if (count < 1) count = 1;
  m_buffers = static_cast<snd::Buffer**>(MemAlloc(sizeof(snd::Buffer*) * static_cast<size_t>(count)));
  m_voiceCount = count;
  snd::Device* device = GetStreamSoundObject();
  for (int v = 0; v < count; ++v) {
    m_buffers[v] = nullptr;
    // Later voices share the wave memory of voice 0. If duplicating fails, or voice 0 has no
    // buffer, the voice tries to get a full buffer of its own.
    if (v > 0 && m_buffers[0] && device &&
        !snd::Failed(device->DuplicateSoundBuffer(m_buffers[0], &m_buffers[v]))) {
      continue;
    }
    m_buffers[v] = CreateVoiceBuffer();
  }
  // This rate is the base that SetFrequency multiplies; it must be read before a factor has
  // changed voice 0.
  uint32_t rate = 0;
  if (m_buffers[0] && !snd::Failed(m_buffers[0]->GetFrequency(&rate))) m_recordedRate = rate;
}

// Takes the lowest voice that is not playing; a failed status query counts as free. With all
// voices busy the answer is -1, so a new sound does not cut off an old one.
int StaticSample::ChooseVoice() {
  for (int v = 0; v < m_voiceCount; ++v) {
    if (!m_buffers[v]) continue;
    uint32_t status = 0;
    if (snd::Failed(m_buffers[v]->GetStatus(&status)) || !(status & snd::DSBSTATUS_PLAYING)) return v;
  }
  return -1;
}

int StaticSample::Play(int32_t attenuation, float frequencyFactor, int32_t pan, int32_t secondPan,
                       uint32_t flags) {
  const int v = ChooseVoice();
  if (v < 0) return -1;
  // Set before the start, so that the voice does not begin with the values of its previous play.
  SetVoiceParams(v, attenuation, frequencyFactor, pan, secondPan);
  m_buffers[v]->Play(0, 0, (flags & 1) ? snd::DSBPLAY_LOOPING : 0);
  return v;
}

void StaticSample::SetVoiceParams(int voice, int32_t attenuation, float frequencyFactor, int32_t pan, int32_t) {
  SetVolume(voice, attenuation);
  SetFrequency(voice, frequencyFactor);
  SetPan(voice, pan);
}

void StaticSample::Stop(int voice) {
  if (snd::Buffer* b = VoiceBuffer(voice)) b->Stop();
}

void StaticSample::StopAll() {
  for (int v = 0; v < m_voiceCount; ++v) Stop(v);
}

float StaticSample::LengthOfVoice(int voice) {
  snd::Buffer* b = VoiceBuffer(voice);
  snd::WaveFormat format;
  // 18 is the size of the format record in bytes. The format is asked of the buffer, the byte
  // count is the one kept from Load.
  if (!b || snd::Failed(b->GetFormat(&format, 18, nullptr))) return 0.0f;
  return BytesToSeconds(m_dataLength, format);
}

void StaticSample::SetFrequency(int voice, float frequencyFactor) {
  if (snd::Buffer* b = VoiceBuffer(voice)) {
    // The factor is relative to the recorded rate, not to the current one: 1.5 at 22050 Hz gives
    // 33075, however often it is set.
    b->SetFrequency(static_cast<uint32_t>(frequencyFactor * static_cast<float>(m_recordedRate)));
  }
}

void StaticSample::SetVolume(int voice, int32_t attenuation) {
  if (snd::Buffer* b = VoiceBuffer(voice)) b->SetVolume(attenuation);
}

void StaticSample::SetPan(int voice, int32_t pan) {
  if (snd::Buffer* b = VoiceBuffer(voice)) b->SetPan(pan);
}

int StaticSample::IsPlaying(int voice) {
  snd::Buffer* b = VoiceBuffer(voice);
  uint32_t status = 0;
  if (!b || snd::Failed(b->GetStatus(&status))) return 0;
  return (status & snd::DSBSTATUS_PLAYING) ? 1 : 0;
}

float StaticSample::TimeLeft(int voice) {
  snd::Buffer* b = VoiceBuffer(voice);
  uint32_t play = 0;
  // A stopped voice answers 0, which AdvanceMessageQueue takes as finished.
  if (!b || !m_format || !IsPlaying(voice) || snd::Failed(b->GetCurrentPosition(&play, nullptr))) return 0.0f;
  // With 88200 bytes of 16-bit mono at 22050 Hz and the play position at 66150, 22050 bytes
  // remain, or 0.5 seconds. A changed playing frequency is not taken into account.
  return play < m_dataLength ? BytesToSeconds(m_dataLength - play, *m_format) : 0.0f;
}

void StaticSample::Seek(int voice, float seconds) {
  snd::Buffer* b = VoiceBuffer(voice);
  const float length = LengthOfVoice(voice);
  // The test for a positive length also protects the division below.
  if (!b || seconds < 0.0f || seconds > length || length <= 0.0f) return;
  // Turns the time into a share of the data: 0.5 of 2 seconds in 88200 bytes is byte 22050.
  b->SetCurrentPosition(static_cast<uint32_t>(seconds / length * static_cast<float>(m_dataLength)));
}
