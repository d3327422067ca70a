/*
 * Turns an audio file into 16-bit stereo frames at the mixer's rate, using FFmpeg to demux, decode
 * and resample. Open builds that chain and must succeed before Read yields anything. Read copies
 * from pending_ and, when it runs dry, has DecodeMore refill it, which feeds packets to the codec
 * only when the codec asks for more. draining_ marks that the file has run out and finished_ that
 * nothing more will come. Probe works apart from this state, with a format context of its own.
 */
#include "platform/cdaudio/track_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

#include "platform/fs/fs.h"
#include "platform/os/debug.h"
#include "platform/sound/mixer.h"

namespace cd {

TrackDecoder::~TrackDecoder() { Close(); }

// Copes with a half-built chain, since each pointer is tested and the FFmpeg calls set it back to
// null. Open relies on this when it fails midway.
void TrackDecoder::Close() {
  if (frame_) av_frame_free(&frame_);
  if (packet_) av_packet_free(&packet_);
  if (resampler_) swr_free(&resampler_);
  if (codec_) avcodec_free_context(&codec_);
  if (format_) avformat_close_input(&format_);
  stream_ = -1;
  draining_ = finished_ = false;
  pending_.clear();
  pendingPos_ = 0;
}

bool TrackDecoder::Open(const std::string& path) {
  // Drops the previous file and its end flags, so one decoder can serve track after track, as
  // PlaySource uses it.
  Close();
  // Only a regular file: a FIFO in a track's place would hold the opening forever.
  if (!fs::IsRegularFile(path) || avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0) {
    DebugPrintf("cdaudio: cannot open %s\n", path.c_str());
    format_ = nullptr;
    return false;
  }
  const AVCodec* decoder = nullptr;
  if (avformat_find_stream_info(format_, nullptr) < 0 ||
      (stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0)) < 0 ||
      !decoder) {
    DebugPrintf("cdaudio: no audio in %s\n", path.c_str());
    Close();
    return false;
  }
  codec_ = avcodec_alloc_context3(decoder);
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  // The order matters: the codec gets the stream's parameters, is then opened, and only after that
  // are its layout, format and rate read to set up the resampler. The first failure skips the
  // rest.
  if (!codec_ || avcodec_parameters_to_context(codec_, format_->streams[stream_]->codecpar) < 0 ||
      avcodec_open2(codec_, decoder, nullptr) < 0 ||
      swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_S16, static_cast<int>(snd::kMixRate),
                          &codec_->ch_layout, codec_->sample_fmt, codec_->sample_rate, 0, nullptr) < 0 ||
      swr_init(resampler_) < 0) {
    DebugPrintf("cdaudio: cannot decode %s\n", path.c_str());
    Close();
    return false;
  }
  packet_ = av_packet_alloc();
  frame_ = av_frame_alloc();
  if (!packet_ || !frame_) {
    Close();
    return false;
  }
  return true;
}

// Appends the next decoded piece to pending_; false at the end.
bool TrackDecoder::DecodeMore() {
  if (!codec_ || finished_) return false;
  for (;;) {
    const int got = avcodec_receive_frame(codec_, frame_);
    if (got == 0) {
      // This is an upper bound, so pending_ grows by that much and is cut back to the n frames
      // really converted. Sizes are doubled because a frame is two samples.
      const int room = swr_get_out_samples(resampler_, frame_->nb_samples);
      if (room <= 0) continue;
      const size_t at = pending_.size();
      pending_.resize(at + static_cast<size_t>(room) * 2);
      uint8_t* out = reinterpret_cast<uint8_t*>(pending_.data() + at);
      const int n = swr_convert(resampler_, &out, room, const_cast<const uint8_t**>(frame_->extended_data),
                                frame_->nb_samples);
      pending_.resize(at + static_cast<size_t>(std::max(n, 0)) * 2);
      av_frame_unref(frame_);
      if (n > 0) return true;
      continue;
    }
    if (got == AVERROR_EOF) {
      // What the resampler still holds.
      const int room = swr_get_out_samples(resampler_, 0);
      if (room > 0) {
        const size_t at = pending_.size();
        pending_.resize(at + static_cast<size_t>(room) * 2);
        uint8_t* out = reinterpret_cast<uint8_t*>(pending_.data() + at);
        // A null input flushes the resampler; without it the last few samples of a track would be
        // lost.
        const int n = swr_convert(resampler_, &out, room, nullptr, 0);
        pending_.resize(at + static_cast<size_t>(std::max(n, 0)) * 2);
      }
      finished_ = true;
      return pending_.size() > pendingPos_;
    }
    // Any error other than a request for more input ends the track, so Read returns short instead
    // of retrying forever.
    if (got != AVERROR(EAGAIN)) {
      finished_ = true;
      return false;
    }
    // Once draining there are no packets left to feed, so a further request for input counts as
    // the end.
    if (draining_) {
      finished_ = true;
      return false;
    }
    // Feed the next packet of our stream (or start draining at the end of the file).
    for (;;) {
      // A read error is treated like the end of the file. The null packet puts the codec into
      // draining, where it hands out the frames it still holds and then reports the end.
      if (av_read_frame(format_, packet_) < 0) {
        draining_ = true;
        avcodec_send_packet(codec_, nullptr);
        break;
      }
      const bool ours = packet_->stream_index == stream_;
      if (ours) avcodec_send_packet(codec_, packet_);
      // Every packet read must be released, including those of other streams, such as cover art,
      // that are never sent to the codec.
      av_packet_unref(packet_);
      if (ours) break;
    }
  }
}

size_t TrackDecoder::Read(int16_t* stereo, size_t frames) {
  size_t given = 0;
  while (given < frames) {
    if (pendingPos_ >= pending_.size()) {
      pending_.clear();
      pendingPos_ = 0;
      if (!DecodeMore()) break;
      continue;
    }
    // pending_ counts single samples: 2048 left over are 1024 frames.
    const size_t n = std::min(frames - given, (pending_.size() - pendingPos_) / 2);
    std::memcpy(stereo + given * 2, pending_.data() + pendingPos_, n * 2 * sizeof(int16_t));
    pendingPos_ += n * 2;
    given += n;
  }
  return given;
}

bool TrackDecoder::Probe(const std::string& path, uint32_t* lengthMs) {
  AVFormatContext* format = nullptr;
  if (!fs::IsRegularFile(path) || avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return false;
  bool ok = false;
  if (avformat_find_stream_info(format, nullptr) >= 0) {
    const int s = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (s >= 0) {
      int64_t ms = -1;
      const AVStream* st = format->streams[s];
      // The stream's own duration is preferred and is in its time base: 441000 units of 1/44100 s
      // become 10000 ms. The container's duration, in microseconds, is the fallback. With neither,
      // Probe fails and lengthMs stays unwritten.
      if (st->duration != AV_NOPTS_VALUE && st->duration > 0) {
        ms = av_rescale_q(st->duration, st->time_base, AVRational{1, 1000});
      } else if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
        ms = format->duration / 1000;
      }
      if (ms >= 0) {
        *lengthMs = static_cast<uint32_t>(std::min<int64_t>(ms, 0xFFFFFFFF));
        ok = true;
      }
    }
  }
  avformat_close_input(&format);
  return ok;
}

}  // namespace cd
