#pragma once
// Streamed sound: each voice of a streamed sample is a one-second circular buffer refilled,
// once per frame, with the part just played, read straight from the wave file inside its
// archive (stored, not packed; expected to be 8-bit mono PCM). While any stream plays, the
// sound manager drops non-looping play requests.

#include <cstdint>
#include <cstdio>

#include "app/memory/memory.h"
#include "platform/sound/dsound.h"

class WaveReader {
 public:
  // The format of a stored wave entry of the archives, or null (absent, packed, no chunks).
  const snd::WaveFormat* Open(const char* path);
  void Rewind();
  // Reads min(length, remaining) bytes at the current offset; always 1.
  int Read(uint8_t* buffer, uint32_t length, uint32_t* bytesRead);
  // Accepted only between the data start and its end; the remaining count follows.
  void SetPosition(uint32_t fileOffset);

  uint32_t m_dataSize = 0;
  uint32_t m_remaining = 0;
  snd::WaveFormat m_format;
  uint32_t m_dataStart = 0;
  uint32_t m_current = 0;
  FILE* m_file = nullptr;  // the archive's file, never closed here
};

class SoundStream : public MemObject {
 public:
  int Open(const char* path);
  void Start();
  void Stop();
  int Fill(uint32_t offset, uint32_t length);
  void Destroy();
  // Moves the read position (refilling the buffer from the current one first).
  void SeekTo(uint32_t dataByte);

  int32_t m_loop = 0;
  int32_t m_ended = 0;
  int32_t m_idle = 1;
  uint32_t m_endTime = 0;
  WaveReader m_reader;
  uint32_t m_bufferSize = 0;
  uint32_t m_bytesWritten = 0;
  uint32_t m_refillPosition = 0;
  int32_t m_volume = 0;
  uint32_t m_frequency = 0;
  int32_t m_pan = 0;
  snd::Buffer* m_buffer = nullptr;
  const snd::WaveFormat* m_format = nullptr;
  bool m_onPlayList = false;

  // Rewinds the data, fills the whole buffer again and clears the counters.
  void Rewind();
};

// A new stream of a wave, or null when it cannot be opened.
SoundStream* CreateSoundStream(const char* path);
// Takes the stream off the play list, releases its buffer and frees it.
void DestroySoundStream(SoundStream* stream);

// The device the stream buffers are made on (handed over by the sound manager).
void SetStreamSoundObject(snd::Device* device);
snd::Device* GetStreamSoundObject();

// 1 while the play list is not empty.
int AnySoundStreamPlaying();
// The per-frame service of every playing stream (and of the sound layer's output).
void UpdateSoundStreams();
// Frees the play list's nodes (at process exit).
void FreeSoundStreamList();
