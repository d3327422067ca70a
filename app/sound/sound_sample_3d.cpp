// 3D samples: static voices that are also placed in the world for the listener.

#include "app/sound/sound_sample.h"

namespace {
// DSBCAPS_CTRLPAN is left out because DirectSound does not allow it together with DSBCAPS_CTRL3D;
// the position does the panning.
constexpr uint32_t k3DFlags = snd::DSBCAPS_STATIC | snd::DSBCAPS_CTRL3D | snd::DSBCAPS_CTRLFREQUENCY |
                              snd::DSBCAPS_CTRLVOLUME | snd::DSBCAPS_MUTE3DATMAXDISTANCE;

// Both cone angles at 360 make the voice sound equally in all directions. The maximum distance of
// 50000 holds until SetRange gets a positive range.
snd::Buffer3DParams FreshRecord() {
  snd::Buffer3DParams p;
  p.size = sizeof(snd::Buffer3DParams);
  p.position = p.velocity = p.coneOrientation = snd::Vec3{};
  p.insideConeAngle = p.outsideConeAngle = 360;
  p.coneOutsideVolume = 0;
  p.minDistance = 1.0f;
  p.maxDistance = 50000.0f;
  p.mode = snd::DS3DMODE_NORMAL;
  return p;
}
}  // namespace

Sample3D::Sample3D() = default;

// Releases only the 3D interfaces and records. The StaticSample destructor runs afterwards and
// releases the sound buffers, with m_voiceCount still intact.
Sample3D::~Sample3D() {
  MemFree(m_params);
  m_params = nullptr;
  if (m_buffers3d) {
    for (int v = 0; v < m_voiceCount; ++v)
      if (m_buffers3d[v]) m_buffers3d[v]->Release();
    MemFree(m_buffers3d);
    m_buffers3d = nullptr;
  }
}

int Sample3D::Is3D() { return 1; }

void Sample3D::FillBufferDesc(snd::BufferDesc* desc) {
  desc->size = snd::kBufferDescSize;
  desc->flags = k3DFlags;
}

void Sample3D::CreateVoices(int count) {
  // Clamped here as well as in CreateStaticVoices, because the two arrays of this class are sized
  // from the same count.
  if (count < 1) count = 1;
  m_params = static_cast<snd::Buffer3DParams*>(MemAlloc(sizeof(snd::Buffer3DParams) * static_cast<size_t>(count)));
  for (int v = 0; v < count; ++v) m_params[v] = FreshRecord();
  // Sets m_voiceCount and fills m_buffers, from which the 3D interfaces below are fetched, so it
  // must come first. The buffers get their 3D flags through the overridden FillBufferDesc.
  CreateStaticVoices(count);
  m_buffers3d = static_cast<snd::Buffer3D**>(MemAlloc(sizeof(snd::Buffer3D*) * static_cast<size_t>(count)));
  for (int v = 0; v < count; ++v) {
    m_buffers3d[v] = nullptr;
    // A voice whose interface cannot be fetched keeps null, and later uses test for that.
    if (m_buffers[v] && snd::Failed(m_buffers[v]->Get3DBuffer(&m_buffers3d[v]))) m_buffers3d[v] = nullptr;
  }
}

void Sample3D::SetRange(float range) {
  SoundSample::SetRange(range);
  // A range of 0 or less leaves the voices' maximum distance as it was, though the base has
  // already stored the square.
  if (range <= 0.0f) return;
  for (int v = 0; v < m_voiceCount; ++v) {
    m_params[v].maxDistance = range;
    if (m_buffers3d[v]) m_buffers3d[v]->SetMaxDistance(range, snd::DS3D_IMMEDIATE);
  }
}

int Sample3D::Play(int32_t attenuation, float frequencyFactor, int32_t, int32_t, uint32_t flags) {
  // This entry point carries no position, so the voice is placed at the origin; the pan values are
  // not used.
  const snd::Vec3 zero;
  return Play3D(attenuation, frequencyFactor, zero, zero, zero, flags);
}

int Sample3D::Play3D(int32_t attenuation, float, const snd::Vec3& position, const snd::Vec3& velocity,
                     const snd::Vec3& orientation, uint32_t flags) {
  const int v = ChooseVoice();
  // ChooseVoice returns only voices that have a buffer, so m_buffers[v] needs no test below, while
  // m_buffers3d[v] still does.
  if (v < 0) return -1;
  SetVolume(v, attenuation);
  snd::Buffer3DParams& p = m_params[v];
  p.coneOutsideVolume = attenuation;
  p.position = position;
  p.velocity = velocity;
  p.coneOrientation = orientation;
  // Only the position goes to the buffer, and before Play, so the voice does not start at its
  // previous place. Velocity and orientation stay in the record.
  if (m_buffers3d[v]) m_buffers3d[v]->SetPosition(position.x, position.y, position.z, snd::DS3D_IMMEDIATE);
  m_buffers[v]->Play(0, 0, (flags & 1) ? snd::DSBPLAY_LOOPING : 0);
  return v;
}

void Sample3D::SetVoicePosition(int voice, float x, float y, float z) {
  if (ValidVoice(voice) && m_params) m_params[voice].position = {x, y, z};
}

void Sample3D::SetVoiceVelocity(int voice, float x, float y, float z) {
  if (ValidVoice(voice) && m_params) m_params[voice].velocity = {x, y, z};
}

void Sample3D::SetVoiceConeOrientation(int voice, float x, float y, float z) {
  if (ValidVoice(voice) && m_params) m_params[voice].coneOrientation = {x, y, z};
}

void Sample3D::CommitVoicePosition(int voice) {
  // An existing m_buffers3d implies m_params, which CreateVoices allocates earlier.
  if (!ValidVoice(voice) || !m_buffers3d || !m_buffers3d[voice]) return;
  const snd::Vec3& p = m_params[voice].position;
  m_buffers3d[voice]->SetPosition(p.x, p.y, p.z, snd::DS3D_IMMEDIATE);
}
