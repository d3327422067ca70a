// Streamed samples: every voice a stream read from the archive while it plays.

#include "app/sound/sound_sample.h"
#include "app/sound/sound_stream.h"

StreamedSample::StreamedSample() = default;

StreamedSample::~StreamedSample() {
  // Without CreateVoices there is no array to walk.
  if (!m_streams) return;
  for (int v = 0; v < m_voiceCount; ++v) DestroySoundStream(m_streams[v]);
  MemFree(m_streams);
  m_streams = nullptr;
}

// Keeps only the name; no wave data is read here. CreateVoices opens the streams from m_name, so
// Load must come first.
void StreamedSample::Load(const char* path) { SoundSample::Load(path); }

void StreamedSample::CreateVoices(int count) {
  if (count < 1) count = 1;
  m_streams = static_cast<SoundStream**>(MemAlloc(sizeof(SoundStream*) * static_cast<size_t>(count)));
  m_voiceCount = count;
  for (int v = 0; v < count; ++v) m_streams[v] = CreateSoundStream(m_name);
  // The voices are streams of the same file, so the first one supplies the data length and the
  // recorded rate for the sample.
  if (SoundStream* first = m_streams[0]) {
    m_dataLength = first->m_reader.m_dataSize;
    uint32_t rate = 0;
    if (first->m_buffer && !snd::Failed(first->m_buffer->GetFrequency(&rate))) m_recordedRate = rate;
  }
}

int StreamedSample::ChooseVoice() {
  // A single voice is not interrupted: while it is busy the request fails with -1.
  if (m_voiceCount == 1) return m_streams[0] && m_streams[0]->m_idle ? 0 : -1;
  int busiest = -1;
  for (int v = 0; v < m_voiceCount; ++v) {
    SoundStream* s = m_streams[v];
    if (!s) continue;
    if (s->m_idle) return v;
    // Remembers the stream with the most bytes written, the later one on a tie: 4000, 9000 and
    // 9000 choose voice 2.
    if (busiest < 0 || s->m_bytesWritten >= m_streams[busiest]->m_bytesWritten) busiest = v;
  }
  // With several voices and none idle, that stream is stopped and reused, unlike in StaticSample,
  // where the new sound is refused.
  if (busiest >= 0) m_streams[busiest]->Stop();
  return busiest;
}

int StreamedSample::Play(int32_t attenuation, float frequencyFactor, int32_t pan, int32_t, uint32_t flags) {
  const int v = ChooseVoice();
  if (v < 0) return -1;
  SoundStream* s = m_streams[v];
  if (flags & 1) s->m_loop = 1;
  // The settings are left in the stream's fields before Start, so it does not begin with those of
  // the previous play.
  s->m_frequency = static_cast<uint32_t>(frequencyFactor * static_cast<float>(m_recordedRate));
  s->m_volume = attenuation;
  s->m_pan = pan;
  s->Start();
  return v;
}

void StreamedSample::Stop(int voice) {
  if (SoundStream* s = VoiceStream(voice)) s->Stop();
}

void StreamedSample::StopAll() {
  for (int v = 0; v < m_voiceCount; ++v) Stop(v);
}

float StreamedSample::LengthOfVoice(int voice) {
  SoundStream* s = VoiceStream(voice);
  // Taken from the voice's own stream; a missing stream or format gives 0.
  return s && s->m_format ? BytesToSeconds(s->m_reader.m_dataSize, *s->m_format) : 0.0f;
}

int StreamedSample::IsPlaying(int voice) {
  SoundStream* s = VoiceStream(voice);
  return s && !s->m_idle ? 1 : 0;
}

float StreamedSample::TimeLeft(int voice) {
  SoundStream* s = VoiceStream(voice);
  // The byte test keeps the unsigned subtraction below from wrapping once the whole data size has
  // been written.
  if (!s || s->m_idle || !s->m_format || s->m_bytesWritten >= s->m_reader.m_dataSize) return 0.0f;
  // Counts from the bytes written to the stream, not from a play position as StaticSample does.
  return BytesToSeconds(s->m_reader.m_dataSize - s->m_bytesWritten, *s->m_format);
}

void StreamedSample::Seek(int voice, float seconds) {
  SoundStream* s = VoiceStream(voice);
  const float length = LengthOfVoice(voice);
  // Times outside the sound are ignored rather than clamped, and a length of 0 never reaches the
  // division.
  if (!s || seconds < 0.0f || seconds > length || length <= 0.0f) return;
  s->SeekTo(static_cast<uint32_t>(seconds / length * static_cast<float>(s->m_reader.m_dataSize)));
}
