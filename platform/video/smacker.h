#pragma once
// The Smacker player: a Smacker file read whole into memory, opened with libavformat and
// decoded with libavcodec's Smacker decoder into 8-bit memory at a pitch (the caller's locked
// surface), frame by frame. It gives the frame size and count, the current frame, the palette
// of the frame just decoded with its new-palette flag, the frame timing on the program clock
// (Wait answers 0 when the next frame is due), and plays the audio tracks on the mixer with a
// volume and pan per track.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace snd {
class Device;
}

namespace video {

// The seven audio tracks' flags.
constexpr uint32_t kTrackFlags[7] = {0x2000, 0x4000, 0x8000, 0x10000, 0x20000, 0x40000, 0x80000};
// Track volume: 65536 is full gain. Pan: 0 left, 32768 the centre, 65535 right.
constexpr int32_t kFullVolume = 65536;
// Files larger than this are refused.
constexpr size_t kMaxVideoBytes = size_t(256) << 20;

class Smacker {
 public:
  // Null when the file cannot be read, is not a Smacker video the decoder takes, or has no
  // frames, or a frame size of 0 or above 4096; `error` then says why.
  static std::unique_ptr<Smacker> OpenFile(const char* gamePath, std::string* error);
  static std::unique_ptr<Smacker> OpenMemory(std::vector<uint8_t> bytes, std::string* error);
  ~Smacker();
  Smacker(const Smacker&) = delete;
  Smacker& operator=(const Smacker&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Frames() const { return frames_; }
  // The frame the next DoFrame decodes (0 first); NextFrame advances it.
  int CurrentFrame() const { return current_; }
  int MsPerFrame() const { return msPerFrame_; }
  // Set by DoFrame when the frame's palette differs from the one before (always for the first).
  bool NewPalette() const { return newPalette_; }
  // 256 red, green, blue triples of the frame last decoded.
  const uint8_t* Palette() const { return palette_; }

  // 0 when the next frame is due on the program clock, else 1. The first frame is due at once;
  // each later one a frame time after the one before was shown.
  int Wait();
  // Where DoFrame writes: at (left, top) of a buffer of the pitch and height (its rows are
  // `pitch` bytes wide, the frame is clipped to them and to the height).
  void ToBuffer(int left, int top, int pitch, int height, uint8_t* buffer);
  // Decodes the current frame into the buffer (a frame that fails to decode leaves the
  // buffer as it was); false on a decoding failure. The first frame starts the audio.
  bool DoFrame();
  void NextFrame();
  // Volume (65536 full gain) and pan (32768 the centre) of the tracks of the flags.
  void VolumePan(uint32_t trackFlags, int32_t volume, int32_t pan);
  // The mixer that plays the audio tracks (null: silent). Set before the first frame.
  void UseSoundDevice(snd::Device* device);
  // The decoded samples of a track (16-bit, interleaved), its rate and channels.
  const std::vector<int16_t>& TrackSamples(int track) const;
  int TrackRate(int track) const;
  int TrackChannels(int track) const;

  struct Impl;

 private:
  Smacker() = default;
  bool Decode(int frame);
  void StartAudio();

  std::unique_ptr<Impl> impl_;
  int width_ = 0, height_ = 0, frames_ = 0, current_ = 0, msPerFrame_ = 100;
  bool newPalette_ = false;
  uint8_t palette_[768] = {};
  uint32_t shownAt_ = 0;
  bool anyShown_ = false;
  int left_ = 0, top_ = 0, pitch_ = 0, bufferHeight_ = 0;
  uint8_t* buffer_ = nullptr;
};

}  // namespace video
