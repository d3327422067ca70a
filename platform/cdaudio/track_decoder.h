#pragma once
// One audio file decoded with FFmpeg into 44100 Hz signed 16-bit stereo.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct SwrContext;
struct AVPacket;
struct AVFrame;

namespace cd {

class TrackDecoder {
 public:
  TrackDecoder() = default;
  ~TrackDecoder();
  TrackDecoder(const TrackDecoder&) = delete;
  TrackDecoder& operator=(const TrackDecoder&) = delete;

  // False (with a diagnostic) when the file cannot be opened or holds no decodable audio.
  bool Open(const std::string& path);
  // Up to frames stereo frames; fewer at the end of the file.
  size_t Read(int16_t* stereo, size_t frames);

  // The playing time of a file in milliseconds; false when it is no audio file.
  static bool Probe(const std::string& path, uint32_t* lengthMs);

 private:
  void Close();
  bool DecodeMore();

  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  SwrContext* resampler_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  int stream_ = -1;
  bool draining_ = false;
  bool finished_ = false;
  std::vector<int16_t> pending_;
  size_t pendingPos_ = 0;
};

}  // namespace cd
