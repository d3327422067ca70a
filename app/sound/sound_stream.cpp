// Streams: one-second circular buffers refilled each frame from the wave in its archive.

#include "app/sound/sound_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/files/cln_archive.h"
#include "platform/os/clock.h"
#include "platform/os/debug.h"
#include "platform/sound/mixer.h"

namespace {

// UpdateSoundStreams sets frequency, pan and volume, and DirectSound refuses those calls on a
// buffer made without these flags.
constexpr uint32_t kStreamFlags = snd::DSBCAPS_CTRLFREQUENCY | snd::DSBCAPS_CTRLPAN | snd::DSBCAPS_CTRLVOLUME;
// When the data runs out, the buffer still holds sound written earlier; this wait lets it play on
// before the stream goes idle.
constexpr uint32_t kEndedToIdleMs = 900;
constexpr uint32_t kRiffHeaderSize = 12;
// The chunks of a streamed wave are looked for in its first bytes.
constexpr uint32_t kChunkScanLimit = 65536;

snd::Device* gStreamDevice = nullptr;

// A node owns only itself; the stream it points to is freed by DestroySoundStream.
struct PlayNode {
  PlayNode* prev;
  PlayNode* next;
  SoundStream* stream;
};
PlayNode* gHead = nullptr;
PlayNode* gTail = nullptr;
bool gExitHandlerSet = false;

// The m_onPlayList flag keeps a stream from being listed twice. The first insertion also registers
// the exit handler, once per process.
void PushFront(SoundStream* s) {
  if (s->m_onPlayList) return;
  if (!gExitHandlerSet) {
    gExitHandlerSet = true;
    std::atexit(FreeSoundStreamList);
  }
  auto* node = static_cast<PlayNode*>(MemAlloc(sizeof(PlayNode)));
  node->prev = nullptr;
  node->next = gHead;
  node->stream = s;
  if (gHead) gHead->prev = node;
  gHead = node;
  if (!gTail) gTail = node;
  s->m_onPlayList = true;
}

// Frees the node, so a caller walking the list must have read its next pointer beforehand.
void Unlink(PlayNode* node) {
  if (node->prev) node->prev->next = node->next;
  else gHead = node->next;
  if (node->next) node->next->prev = node->prev;
  else gTail = node->prev;
  node->stream->m_onPlayList = false;
  MemFree(node);
}

void TakeOff(SoundStream* s) {
  if (!s->m_onPlayList) return;
  for (PlayNode* n = gHead; n; n = n->next) {
    if (n->stream == s) {
      Unlink(n);
      return;
    }
  }
}

// Builds the value byte by byte, because the chunk scan reads at unaligned addresses. Bytes 44 AC
// 00 00 (hex) give 0xAC44, or 44100.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

void SetStreamSoundObject(snd::Device* device) { gStreamDevice = device; }
snd::Device* GetStreamSoundObject() { return gStreamDevice; }

// Packed entries are refused because Read takes bytes straight from the archive at file offsets.
// The returned pointer refers to this reader's own m_format and lives as long as the reader.
const snd::WaveFormat* WaveReader::Open(const char* path) {
  ClnFileEntry* entry = FindArchiveEntry(path);
  if (!entry || entry->packedSize != 0) return nullptr;
  // The archive that holds the entry, whichever of the three it is.
  m_file = ArchiveFile(entry->archive);
  if (!m_file || entry->unpackedSize < kRiffHeaderSize) return nullptr;
  const uint32_t start = entry->offset + kClnBlockHeaderSize + kRiffHeaderSize;
  const uint32_t end = entry->offset + kClnBlockHeaderSize + entry->unpackedSize;
  // The size test above guarantees end >= start, so this subtraction cannot wrap.
  const uint32_t scan = std::min(end - start, kChunkScanLimit);
  std::vector<uint8_t> bytes(scan);
  if (std::fseek(m_file, static_cast<long>(start), SEEK_SET) != 0 ||
      std::fread(bytes.data(), 1, scan, m_file) != scan) {
    return nullptr;
  }
  bool haveFormat = false, haveData = false;
  // Tries each byte offset instead of stepping from chunk to chunk, so the two chunks may come in
  // either order. The bound keeps the eight-byte chunk header inside the bytes read.
  for (uint32_t at = 0; at + 8 <= scan && !(haveFormat && haveData); ++at) {
    const uint8_t* p = bytes.data() + at;
    const uint32_t length = Le32(p + 4);
    if (std::memcmp(p, "fmt ", 4) == 0 && scan - (at + 8) >= 16) {
      const uint8_t* f = p + 8;
      m_format.formatTag = static_cast<uint16_t>(f[0] | (f[1] << 8));
      m_format.channels = static_cast<uint16_t>(f[2] | (f[3] << 8));
      m_format.samplesPerSec = Le32(f + 4);
      m_format.avgBytesPerSec = Le32(f + 8);
      m_format.blockAlign = static_cast<uint16_t>(f[12] | (f[13] << 8));
      m_format.bitsPerSample = static_cast<uint16_t>(f[14] | (f[15] << 8));
      m_format.extraSize = 0;
      // Only a diagnostic: the wave still opens, and FillPart picks its silence by the sample
      // size.
      if (m_format.bitsPerSample != 8 || m_format.channels != 1) DebugPrintf("%s is not 8-bit mono\n", path);
      haveFormat = true;
    } else if (std::memcmp(p, "data", 4) == 0) {
      m_dataStart = start + at + 8;
      // The data cannot run past the entry.
      m_dataSize = std::min(length, end - m_dataStart);
      haveData = true;
    }
  }
  if (!haveFormat || !haveData) return nullptr;
  Rewind();
  return &m_format;
}

void WaveReader::Rewind() {
  m_remaining = m_dataSize;
  m_current = m_dataStart;
}

// Seeks before reading because the archive's file position is shared with other users of the same
// FILE. The return value says nothing about success; the count in bytesRead does, and it is 0 at
// the end of the data.
int WaveReader::Read(uint8_t* buffer, uint32_t length, uint32_t* bytesRead) {
  const uint32_t n = std::min(length, m_remaining);
  uint32_t got = 0;
  if (n > 0 && m_file && std::fseek(m_file, static_cast<long>(m_current), SEEK_SET) == 0) {
    got = static_cast<uint32_t>(std::fread(buffer, 1, n, m_file));
  }
  m_current += got;
  m_remaining -= got;
  if (bytesRead) *bytesRead = got;
  return 1;
}

void WaveReader::SetPosition(uint32_t fileOffset) {
  // The end offset itself is accepted and leaves nothing remaining; an offset outside the range
  // changes nothing.
  if (fileOffset < m_dataStart || fileOffset > m_dataStart + m_dataSize) return;
  m_remaining = m_dataStart + m_dataSize - fileOffset;
  m_current = fileOffset;
}

SoundStream* CreateSoundStream(const char* path) {
  auto* stream = new SoundStream;
  if (!stream->Open(path)) {
    DestroySoundStream(stream);
    return nullptr;
  }
  return stream;
}

void DestroySoundStream(SoundStream* stream) {
  if (!stream) return;
  stream->Destroy();
  delete stream;
}

int SoundStream::Open(const char* path) {
  const snd::WaveFormat* format = m_reader.Open(path);
  if (!format || format->formatTag != snd::WAVE_FORMAT_PCM || !gStreamDevice || format->blockAlign == 0) return 0;
  m_reader.Rewind();
  // Rounds one second of sound down to whole sample frames: 11025 bytes a second with a block of 2
  // gives 11024.
  m_bufferSize = format->avgBytesPerSec - format->avgBytesPerSec % format->blockAlign;
  snd::BufferDesc desc;
  desc.flags = kStreamFlags;
  desc.bufferBytes = m_bufferSize;
  desc.format = format;
  if (snd::Failed(gStreamDevice->CreateSoundBuffer(&desc, &m_buffer, nullptr))) {
    m_buffer = nullptr;
    return 0;
  }
  // Must precede Fill, which returns 0 without a format. It points into this object's own
  // m_reader, so a stream must not be copied.
  m_format = format;
  m_buffer->SetCurrentPosition(0);
  m_refillPosition = 0;
  Fill(0, m_bufferSize);
  m_bytesWritten = m_bufferSize;
  return 1;
}

namespace {

// Reads into one part: the data, then (looping) the data again from its start, else silence.
// The number of bytes the first read brought.
uint32_t FillPart(SoundStream& s, uint8_t* part, uint32_t length) {
  uint32_t got = 0;
  s.m_reader.Read(part, length, &got);
  const uint32_t first = got;
  uint32_t done = got;
  // Repeats a wave shorter than the part: 3000 bytes of data fill a part of 8000 as 3000, 3000 and
  // 2000. The break on an empty read prevents an endless loop.
  while (done < length && s.m_loop && s.m_reader.m_dataSize > 0) {
    s.m_reader.Rewind();
    s.m_reader.Read(part + done, length - done, &got);
    if (got == 0) break;
    done += got;
  }
  // Eight-bit PCM is unsigned with its middle at 0x80, while wider samples are signed and rest at
  // 0.
  if (done < length) std::memset(part + done, s.m_format->bitsPerSample == 8 ? 0x80 : 0, length - done);
  return first;
}

}  // namespace

// Locks a stretch of the ring, which comes back as two parts when it wraps past the buffer's end.
// A lost buffer is restored and locked once more before giving up.
int SoundStream::Fill(uint32_t offset, uint32_t length) {
  if (!m_buffer || !m_format) return 0;
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  snd::Result r = m_buffer->Lock(offset, length, &p1, &n1, &p2, &n2, 0);
  if (r == snd::DSERR_BUFFERLOST) {
    m_buffer->Restore();
    r = m_buffer->Lock(offset, length, &p1, &n1, &p2, &n2, 0);
  }
  if (snd::Failed(r)) return 0;
  // Judged by the first part's first read alone, so a refill that still brings some data does not
  // end the stream; the next empty one does.
  const bool ranOut = FillPart(*this, static_cast<uint8_t*>(p1), n1) == 0;
  if (p2 && n2) FillPart(*this, static_cast<uint8_t*>(p2), n2);
  if (ranOut && !m_loop) {
    m_ended = 1;
    m_endTime = os::GetTimeMs();
  }
  return snd::Failed(m_buffer->Unlock(p1, n1, p2, n2)) ? 0 : 1;
}

void SoundStream::Rewind() {
  m_reader.Rewind();
  Fill(0, m_bufferSize);
  m_bytesWritten = 0;
  m_refillPosition = 0;
}

// Only lists the stream; the next UpdateSoundStreams call starts the buffer.
void SoundStream::Start() {
  m_idle = 0;
  m_ended = 0;
  PushFront(this);
}

void SoundStream::Stop() {
  if (m_buffer) {
    m_buffer->Stop();
    m_buffer->SetCurrentPosition(0);
  }
  m_ended = 1;
  // Refills from the start of the data, so a later Start plays from the beginning.
  Rewind();
  TakeOff(this);
  m_idle = 1;
}

void SoundStream::SeekTo(uint32_t dataByte) {
  Fill(0, m_bufferSize);
  // SetPosition takes a file offset, hence the added data start; a position past the data's end is
  // ignored.
  m_reader.SetPosition(m_reader.m_dataStart + dataByte);
}

void SoundStream::Destroy() {
  // Comes first so that UpdateSoundStreams cannot reach a stream whose buffer is gone.
  TakeOff(this);
  if (m_buffer) m_buffer->Release();
  m_buffer = nullptr;
}

int AnySoundStreamPlaying() { return gHead != nullptr; }

void UpdateSoundStreams() {
  snd::Service();
  PlayNode* next = nullptr;
  for (PlayNode* node = gHead; node; node = next) {
    // Saved now because Unlink below frees the node.
    next = node->next;
    SoundStream& s = *node->stream;
    if (!s.m_loop && !s.m_idle && s.m_ended) {
      if (os::GetTimeMs() - s.m_endTime > kEndedToIdleMs) s.m_idle = 1;
    } else if (!s.m_idle && !s.m_ended) {
      uint32_t play = 0;
      if (!snd::Failed(s.m_buffer->GetCurrentPosition(&play, nullptr))) {
        // The distance from the refill position round the ring to the play cursor. With a size of
        // 22050, refill 20000 and play 1000 give 3050; refill 1000 and play 5000 give 26050,
        // reduced to 4000. Equal positions reduce to 0 and skip the fill.
        uint32_t n = s.m_bufferSize - s.m_refillPosition + play;
        if (n >= s.m_bufferSize) n -= s.m_bufferSize;
        if (n > 0 && s.Fill(s.m_refillPosition, n)) {
          s.m_bytesWritten += n;
          // Moves on only after a successful fill, so a failed part is tried again next frame.
          s.m_refillPosition = play;
        }
      }
      s.m_buffer->SetVolume(s.m_volume);
      s.m_buffer->SetFrequency(s.m_frequency);
      s.m_buffer->SetPan(s.m_pan);
      // The buffer is a ring, so it loops whatever m_loop says. Repeating the call on a playing
      // buffer does not restart it.
      s.m_buffer->Play(0, 0, snd::DSBPLAY_LOOPING);
    } else if (s.m_idle && s.m_ended) {
      s.m_buffer->Stop();
      s.m_buffer->SetCurrentPosition(0);
      s.Rewind();
      Unlink(node);
    }
  }
}

void FreeSoundStreamList() {
  while (gHead) Unlink(gHead);
}
