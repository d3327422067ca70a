// The Smacker player over libavformat and libavcodec. The file is held in memory and read
// through a custom I/O context, so a file and a byte buffer (the fuzz target) take one path.

#include "platform/video/smacker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/log.h>
}

#include "platform/fs/fs.h"
#include "platform/os/clock.h"
#include "platform/sound/dsound.h"

namespace video {
namespace {

constexpr int kMaxSide = 4096;
constexpr int kIoBufferSize = 32768;

// A read position over bytes that something else owns. Each Container has its own, so two passes
// over the same bytes do not disturb each other.
struct MemoryReader {
  const std::vector<uint8_t>* bytes = nullptr;
  size_t pos = 0;
};

// Short reads are normal near the end: with 10 bytes left, a request for 32768 returns 10, and the
// next call returns AVERROR_EOF, which libavformat expects in place of 0.
int ReadPacket(void* opaque, uint8_t* buf, int size) {
  auto* r = static_cast<MemoryReader*>(opaque);
  const size_t left = r->bytes->size() - r->pos;
  if (left == 0) return AVERROR_EOF;
  const size_t n = std::min(left, size_t(size));
  std::memcpy(buf, r->bytes->data() + r->pos, n);
  r->pos += n;
  return int(n);
}

int64_t Seek(void* opaque, int64_t offset, int whence) {
  auto* r = static_cast<MemoryReader*>(opaque);
  const int64_t size = int64_t(r->bytes->size());
  // AVSEEK_SIZE asks for the total size and must not move the position.
  if (whence == AVSEEK_SIZE) return size;
  int64_t to = offset;
  // The mask keeps the two bits that hold the origin, so an added flag such as AVSEEK_FORCE does
  // not hide it.
  if ((whence & 3) == SEEK_CUR) to = int64_t(r->pos) + offset;
  if ((whence & 3) == SEEK_END) to = size + offset;
  // A target equal to the size is allowed and makes the next read report the end. Refusing the
  // rest keeps pos within the bytes, which the subtraction in ReadPacket relies on.
  if (to < 0 || to > size) return -1;
  r->pos = size_t(to);
  return to;
}

// One opened container with its I/O on the shared bytes.
struct Container {
  // The I/O context keeps this member's address, so the container must stay in place once Open has
  // run.
  MemoryReader reader;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;

  // The bytes are borrowed and must outlive the container. A failed Open may leave io or format
  // set; the destructor frees them.
  bool Open(const std::vector<uint8_t>* bytes) {
    reader.bytes = bytes;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer) return false;
    // On success the buffer belongs to the I/O context; on failure it is still ours and is freed
    // here.
    io = avio_alloc_context(buffer, kIoBufferSize, 0, &reader, ReadPacket, nullptr, Seek);
    if (!io) {
      av_free(buffer);
      return false;
    }
    format = avformat_alloc_context();
    if (!format) return false;
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    const AVInputFormat* smk = av_find_input_format("smk");
    if (avformat_open_input(&format, nullptr, smk, nullptr) < 0) {
      format = nullptr;  // freed by the failed open
      return false;
    }
    return avformat_find_stream_info(format, nullptr) >= 0;
  }
  // The format goes first because it still refers to io. The buffer is freed through io->buffer
  // since libavformat may have replaced the one allocated in Open.
  ~Container() {
    if (format) avformat_close_input(&format);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }
};

// Returns an opened context that the caller must free, or null with nothing left allocated.
AVCodecContext* OpenDecoder(const AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!c) return nullptr;
  if (avcodec_parameters_to_context(c, stream->codecpar) < 0 || avcodec_open2(c, codec, nullptr) < 0) {
    avcodec_free_context(&c);
    return nullptr;
  }
  return c;
}

// One audio slot. Volume and pan are kept here so that a setting made before the buffer exists is
// applied by StartAudio; buffer is a reference that ~Impl releases.
struct Track {
  int stream = -1;
  int rate = 0, channels = 0;
  std::vector<int16_t> samples;
  int32_t volume = kFullVolume, pan = 32768;
  snd::Buffer* buffer = nullptr;
};

// A decoded audio frame appended as 16-bit interleaved samples.
void AppendSamples(const AVFrame* f, int channels, std::vector<int16_t>& out) {
  const int n = f->nb_samples;
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < channels; ++c) {
      int16_t s = 0;
      switch (f->format) {
        case AV_SAMPLE_FMT_S16:
          s = reinterpret_cast<const int16_t*>(f->data[0])[i * channels + c];
          break;
        case AV_SAMPLE_FMT_S16P:
          s = reinterpret_cast<const int16_t*>(f->data[c])[i];
          break;
        case AV_SAMPLE_FMT_U8:
          // Unsigned 8-bit samples centre on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
          // 32512.
          s = int16_t((int(f->data[0][i * channels + c]) - 128) << 8);
          break;
        case AV_SAMPLE_FMT_U8P:
          s = int16_t((int(f->data[c][i]) - 128) << 8);
          break;
        // An unhandled format appends zeros, so the track keeps its length but is silent.
        default:
          break;
      }
      out.push_back(s);
    }
}

int32_t VolumeToHundredthsDb(int32_t volume) {
  if (volume <= 0) return snd::DSBVOLUME_MIN;
  if (volume >= kFullVolume) return snd::DSBVOLUME_MAX;
  // Half volume, 32768, gives 2000 · log10(0.5), rounded to -602. The early return above keeps
  // zero away from the logarithm.
  const double db = 2000.0 * std::log10(double(volume) / kFullVolume);
  return std::max<int32_t>(snd::DSBVOLUME_MIN, int32_t(std::lround(db)));
}

int32_t PanToHundredthsDb(int32_t pan) {
  // The centre 32768 maps to 0, 0 to -10000, 49152 to 5000 and 65535 to 9999.
  const int32_t p = std::clamp(pan, 0, 65535) - 32768;
  return std::clamp<int32_t>(int32_t(int64_t(p) * 10000 / 32768), snd::DSBPAN_LEFT, snd::DSBPAN_RIGHT);
}

}  // namespace

struct Smacker::Impl {
  // Declared before container, whose reader points at it: members are destroyed in reverse order,
  // so the bytes outlive the container.
  std::vector<uint8_t> bytes;
  Container container;
  AVCodecContext* decoder = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int videoStream = -1;
  int decoded = 0;  // frames decoded so far
  bool ended = false;
  Track tracks[7];
  snd::Device* sound = nullptr;
  bool audioStarted = false;

  // Buffers are stopped and released before the device that made them. The libav free calls accept
  // null, so a partly opened player can be destroyed too.
  ~Impl() {
    for (Track& t : tracks)
      if (t.buffer) {
        t.buffer->Stop();
        t.buffer->Release();
      }
    if (sound) sound->Release();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
  }

  // The next decoded video frame into `frame`; false at the end or on an error.
  bool NextVideoFrame() {
    while (!ended) {
      const int got = avcodec_receive_frame(decoder, frame);
      if (got == 0) return true;
      // EAGAIN means the decoder wants another packet; other errors, end of stream included,
      // finish the video for good.
      if (got != AVERROR(EAGAIN)) {
        ended = true;
        return false;
      }
      const int read = av_read_frame(container.format, packet);
      if (read < 0) {
        // The null packet starts draining, so a frame the decoder still holds is returned before
        // the end is reported.
        avcodec_send_packet(decoder, nullptr);
        if (avcodec_receive_frame(decoder, frame) == 0) return true;
        ended = true;
        return false;
      }
      // Packets of other streams fall through to the unref below; audio is decoded separately by
      // DecodeAudio.
      if (packet->stream_index == videoStream && avcodec_send_packet(decoder, packet) < 0) {
        av_packet_unref(packet);
        ended = true;
        return false;
      }
      av_packet_unref(packet);
    }
    return false;
  }

  // A second pass over the file: every audio track decoded whole.
  void DecodeAudio() {
    // A container of its own leaves the video pass's read position untouched. If it fails to open,
    // the tracks stay empty and the video plays without sound.
    Container pass;
    if (!pass.Open(&bytes)) return;
    AVCodecContext* decoders[7] = {};
    int trackOfStream[64];
    std::fill(std::begin(trackOfStream), std::end(trackOfStream), -1);
    int next = 0;
    for (unsigned s = 0; s < pass.format->nb_streams && s < 64 && next < 7; ++s) {
      const AVStream* st = pass.format->streams[s];
      if (st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
      Track& t = tracks[next];
      decoders[next] = OpenDecoder(st);
      if (!decoders[next]) {
        // An audio stream without a decoder still uses up its slot, so later tracks keep their
        // flags: if the first fails, the second is still slot 1, flag 0x4000.
        ++next;
        continue;
      }
      t.stream = int(s);
      t.rate = decoders[next]->sample_rate;
      t.channels = std::clamp(decoders[next]->ch_layout.nb_channels, 1, 2);
      trackOfStream[s] = next++;
    }
    AVPacket* p = av_packet_alloc();
    AVFrame* f = av_frame_alloc();
    while (p && f && av_read_frame(pass.format, p) >= 0) {
      const int k = p->stream_index >= 0 && p->stream_index < 64 ? trackOfStream[p->stream_index] : -1;
      if (k >= 0 && decoders[k] && avcodec_send_packet(decoders[k], p) >= 0)
        while (avcodec_receive_frame(decoders[k], f) == 0) AppendSamples(f, tracks[k].channels, tracks[k].samples);
      av_packet_unref(p);
    }
    av_frame_free(&f);
    av_packet_free(&p);
    for (AVCodecContext*& c : decoders) avcodec_free_context(&c);
  }
};

std::unique_ptr<Smacker> Smacker::OpenFile(const char* gamePath, std::string* error) {
  FILE* f = gamePath ? fs::Open(gamePath, "rb") : nullptr;
  if (!f) {
    if (error) *error = "cannot be opened";
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    // Tested before appending, so the vector never grows past the limit; a file of exactly that
    // size passes.
    if (bytes.size() + n > kMaxVideoBytes) {
      std::fclose(f);
      if (error) *error = "too large";
      return nullptr;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  std::fclose(f);
  return OpenMemory(std::move(bytes), error);
}

std::unique_ptr<Smacker> Smacker::OpenMemory(std::vector<uint8_t> bytes, std::string* error) {
  auto fail = [error](const char* why) {
    if (error) *error = why;
    return nullptr;
  };
  av_log_set_level(AV_LOG_QUIET);
  std::unique_ptr<Smacker> s(new Smacker());
  s->impl_ = std::make_unique<Impl>();
  Impl& m = *s->impl_;
  // Moved into place before the container opens, because the reader keeps the address of m.bytes.
  m.bytes = std::move(bytes);
  if (m.bytes.size() < 4 || std::memcmp(m.bytes.data(), "SMK", 3) != 0) return fail("not a Smacker file");
  if (!m.container.Open(&m.bytes)) return fail("not a Smacker file the decoder takes");
  for (unsigned i = 0; i < m.container.format->nb_streams; ++i)
    if (m.container.format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
      m.videoStream = int(i);
      break;
    }
  if (m.videoStream < 0) return fail("no video");
  const AVStream* st = m.container.format->streams[m.videoStream];
  s->width_ = st->codecpar->width;
  s->height_ = st->codecpar->height;
  // The demuxer gives the frame count as the duration in frame times.
  const int64_t frames = st->nb_frames > 0 ? st->nb_frames : st->duration;
  // The cap of 1048576 makes the count fit an int whatever the file claims.
  s->frames_ = int(std::clamp<int64_t>(frames, 0, 1 << 20));
  if (s->width_ <= 0 || s->height_ <= 0 || s->width_ > kMaxSide || s->height_ > kMaxSide) return fail("bad frame size");
  if (s->frames_ <= 0) return fail("no frames");
  // A time base of 1/15 gives 66 ms, truncated. Without a usable time base the default of 100 ms
  // stays.
  if (st->time_base.num > 0 && st->time_base.den > 0)
    s->msPerFrame_ = int(std::clamp<int64_t>(int64_t(1000) * st->time_base.num / st->time_base.den, 1, 10000));
  m.decoder = OpenDecoder(st);
  m.frame = av_frame_alloc();
  m.packet = av_packet_alloc();
  if (!m.decoder || !m.frame || !m.packet) return fail("no decoder");
  m.DecodeAudio();
  return s;
}

// Defaulted here, where Impl is complete, as unique_ptr needs for deleting it.
Smacker::~Smacker() = default;

int Smacker::Wait() {
  if (!anyShown_) return 0;
  // Shown at 1000 with 66 ms per frame, the answer is 1 until the clock reads 1066.
  return os::GetTimeMs() - shownAt_ >= uint32_t(msPerFrame_) ? 0 : 1;
}

// The buffer is borrowed and must stay valid for later DoFrame calls; null decodes without
// copying. A negative pitch or height becomes 0, which clips everything away.
void Smacker::ToBuffer(int left, int top, int pitch, int height, uint8_t* buffer) {
  left_ = left;
  top_ = top;
  pitch_ = std::max(0, pitch);
  bufferHeight_ = std::max(0, height);
  buffer_ = buffer;
}

bool Smacker::Decode(int frame) {
  Impl& m = *impl_;
  // Decodes forward until the wanted frame is reached, including frames passed over with
  // NextFrame, since later Smacker frames build on earlier ones. With 3 decoded, asking for frame
  // 5 decodes 3, 4 and 5; asking again for 5 does no work.
  while (m.decoded <= frame) {
    if (!m.NextVideoFrame()) return false;
    ++m.decoded;
  }
  return true;
}

bool Smacker::DoFrame() {
  Impl& m = *impl_;
  if (current_ >= frames_ || !Decode(current_)) return false;
  const AVFrame* f = m.frame;
  // In PAL8, data[0] holds the colour indices and data[1] the 256 palette entries.
  if (f->format != AV_PIX_FMT_PAL8 || !f->data[0] || !f->data[1]) return false;
  uint8_t pal[768];
  const auto* argb = reinterpret_cast<const uint32_t*>(f->data[1]);
  for (int i = 0; i < 256; ++i) {
    // Entries are native-endian ARGB words and the alpha is dropped: 0xFF102030 becomes 0x10,
    // 0x20, 0x30.
    pal[i * 3] = uint8_t(argb[i] >> 16);
    pal[i * 3 + 1] = uint8_t(argb[i] >> 8);
    pal[i * 3 + 2] = uint8_t(argb[i]);
  }
  // Compared before the copy below overwrites the previous palette.
  newPalette_ = !anyShown_ || std::memcmp(pal, palette_, sizeof pal) != 0;
  std::memcpy(palette_, pal, sizeof pal);
  if (buffer_) {
    const int w = std::min(width_, f->width), h = std::min(height_, f->height);
    // x0 and x1 are frame columns. With width and pitch 320, left -10 copies columns 10 to 319 to
    // the start of the row, and left 100 copies columns 0 to 219.
    const int x0 = std::max(0, -left_), x1 = std::min(w, pitch_ - left_);
    for (int y = 0; y < h && x1 > x0; ++y) {
      const int dy = top_ + y;
      if (dy < 0 || dy >= bufferHeight_) continue;
      std::memcpy(buffer_ + size_t(dy) * pitch_ + left_ + x0, f->data[0] + size_t(y) * f->linesize[0] + x0,
                  size_t(x1 - x0));
    }
  }
  if (!anyShown_) StartAudio();
  anyShown_ = true;
  // Read after StartAudio, so time spent building the sound buffers is not taken from the first
  // frame.
  shownAt_ = os::GetTimeMs();
  return true;
}

void Smacker::NextFrame() {
  // Stops at frames_, where DoFrame returns false.
  if (current_ < frames_) ++current_;
}

void Smacker::VolumePan(uint32_t trackFlags, int32_t volume, int32_t pan) {
  for (int k = 0; k < 7; ++k) {
    if (!(trackFlags & kTrackFlags[k])) continue;
    Track& t = impl_->tracks[k];
    t.volume = volume;
    t.pan = pan;
    if (t.buffer) {
      t.buffer->SetVolume(VolumeToHundredthsDb(volume));
      t.buffer->SetPan(PanToHundredthsDb(pan));
    }
  }
}

// The player holds its own reference on the device, dropped on replacement or in ~Impl.
void Smacker::UseSoundDevice(snd::Device* device) {
  if (impl_->sound) impl_->sound->Release();
  impl_->sound = device;
  if (device) device->AddRef();
}

void Smacker::StartAudio() {
  Impl& m = *impl_;
  if (!m.sound || m.audioStarted) return;
  m.audioStarted = true;
  for (Track& t : m.tracks) {
    if (t.samples.empty() || t.rate <= 0) continue;
    snd::WaveFormat wf;
    wf.formatTag = snd::WAVE_FORMAT_PCM;
    wf.channels = uint16_t(t.channels);
    wf.samplesPerSec = uint32_t(t.rate);
    wf.bitsPerSample = 16;
    wf.blockAlign = uint16_t(2 * t.channels);
    wf.avgBytesPerSec = wf.samplesPerSec * wf.blockAlign;
    snd::BufferDesc desc;
    desc.flags = snd::DSBCAPS_CTRLVOLUME | snd::DSBCAPS_CTRLPAN | snd::DSBCAPS_STATIC;
    desc.bufferBytes = uint32_t(t.samples.size() * 2);
    desc.format = &wf;
    if (snd::Failed(m.sound->CreateSoundBuffer(&desc, &t.buffer, nullptr)) || !t.buffer) {
      // A track that gets no buffer stays silent while the loop goes on to the others.
      t.buffer = nullptr;
      continue;
    }
    void *p1 = nullptr, *p2 = nullptr;
    uint32_t b1 = 0, b2 = 0;
    // Lock can return the range in two parts; the second copy continues b1 bytes into the samples,
    // and the minimums keep both copies within the parts and the source.
    if (!snd::Failed(t.buffer->Lock(0, desc.bufferBytes, &p1, &b1, &p2, &b2, snd::DSBLOCK_ENTIREBUFFER))) {
      const auto* src = reinterpret_cast<const uint8_t*>(t.samples.data());
      if (p1) std::memcpy(p1, src, std::min(b1, desc.bufferBytes));
      if (p2 && b1 < desc.bufferBytes) std::memcpy(p2, src + b1, std::min(b2, desc.bufferBytes - b1));
      t.buffer->Unlock(p1, b1, p2, b2);
    }
    // Set before Play, so the track starts at the chosen volume and pan.
    t.buffer->SetVolume(VolumeToHundredthsDb(t.volume));
    t.buffer->SetPan(PanToHundredthsDb(t.pan));
    t.buffer->Play(0, 0, 0);
  }
}

const std::vector<int16_t>& Smacker::TrackSamples(int track) const {
  // A reference must be returned, so an out-of-range track gets this shared empty vector.
  static const std::vector<int16_t> none;
  return track >= 0 && track < 7 ? impl_->tracks[track].samples : none;
}
int Smacker::TrackRate(int track) const { return track >= 0 && track < 7 ? impl_->tracks[track].rate : 0; }
int Smacker::TrackChannels(int track) const {
  return track >= 0 && track < 7 ? impl_->tracks[track].channels : 0;
}

}  // namespace video
