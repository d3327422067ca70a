// sound\default.wav in xsound.cln: the sample every sound falls back to when its own file is
// missing. A short soft tone, 22050 Hz, 16-bit mono PCM.
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/datakit/byte_writer.h"
#include "tools/datakit/generator.h"

namespace {

using datakit::Put16;
using datakit::Put32;
using datakit::PutTag;


void MakeDefaultSound(datakit::KitOutput& out) {
  constexpr uint32_t kRate = 22050;
  constexpr uint32_t kSamples = kRate / 10;
  std::vector<uint8_t> wav;
  PutTag(wav, "RIFF");
  Put32(wav, 36 + kSamples * 2);
  PutTag(wav, "WAVE");
  PutTag(wav, "fmt ");
  Put32(wav, 16);
  Put16(wav, 1);  // PCM
  Put16(wav, 1);  // mono
  Put32(wav, kRate);
  Put32(wav, kRate * 2);
  Put16(wav, 2);
  Put16(wav, 16);
  PutTag(wav, "data");
  Put32(wav, kSamples * 2);
  for (uint32_t i = 0; i < kSamples; ++i) {
    double t = static_cast<double>(i) / kRate;
    double fade = 1.0 - static_cast<double>(i) / kSamples;
    auto v = static_cast<int16_t>(std::lround(6000.0 * fade * std::sin(2.0 * 3.141592653589793 * 440.0 * t)));
    Put16(wav, static_cast<uint16_t>(v));
  }
  out.Add("xsound.cln", "sound\\default.wav", wav);
}

}  // namespace

DATAKIT_GENERATOR(default_sound, MakeDefaultSound);
