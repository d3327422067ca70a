#pragma once
// Sound samples: one row of the sound table made playable, the wave data loaded once and a
// fixed number of voices that play independently. StaticSample voices are static buffers
// panned in two dimensions; Sample3D voices are also placed in the world for the listener;
// StreamedSample voices are streams refilled while they play. Voices are numbered 0 to
// count - 1; every play request answers the voice it started, or -1.

#include <cstdint>

#include "app/memory/memory.h"
#include "platform/sound/dsound.h"

class SoundStream;

constexpr const char* kDefaultSoundPath = "sound\\default.wav";
constexpr int kSampleNameSize = 256;

// Finds the "fmt " and "data" chunks of a wave image, one byte at a time from its start: at
// each position a 4-character tag and the 32-bit length after it. A later tag of a kind seen
// before the other one replaces the earlier one. 1 once both were seen, else 0. The data
// length is cut to what the image holds after the tag, and a "fmt " chunk needs its 16 bytes
// inside the image.
int ScanWaveChunks(const uint8_t* image, uint32_t size, const uint8_t** format,
                   const uint8_t** data, uint32_t* dataLength);
// The 18-byte format record at a chunk (the extra size is 0 for a 16-byte chunk).
snd::WaveFormat ReadWaveFormat(const uint8_t* chunk, uint32_t chunkBytesAvailable);
// Seconds of sound in bytes of a format: bytes / block align / rate (0 for a broken format).
float BytesToSeconds(uint32_t bytes, const snd::WaveFormat& format);

class SoundSample : public MemObject {
 public:
  SoundSample();
  virtual ~SoundSample();
  virtual void CreateVoices(int count);
  virtual void FreeWaveData();
  virtual void Load(const char* path);
  virtual int Play(int32_t attenuation, float frequencyFactor, int32_t pan, int32_t secondPan,
                   uint32_t flags);
  virtual void Stop(int voice);
  virtual void StopAll();
  virtual float Length();
  virtual float LengthOfVoice(int voice);
  virtual void SetFrequency(int voice, float frequencyFactor);
  virtual void SetVolume(int voice, int32_t attenuation);
  virtual void SetPan(int voice, int32_t pan);
  virtual int IsPlaying(int voice);
  virtual float TimeLeft(int voice);
  virtual void Seek(int voice, float seconds);
  virtual int ChooseVoice();
  virtual void SetRange(float range);
  virtual int Is3D();
  virtual void SetVoiceParams(int voice, int32_t attenuation, float frequencyFactor, int32_t pan,
                              int32_t secondPan);

  // 1 without a range; else (r² - d²) / r² when above 0.5, otherwise 0.
  float DistanceFactor(float distanceSq) const;
  int VoiceCount() const { return m_voiceCount; }
  bool ValidVoice(int voice) const { return voice >= 0 && voice < m_voiceCount; }

  uint32_t m_recordedRate = 0;
  float m_rangeSq = 0.0f;
  char m_name[kSampleNameSize] = {};
  snd::WaveFormat* m_format = nullptr;
  uint32_t m_dataLength = 0;
  const uint8_t* m_data = nullptr;
  uint32_t m_imageSize = 0;
  uint8_t* m_image = nullptr;
  int m_voiceCount = 0;
};

class StaticSample : public SoundSample {
 public:
  StaticSample();
  ~StaticSample() override;
  void CreateVoices(int count) override;
  void Load(const char* path) override;
  int Play(int32_t attenuation, float frequencyFactor, int32_t pan, int32_t secondPan,
           uint32_t flags) override;
  void Stop(int voice) override;
  void StopAll() override;
  float LengthOfVoice(int voice) override;
  void SetFrequency(int voice, float frequencyFactor) override;
  void SetVolume(int voice, int32_t attenuation) override;
  void SetPan(int voice, int32_t pan) override;
  int IsPlaying(int voice) override;
  float TimeLeft(int voice) override;
  void Seek(int voice, float seconds) override;
  int ChooseVoice() override;
  void SetVoiceParams(int voice, int32_t attenuation, float frequencyFactor, int32_t pan,
                      int32_t secondPan) override;

  virtual void AdjustFormat(snd::WaveFormat* format);
  virtual void FillBufferDesc(snd::BufferDesc* desc);
  virtual void CopyWaveData(void* first, uint32_t firstLength, void* second, uint32_t secondLength);
  virtual void CreateStaticVoices(int count);

  // The buffer of a voice (null for a voice without one or outside the range).
  snd::Buffer* VoiceBuffer(int voice) const { return ValidVoice(voice) ? m_buffers[voice] : nullptr; }

  snd::BufferDesc m_desc;
  snd::Buffer** m_buffers = nullptr;

 protected:
  snd::Buffer* CreateVoiceBuffer();
};

class Sample3D : public StaticSample {
 public:
  Sample3D();
  ~Sample3D() override;
  void CreateVoices(int count) override;
  void SetRange(float range) override;
  int Play(int32_t attenuation, float frequencyFactor, int32_t pan, int32_t secondPan,
           uint32_t flags) override;
  int Is3D() override;
  void FillBufferDesc(snd::BufferDesc* desc) override;
  virtual int Play3D(int32_t attenuation, float frequencyFactor, const snd::Vec3& position,
                     const snd::Vec3& velocity, const snd::Vec3& orientation, uint32_t flags);

  // Stored in the voice's record only; CommitVoicePosition hands the position to the buffer.
  void SetVoicePosition(int voice, float x, float y, float z);
  void SetVoiceVelocity(int voice, float x, float y, float z);
  void SetVoiceConeOrientation(int voice, float x, float y, float z);
  void CommitVoicePosition(int voice);
  const snd::Buffer3DParams* VoiceParams(int voice) const {
    return ValidVoice(voice) && m_params ? &m_params[voice] : nullptr;
  }

  snd::Buffer3DParams* m_params = nullptr;
  snd::Buffer3D** m_buffers3d = nullptr;
};

class StreamedSample : public SoundSample {
 public:
  StreamedSample();
  ~StreamedSample() override;
  void CreateVoices(int count) override;
  void Load(const char* path) override;
  int Play(int32_t attenuation, float frequencyFactor, int32_t pan, int32_t secondPan,
           uint32_t flags) override;
  void Stop(int voice) override;
  void StopAll() override;
  float LengthOfVoice(int voice) override;
  int IsPlaying(int voice) override;
  float TimeLeft(int voice) override;
  void Seek(int voice, float seconds) override;
  int ChooseVoice() override;

  SoundStream* VoiceStream(int voice) const { return ValidVoice(voice) ? m_streams[voice] : nullptr; }

  SoundStream** m_streams = nullptr;
};
