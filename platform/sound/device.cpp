// The sound device object: its start, cooperative level, capabilities, buffer creation and
// duplicates, the 3D provider's extension, and the configuration tests set.

#include <cstdlib>
#include <cstring>

#include "platform/sound/dsound.h"
#include "platform/sound/mixer.h"
#include "platform/sound/mixer_core.h"

namespace snd {
namespace {

// Built on first use, which is when the environment is read; changing the variables afterwards has
// no effect on it.
DeviceConfig& Config() {
  static DeviceConfig config = DefaultDeviceConfig();
  return config;
}

// The block align must agree with the other fields, since cursors and frame counts are computed
// from it: 2 channels of 16 bits need 2 · 16 / 8 = 4. Checking channels and bits first also rules
// out a zero block align, by which other code divides.
bool ValidPcm(const WaveFormat& f) {
  return f.formatTag == WAVE_FORMAT_PCM && (f.channels == 1 || f.channels == 2) &&
         (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
         f.blockAlign == f.channels * f.bitsPerSample / 8 && f.samplesPerSec >= DSBFREQUENCY_MIN &&
         f.samplesPerSec <= DSBFREQUENCY_MAX;
}

}  // namespace

const Guid kEaxListenerProperties = {0x4A4E6FC1, 0xC341, 0x11D1, {0xB7, 0x3A, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const Guid kEaxBufferProperties = {0x4A4E6FC0, 0xC341, 0x11D1, {0xB7, 0x3A, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const Guid kVoiceManagerProperties = {0x62A69BAE, 0xDF9D, 0x11D1, {0x99, 0xA6, 0x00, 0xC0, 0x4F, 0xC9, 0x9D, 0x46}};

bool operator==(const Guid& a, const Guid& b) {
  return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
         std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

// Describes a plain stereo device by default. The environment can add 3D buffers with property
// sets, or choose the null output.
DeviceConfig DefaultDeviceConfig() {
  DeviceConfig c;
  c.caps.flags = DSCAPS_PRIMARYMONO | DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY8BIT |
                 DSCAPS_PRIMARY16BIT | DSCAPS_CONTINUOUSRATE | DSCAPS_SECONDARYMONO |
                 DSCAPS_SECONDARYSTEREO | DSCAPS_SECONDARY8BIT | DSCAPS_SECONDARY16BIT;
  c.caps.minSecondarySampleRate = DSBFREQUENCY_MIN;
  c.caps.maxSecondarySampleRate = DSBFREQUENCY_MAX;
  c.caps.primaryBuffers = 1;
  const char* env3d = std::getenv("SARNHOLD_SOUND3D");
  // Only the exact text "1" turns 3D on; an unset variable or any other value leaves the 3D fields
  // at their defaults.
  if (env3d && std::strcmp(env3d, "1") == 0) {
    c.caps.maxHwMixingAllBuffers = c.caps.maxHwMixingStaticBuffers = 64;
    c.caps.maxHw3DAllBuffers = c.caps.maxHw3DStaticBuffers = 64;
    c.caps.freeHw3DAllBuffers = c.caps.freeHw3DStaticBuffers = 64;
    c.propertySets = true;
    c.eaxListenerSupport = c.eaxBufferSupport = c.voiceManagerSupport =
        KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET;
  }
  const char* out = std::getenv("SARNHOLD_SOUND_OUTPUT");
  if (out && std::strcmp(out, "null") == 0) c.output = OutputKind::kNull;
  return c;
}

// Overwrites the one shared object, so a reference obtained earlier from GetDeviceConfig shows the
// new values. Existing devices see them too, as they read the configuration on each call.
void SetDeviceConfig(const DeviceConfig& config) { Config() = config; }
const DeviceConfig& GetDeviceConfig() { return Config(); }

// Each device takes the output once and gives it back in its destructor. As buffers hold
// references to their device, the output stays acquired while any buffer is left.
Device::Device(bool provider) : provider_(provider) { AcquireOutput(); }
Device::~Device() { ReleaseOutput(); }

uint32_t Device::AddRef() { return ++refs_; }
uint32_t Device::Release() {
  const uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

// The device comes back already initialized, so a later Initialize on it returns DSERR_ALLOCATED.
// One from CreateProviderDevice must be initialized by the caller before it can make buffers.
Result DirectSoundCreate(const void*, Device** out, void* outer) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (outer) return DSERR_NOINTERFACE;
  if (Config().failCreate) return DSERR_NODRIVER;
  *out = new Device(false);
  (*out)->initialized_ = true;
  return DS_OK;
}

Result CreateProviderDevice(Device** out) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (!Config().provider) return CLASS_E_NOTREGISTERED;
  *out = new Device(true);
  return DS_OK;
}

Result Device::Initialize(const void*) {
  if (initialized_) return DSERR_ALLOCATED;
  // A failure leaves the device uninitialized, so the call may be repeated.
  if (provider_ && Config().providerInitFails) return DSERR_NODRIVER;
  initialized_ = true;
  return DS_OK;
}

Result Device::SetCooperativeLevel(void*, uint32_t level) {
  if (!initialized_) return DSERR_INVALIDCALL;
  if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
  if (Config().refuseCooperativeLevel) return DSERR_ALLOCATED;
  // Must happen before the first CreateSoundBuffer, which takes level 0 to mean that none was set.
  cooperativeLevel_ = level;
  return DS_OK;
}

Result Device::GetCaps(DeviceCaps* caps) {
  if (!caps || caps->size != sizeof(DeviceCaps)) return DSERR_INVALIDPARAM;
  if (!initialized_) return DSERR_INVALIDCALL;
  *caps = Config().caps;
  // The copy above overwrote the caller's size with the configured one, so it is set again.
  caps->size = sizeof(DeviceCaps);
  return DS_OK;
}

Result Device::GetProviderCaps(ProviderCaps* caps) {
  // Tested before the argument: an ordinary device answers DSERR_NOINTERFACE whatever is passed.
  if (!provider_) return DSERR_NOINTERFACE;
  if (!caps || caps->size != sizeof(ProviderCaps)) return DSERR_INVALIDPARAM;
  caps->version = Config().providerVersion;
  return DS_OK;
}

Result Device::RegisterProviderVersion(uint32_t version) {
  if (!provider_) return DSERR_NOINTERFACE;
  providerVersion_ = version;
  return DS_OK;
}

Result Device::SetResourceManagerMode(uint32_t mode) {
  if (!provider_) return DSERR_NOINTERFACE;
  resourceMode_ = mode;
  return DS_OK;
}

Result Device::CreateSoundBuffer(const BufferDesc* desc, Buffer** out, void* outer) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (!desc || desc->size != kBufferDescSize || outer) return DSERR_INVALIDPARAM;
  if (!initialized_) return DSERR_INVALIDCALL;
  if (cooperativeLevel_ == 0) return DSERR_PRIOLEVELNEEDED;
  // Private to this call until AddBuffer, so it is filled in without the lock, and each refusal
  // before that point has to delete it.
  auto* state = new BufferState;
  state->flags = desc->flags;
  if (desc->flags & DSBCAPS_PRIMARYBUFFER) {
    // A primary buffer takes neither a size nor a format from the caller; it gets the mixer's
    // format below.
    if (desc->bufferBytes != 0 || desc->format) {
      delete state;
      return DSERR_INVALIDPARAM;
    }
    if ((desc->flags & DSBCAPS_CTRL3D) && Config().failPrimary3D) {
      delete state;
      return DSERR_CONTROLUNAVAIL;
    }
    state->primary = true;
    // Two channels of 16 bits make 4 bytes a frame, hence kMixRate · 4 bytes a second. No sample
    // data is attached, which is why Lock and the position calls refuse a primary buffer.
    state->format = WaveFormat{WAVE_FORMAT_PCM, 2, kMixRate, kMixRate * 4, 4, 16, 0};
  } else {
    if (!desc->format || !ValidPcm(*desc->format) || desc->bufferBytes < 4 ||
        desc->bufferBytes > 0x0FFFFFFF) {
      delete state;
      // Tells a format that is present but unsupported from a missing format or a bad size.
      return desc->format && !ValidPcm(*desc->format) ? DSERR_BADFORMAT : DSERR_INVALIDPARAM;
    }
    // A 3D source must be mono.
    if ((desc->flags & DSBCAPS_CTRL3D) && desc->format->channels != 1) {
      delete state;
      return DSERR_INVALIDPARAM;
    }
    state->format = *desc->format;
    state->format.extraSize = 0;
    const uint32_t block = state->format.blockAlign;
    state->frames = desc->bufferBytes / block;
    if (state->frames == 0) state->frames = 1;
    // Drops a trailing part of a frame: 1003 bytes with 4-byte frames give 250 frames and 1000
    // bytes, so wrapping at the end always lands on a frame boundary.
    state->bytes = state->frames * block;
    state->data = std::make_shared<SampleData>();
    // Fills with silence: 8-bit PCM is unsigned with its middle at 0x80, while 16-bit PCM is
    // signed around 0.
    state->data->bytes.assign(state->bytes, state->format.bitsPerSample == 8 ? 0x80 : 0);
  }
  {
    // Comes last, when the record is complete, because from here on the mixer may read it.
    std::lock_guard<std::mutex> guard(core::Lock());
    core::AddBuffer(state);
  }
  *out = new Buffer(this, state);
  return DS_OK;
}

// Makes a second player for the same samples. The position and play state are not copied, so the
// duplicate starts stopped at the beginning even if the original is playing.
Result Device::DuplicateSoundBuffer(Buffer* original, Buffer** out) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (!original || original->state_->primary) return DSERR_INVALIDPARAM;
  if (Config().failDuplicate) return DSERR_OUTOFMEMORY;
  auto* state = new BufferState;
  {
    // Held while copying, since another thread may be changing the original's volume, pan or
    // frequency.
    core::MixerGuard guard;
    const BufferState& from = *original->state_;
    state->flags = from.flags;
    state->format = from.format;
    // Shares the bytes instead of copying them: what Unlock writes through one buffer is heard in
    // the other, and the samples live until the last buffer using them is gone.
    state->data = from.data;
    state->bytes = from.bytes;
    state->frames = from.frames;
    state->volume = from.volume;
    state->pan = from.pan;
    state->frequency = from.frequency;
    core::AddBuffer(state);
  }
  *out = new Buffer(this, state);
  return DS_OK;
}

}  // namespace snd
