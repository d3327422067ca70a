// Opening the sound device and choosing, once per manager, the level of sound it offers.

#include "app/sound/sound_device.h"

#include "app/core/player_profile.h"
#include "app/sound/sound_man.h"
#include "app/sound/sound_stream.h"
#include "platform/os/debug.h"

namespace {

// Opens the device through the 3D provider or, failing that, the plain way, then settles how much
// of the 3D sound stays in use. SetUpDevice works in a fixed order: device, cooperative level,
// primary buffer with listener, property set, the profile's wishes, and last the environment and
// the stream code. Each step relies on the fields set by the one before, and a failure in the
// first two ends the set-up with m_soundReady still 0.
constexpr uint32_t kProviderVersion = 12;
constexpr uint32_t kProviderResourceMode = 2;
constexpr uint32_t kLargeSoundMemory = 2097152;

void ReportCaps(const snd::DeviceCaps& c) {
  DebugPrintf("Sound device: flags 0x%x, rates %u-%u, primary buffers %u\n", c.flags,
              c.minSecondarySampleRate, c.maxSecondarySampleRate, c.primaryBuffers);
  DebugPrintf("  hardware mixing buffers: all %u, static %u, streaming %u\n", c.maxHwMixingAllBuffers,
              c.maxHwMixingStaticBuffers, c.maxHwMixingStreamingBuffers);
  DebugPrintf("  hardware 3D buffers: all %u, static %u, streaming %u\n", c.maxHw3DAllBuffers,
              c.maxHw3DStaticBuffers, c.maxHw3DStreamingBuffers);
  DebugPrintf("  sound memory %u bytes, %u free\n", c.totalHwMemBytes, c.freeHwMemBytes);
}

}  // namespace

snd::Result CreateDirectSound(const void* device, snd::Device** out, void* outer) {
  if (!out) return snd::DSERR_INVALIDPARAM;
  snd::Device* provider = nullptr;
  if (!snd::Failed(snd::CreateProviderDevice(&provider))) {
    snd::ProviderCaps caps;
    bool modern = false;
    // A failed capability query does not rule the provider out: Initialize is still tried, and
    // success then returns 2 instead of 1.
    if (!snd::Failed(provider->GetProviderCaps(&caps))) {
      modern = caps.version >= kProviderVersion;
      provider->RegisterProviderVersion(kProviderVersion);
    }
    if (!snd::Failed(provider->Initialize(device))) {
      *out = provider;
      return modern ? 1 : 2;
    }
    // The provider object is given up before the plain device is tried; the caller's pointer has
    // not been written yet.
    provider->Release();
  }
  return snd::DirectSoundCreate(device, out, outer);
}

void SoundMan::SetUpDevice(void* window, const void* device) {
  const snd::Result created = CreateDirectSound(device, &m_directSound, nullptr);
  // Only the provider path returns 1 or 2; the plain device's success is 0 and leaves m_provider
  // null. Both pointers name the same object, so it takes a second reference, and the destructor
  // releases each one.
  if (created == 1 || created == 2) {
    m_provider = m_directSound;
    m_provider->AddRef();
    m_provider->SetResourceManagerMode(kProviderResourceMode);
  }
  if (snd::Failed(created)) {
    m_directSound = nullptr;
    return;
  }
  if (snd::Failed(m_directSound->SetCooperativeLevel(window, snd::DSSCL_EXCLUSIVE))) {
    m_directSound->Release();
    m_directSound = nullptr;
    return;
  }
  m_soundReady = 1;
  snd::DeviceCaps caps;
  m_directSound->GetCaps(&caps);
  ReportCaps(caps);

  const bool hardware3D = caps.maxHw3DAllBuffers > 0;
  if (caps.maxHwMixingStaticBuffers > 0 && hardware3D) {
    snd::BufferDesc desc;
    desc.flags = snd::DSBCAPS_PRIMARYBUFFER | snd::DSBCAPS_CTRL3D;
    if (!snd::Failed(m_directSound->CreateSoundBuffer(&desc, &m_primary, nullptr)) &&
        !(caps.flags & snd::DSCAPS_EMULDRIVER) && !snd::Failed(m_primary->GetListener(&m_listener))) {
      SetListener(Vector3{}, Vector3{}, 0);
      m_has3DListener = 1;
      m_3DSoundOn = 1;
    } else if (m_primary) {
      // The primary buffer was made, but the driver is emulated or gave no listener, so the buffer
      // goes and sound stays without 3D.
      m_primary->Release();
      m_primary = nullptr;
    }
  }
  if (m_has3DListener) {
    m_propertySet = new SoundPropertySet;
    // When Init fails the object stays allocated, but m_propertySetUsable stays 0 and keeps
    // SelectEnvironment away from it.
    if (m_propertySet->Init(m_directSound) != 0) {
      m_propertySetUsable = 1;
      m_environmentOn = 1;
    }
  }

  if (PlayerProfile* profile = gPlayerProfile) {
    if ((m_propertySetUsable || hardware3D) && profile->soundNotProbed && !profile->sound3D) {
      profile->sound3D = 1;
      if (m_propertySetUsable) profile->environmentEffect = 1;
    }
    if (!profile->sound3D || (profile->soundNotProbed && caps.totalHwMemBytes > kLargeSoundMemory)) {
      // Pointers are cleared as they are released because the manager's destructor releases
      // whatever is still set.
      delete m_propertySet;
      m_propertySet = nullptr;
      if (m_listener) m_listener->Release();
      m_listener = nullptr;
      if (m_primary) m_primary->Release();
      m_primary = nullptr;
      m_environmentOn = 0;
      m_3DSoundOn = 0;
    } else if (!profile->environmentEffect) {
      delete m_propertySet;
      m_propertySet = nullptr;
      m_environmentOn = 0;
    }
    // Clearing the mark makes the automatic choice above a one-time step; later starts follow the
    // settings held in the profile.
    profile->soundNotProbed = 0;
  }

  // Both the pointer and the usable flag are tested, since the profile step may have deleted the
  // set while the flag stayed 1.
  if (m_environmentOn && m_soundReady && m_propertySet && m_propertySetUsable) {
    m_environmentActive = 1;
    SelectEnvironment();
  }
  SetStreamSoundObject(m_directSound);
}
