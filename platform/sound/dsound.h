#pragma once
// The game's sound device: our own software mixer, shaped like the DirectSound interfaces the
// game was written against. Secondary buffers hold PCM data (8 or 16 bits, mono or stereo, any
// rate) that the game writes through lock regions; a playing buffer advances its play cursor
// as the mixer consumes it, once (static) or round and round (looping), at its own frequency,
// volume (hundredths of a decibel) and pan. Duplicates share the data of their original.
// Buffers with 3D control are placed against one listener in software. The property sets
// (reverb environments, voice manager) are accepted and their values stored.
//
// Output is SDL2 audio at 44100 Hz stereo, or the null device whose cursors advance with the
// program's clock (os::GetTimeMs, so a virtual clock drives them in tests). The mixer's own
// thread is hidden: every call here is made from the main thread and sees a consistent state.

#include <cstdint>

namespace snd {

using Result = int32_t;

// Results (the values the game compares against).
constexpr Result DS_OK = 0;
constexpr Result DSERR_GENERIC = static_cast<Result>(0x80004005);
constexpr Result DSERR_INVALIDPARAM = static_cast<Result>(0x80070057);
constexpr Result DSERR_OUTOFMEMORY = static_cast<Result>(0x8007000E);
constexpr Result DSERR_UNSUPPORTED = static_cast<Result>(0x80004001);
constexpr Result DSERR_NOINTERFACE = static_cast<Result>(0x80004002);
constexpr Result DSERR_ALLOCATED = static_cast<Result>(0x8878000A);
constexpr Result DSERR_CONTROLUNAVAIL = static_cast<Result>(0x8878001E);
constexpr Result DSERR_INVALIDCALL = static_cast<Result>(0x88780032);
constexpr Result DSERR_PRIOLEVELNEEDED = static_cast<Result>(0x88780046);
constexpr Result DSERR_BADFORMAT = static_cast<Result>(0x88780064);
constexpr Result DSERR_NODRIVER = static_cast<Result>(0x88780078);
constexpr Result DSERR_BUFFERLOST = static_cast<Result>(0x88780096);
constexpr Result CLASS_E_NOTREGISTERED = static_cast<Result>(0x80040154);
inline bool Failed(Result r) { return r < 0; }

// Buffer description flags.
constexpr uint32_t DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr uint32_t DSBCAPS_STATIC = 0x00000002;
constexpr uint32_t DSBCAPS_LOCHARDWARE = 0x00000004;
constexpr uint32_t DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr uint32_t DSBCAPS_CTRL3D = 0x00000010;
constexpr uint32_t DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr uint32_t DSBCAPS_CTRLPAN = 0x00000040;
constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr uint32_t DSBCAPS_CTRLPOSITIONNOTIFY = 0x00000100;
constexpr uint32_t DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;
constexpr uint32_t DSBCAPS_MUTE3DATMAXDISTANCE = 0x00020000;

// Buffer status bits.
constexpr uint32_t DSBSTATUS_PLAYING = 0x1;
constexpr uint32_t DSBSTATUS_BUFFERLOST = 0x2;
constexpr uint32_t DSBSTATUS_LOOPING = 0x4;

constexpr uint32_t DSBPLAY_LOOPING = 0x1;
constexpr uint32_t DSBLOCK_FROMWRITECURSOR = 0x1;
constexpr uint32_t DSBLOCK_ENTIREBUFFER = 0x2;

// Cooperative levels.
constexpr uint32_t DSSCL_NORMAL = 1;
constexpr uint32_t DSSCL_PRIORITY = 2;
constexpr uint32_t DSSCL_EXCLUSIVE = 3;
constexpr uint32_t DSSCL_WRITEPRIMARY = 4;

// Device capability flags.
constexpr uint32_t DSCAPS_PRIMARYMONO = 0x1;
constexpr uint32_t DSCAPS_PRIMARYSTEREO = 0x2;
constexpr uint32_t DSCAPS_PRIMARY8BIT = 0x4;
constexpr uint32_t DSCAPS_PRIMARY16BIT = 0x8;
constexpr uint32_t DSCAPS_CONTINUOUSRATE = 0x10;
constexpr uint32_t DSCAPS_EMULDRIVER = 0x20;
constexpr uint32_t DSCAPS_CERTIFIED = 0x40;
constexpr uint32_t DSCAPS_SECONDARYMONO = 0x100;
constexpr uint32_t DSCAPS_SECONDARYSTEREO = 0x200;
constexpr uint32_t DSCAPS_SECONDARY8BIT = 0x400;
constexpr uint32_t DSCAPS_SECONDARY16BIT = 0x800;

constexpr int32_t DSBVOLUME_MIN = -10000;
constexpr int32_t DSBVOLUME_MAX = 0;
constexpr int32_t DSBPAN_LEFT = -10000;
constexpr int32_t DSBPAN_RIGHT = 10000;
constexpr uint32_t DSBFREQUENCY_ORIGINAL = 0;
constexpr uint32_t DSBFREQUENCY_MIN = 100;
constexpr uint32_t DSBFREQUENCY_MAX = 100000;

// 3D modes and apply flags.
constexpr uint32_t DS3DMODE_NORMAL = 0;
constexpr uint32_t DS3DMODE_HEADRELATIVE = 1;
constexpr uint32_t DS3DMODE_DISABLE = 2;
constexpr uint32_t DS3D_IMMEDIATE = 0;
constexpr uint32_t DS3D_DEFERRED = 1;

// Property-set support bits.
constexpr uint32_t KSPROPERTY_SUPPORT_GET = 1;
constexpr uint32_t KSPROPERTY_SUPPORT_SET = 2;

constexpr uint16_t WAVE_FORMAT_PCM = 1;

// The 18-byte wave format record.
struct WaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;
};

// The record is 20 bytes where pointers are 32 bits; its size field keeps that value.
constexpr uint32_t kBufferDescSize = 20;
struct BufferDesc {
  uint32_t size = kBufferDescSize;
  uint32_t flags = 0;
  uint32_t bufferBytes = 0;
  uint32_t reserved = 0;
  const WaveFormat* format = nullptr;
};

struct DeviceCaps {
  uint32_t size = 96;
  uint32_t flags = 0;
  uint32_t minSecondarySampleRate = 0;
  uint32_t maxSecondarySampleRate = 0;
  uint32_t primaryBuffers = 0;
  uint32_t maxHwMixingAllBuffers = 0;
  uint32_t maxHwMixingStaticBuffers = 0;
  uint32_t maxHwMixingStreamingBuffers = 0;
  uint32_t freeHwMixingAllBuffers = 0;
  uint32_t freeHwMixingStaticBuffers = 0;
  uint32_t freeHwMixingStreamingBuffers = 0;
  uint32_t maxHw3DAllBuffers = 0;
  uint32_t maxHw3DStaticBuffers = 0;
  uint32_t maxHw3DStreamingBuffers = 0;
  uint32_t freeHw3DAllBuffers = 0;
  uint32_t freeHw3DStaticBuffers = 0;
  uint32_t freeHw3DStreamingBuffers = 0;
  uint32_t totalHwMemBytes = 0;
  uint32_t freeHwMemBytes = 0;
  uint32_t maxContigFreeHwMemBytes = 0;
  uint32_t unlockTransferRateHwBuffers = 0;
  uint32_t playCpuOverheadSwBuffers = 0;
  uint32_t reserved1 = 0;
  uint32_t reserved2 = 0;
};

struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// The 64-byte 3D buffer parameters.
struct Buffer3DParams {
  uint32_t size = 64;
  Vec3 position;
  Vec3 velocity;
  uint32_t insideConeAngle = 360;
  uint32_t outsideConeAngle = 360;
  Vec3 coneOrientation{0.0f, 0.0f, 1.0f};
  int32_t coneOutsideVolume = 0;
  float minDistance = 1.0f;
  float maxDistance = 1000000000.0f;
  uint32_t mode = DS3DMODE_NORMAL;
};

// The 64-byte listener parameters.
struct ListenerParams {
  uint32_t size = 64;
  Vec3 position;
  Vec3 velocity;
  Vec3 front{0.0f, 0.0f, 1.0f};
  Vec3 top{0.0f, 1.0f, 0.0f};
  float distanceFactor = 1.0f;
  float rolloffFactor = 1.0f;
  float dopplerFactor = 1.0f;
};

struct Guid {
  uint32_t data1;
  uint16_t data2, data3;
  uint8_t data4[8];
};
bool operator==(const Guid& a, const Guid& b);

class Buffer;

// The 3D side of a secondary buffer (holds a reference to its buffer until released).
class Buffer3D {
 public:
  Result SetPosition(float x, float y, float z, uint32_t apply);
  Result SetVelocity(float x, float y, float z, uint32_t apply);
  Result SetConeOrientation(float x, float y, float z, uint32_t apply);
  Result SetMinDistance(float d, uint32_t apply);
  Result SetMaxDistance(float d, uint32_t apply);
  Result SetMode(uint32_t mode, uint32_t apply);
  Result SetAllParameters(const Buffer3DParams* params, uint32_t apply);
  Result GetAllParameters(Buffer3DParams* params);
  uint32_t Release();

 private:
  friend class Buffer;
  explicit Buffer3D(Buffer* owner) : owner_(owner) {}
  Buffer* owner_;
};

// The listener, reached from a primary buffer with 3D control.
class Listener {
 public:
  Result SetPosition(float x, float y, float z, uint32_t apply);
  Result SetVelocity(float x, float y, float z, uint32_t apply);
  Result SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz, uint32_t apply);
  Result SetDistanceFactor(float f, uint32_t apply);
  Result SetRolloffFactor(float f, uint32_t apply);
  Result SetDopplerFactor(float f, uint32_t apply);
  Result SetAllParameters(const ListenerParams* params, uint32_t apply);
  Result GetAllParameters(ListenerParams* params);
  Result CommitDeferredSettings();
  uint32_t Release();

 private:
  friend class Buffer;
  explicit Listener(Buffer* owner) : owner_(owner) {}
  Buffer* owner_;
};

// Property sets of a secondary 3D buffer: set values are stored per (set, id) and read back.
class PropertySet {
 public:
  Result QuerySupport(const Guid& set, uint32_t id, uint32_t* support);
  Result Set(const Guid& set, uint32_t id, const void* instance, uint32_t instanceLength,
             const void* data, uint32_t dataLength);
  Result Get(const Guid& set, uint32_t id, const void* instance, uint32_t instanceLength,
             void* data, uint32_t dataLength, uint32_t* returned);
  uint32_t Release();

 private:
  friend class Buffer;
  explicit PropertySet(Buffer* owner) : owner_(owner) {}
  Buffer* owner_;
};

class Device;
struct BufferState;

class Buffer {
 public:
  // One or two regions of the buffer (two when the range wraps). The bytes are the game's to
  // write until Unlock, which hands them to the mixer.
  Result Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
              uint32_t* bytes2, uint32_t flags);
  Result Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);
  // Plays from the current position; DSBPLAY_LOOPING plays round and round. A playing buffer
  // takes the new looping flag and goes on.
  Result Play(uint32_t reserved, uint32_t priority, uint32_t flags);
  Result Stop();
  Result GetStatus(uint32_t* status);
  // Byte offsets of the play cursor and of the write cursor (where it is safe to write).
  Result GetCurrentPosition(uint32_t* play, uint32_t* write);
  Result SetCurrentPosition(uint32_t play);
  Result SetVolume(int32_t volume);
  Result GetVolume(int32_t* volume);
  Result SetPan(int32_t pan);
  Result GetPan(int32_t* pan);
  // 0 means the format's own rate.
  Result SetFrequency(uint32_t frequency);
  Result GetFrequency(uint32_t* frequency);
  Result GetFormat(WaveFormat* format, uint32_t size, uint32_t* written);
  Result Restore();
  // The other faces of the buffer; each adds a reference to the buffer.
  Result Get3DBuffer(Buffer3D** out);
  Result GetListener(Listener** out);
  Result GetPropertySet(PropertySet** out);
  uint32_t AddRef();
  uint32_t Release();

  // Test hook: the buffer counts as lost (status bit, Lock and Play fail) until Restore.
  void MarkLost();

 private:
  friend class Device;
  friend class Buffer3D;
  friend class Listener;
  friend class PropertySet;
  Buffer(Device* device, BufferState* state);
  ~Buffer();
  Device* device_;
  BufferState* state_;
  uint32_t refs_ = 1;
  Buffer3D face3d_{this};
  Listener listener_{this};
  PropertySet propertySet_{this};
};

// A 3D provider's extension of the device (present only when configured).
struct ProviderCaps {
  uint32_t size = 20;
  uint32_t version = 0;  // the second field the game reads
  uint32_t flags = 0;
  uint32_t reserved1 = 0;
  uint32_t reserved2 = 0;
};

class Device {
 public:
  Result Initialize(const void* deviceGuid);
  Result SetCooperativeLevel(void* window, uint32_t level);
  Result GetCaps(DeviceCaps* caps);
  Result CreateSoundBuffer(const BufferDesc* desc, Buffer** out, void* outer);
  Result DuplicateSoundBuffer(Buffer* original, Buffer** out);
  // The provider's interfaces (only on a device made by CreateProviderDevice).
  Result GetProviderCaps(ProviderCaps* caps);
  Result RegisterProviderVersion(uint32_t version);
  Result SetResourceManagerMode(uint32_t mode);
  uint32_t ResourceManagerMode() const { return resourceMode_; }
  bool IsProvider() const { return provider_; }
  uint32_t AddRef();
  uint32_t Release();

 private:
  friend Result DirectSoundCreate(const void*, Device**, void*);
  friend Result CreateProviderDevice(Device**);
  friend class Buffer;
  explicit Device(bool provider);
  ~Device();
  bool provider_;
  bool initialized_ = false;
  uint32_t cooperativeLevel_ = 0;
  uint32_t resourceMode_ = 0;
  uint32_t providerVersion_ = 0;
  uint32_t refs_ = 1;
  int buffers_ = 0;
};

// The default device (deviceGuid null) or DSERR_NODRIVER when the configuration says so.
Result DirectSoundCreate(const void* deviceGuid, Device** out, void* outer);
// The 3D provider's device: CLASS_E_NOTREGISTERED unless configured; Initialize before use.
Result CreateProviderDevice(Device** out);

// What the device reports and refuses; tests set it so that every branch of a start-up runs.
enum class OutputKind { kAuto,
                        kNull,
                        kSdl };
struct DeviceConfig {
  DeviceCaps caps;          // answered by GetCaps
  bool failCreate = false;  // DirectSoundCreate: no driver
  bool refuseCooperativeLevel = false;
  bool failPrimary3D = false;  // a primary buffer with 3D control cannot be made
  bool failListener = false;   // the primary buffer has no listener
  bool failDuplicate = false;  // DuplicateSoundBuffer fails
  bool provider = false;       // the 3D provider exists
  bool providerInitFails = false;
  uint32_t providerVersion = 0;  // second field of its capability record
  bool propertySets = false;     // 3D buffers have property sets
  // Support answered by QuerySupport per set (0 = the query fails).
  uint32_t eaxListenerSupport = 0;
  uint32_t eaxBufferSupport = 0;
  uint32_t voiceManagerSupport = 0;
  bool failPropertySet = false;  // every PropertySet::Set fails
  OutputKind output = OutputKind::kAuto;
};
// The defaults: a software mixer with no hardware buffers, no provider, no property sets;
// SARNHOLD_SOUND3D=1 in the environment reports hardware 3D buffers and property sets, and
// SARNHOLD_SOUND_OUTPUT=null chooses the null device.
DeviceConfig DefaultDeviceConfig();
void SetDeviceConfig(const DeviceConfig& config);
const DeviceConfig& GetDeviceConfig();

// The published property sets the game uses.
extern const Guid kEaxListenerProperties;
extern const Guid kEaxBufferProperties;
extern const Guid kVoiceManagerProperties;

}  // namespace snd
