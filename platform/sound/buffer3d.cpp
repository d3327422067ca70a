// The 3D faces of the buffers (source placement) and of the primary buffer (the listener).

#include <mutex>

#include "platform/sound/dsound.h"
#include "platform/sound/mixer_core.h"

namespace snd {
namespace {

using core::MixerGuard;

// The record a call changes: the live one, or the deferred copy until the commit.
Buffer3DParams& Target(BufferState& s, uint32_t apply) {
  // Only the first deferred change copies the live record. A deferred SetPosition followed by a
  // deferred SetMode therefore keeps both, where a second copy would lose the position. The
  // returned reference may be used only while the caller holds the mixer lock.
  if (apply == DS3D_DEFERRED) {
    if (!s.has3dDeferred) s.deferred3d = s.params3d;
    s.has3dDeferred = true;
    return s.deferred3d;
  }
  return s.params3d;
}

// Any apply value other than DS3D_DEFERRED counts as immediate, as in Target.
ListenerParams& ListenerTarget(uint32_t apply) { return core::ListenerForWrite(apply == DS3D_DEFERRED); }

}  // namespace

// The guard comes before Target in each setter, because Target itself reads and writes the shared
// record.
Result Buffer3D::SetPosition(float x, float y, float z, uint32_t apply) {
  MixerGuard guard;
  Target(*owner_->state_, apply).position = {x, y, z};
  return DS_OK;
}
Result Buffer3D::SetVelocity(float x, float y, float z, uint32_t apply) {
  MixerGuard guard;
  Target(*owner_->state_, apply).velocity = {x, y, z};
  return DS_OK;
}
Result Buffer3D::SetConeOrientation(float x, float y, float z, uint32_t apply) {
  MixerGuard guard;
  Target(*owner_->state_, apply).coneOrientation = {x, y, z};
  return DS_OK;
}
Result Buffer3D::SetMinDistance(float d, uint32_t apply) {
  // Written as a negated comparison so that a NaN is refused along with zero and negative
  // distances.
  if (!(d > 0.0f)) return DSERR_INVALIDPARAM;
  MixerGuard guard;
  Target(*owner_->state_, apply).minDistance = d;
  return DS_OK;
}
Result Buffer3D::SetMaxDistance(float d, uint32_t apply) {
  if (!(d > 0.0f)) return DSERR_INVALIDPARAM;
  MixerGuard guard;
  Target(*owner_->state_, apply).maxDistance = d;
  return DS_OK;
}
Result Buffer3D::SetMode(uint32_t mode, uint32_t apply) {
  // The mode is unsigned, so this one bound covers the whole range.
  if (mode > DS3DMODE_DISABLE) return DSERR_INVALIDPARAM;
  MixerGuard guard;
  Target(*owner_->state_, apply).mode = mode;
  return DS_OK;
}
Result Buffer3D::SetAllParameters(const Buffer3DParams* params, uint32_t apply) {
  // The caller must fill in size first; a mismatch means its structure has another layout than the
  // one copied here.
  if (!params || params->size != sizeof(Buffer3DParams) || params->mode > DS3DMODE_DISABLE) {
    return DSERR_INVALIDPARAM;
  }
  MixerGuard guard;
  Target(*owner_->state_, apply) = *params;
  return DS_OK;
}
// Reports the live record, so deferred changes do not show up here before they are committed.
Result Buffer3D::GetAllParameters(Buffer3DParams* params) {
  if (!params || params->size != sizeof(Buffer3DParams)) return DSERR_INVALIDPARAM;
  MixerGuard guard;
  *params = owner_->state_->params3d;
  return DS_OK;
}
// Drops the reference that Get3DBuffer took on the buffer, and may therefore destroy the buffer
// and this face with it.
uint32_t Buffer3D::Release() { return owner_->Release(); }

Result Listener::SetPosition(float x, float y, float z, uint32_t apply) {
  MixerGuard guard;
  ListenerTarget(apply).position = {x, y, z};
  return DS_OK;
}
Result Listener::SetVelocity(float x, float y, float z, uint32_t apply) {
  MixerGuard guard;
  ListenerTarget(apply).velocity = {x, y, z};
  return DS_OK;
}
Result Listener::SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz,
                                uint32_t apply) {
  // One guard spans both vectors, so the mixer never sees the new front with the old top.
  MixerGuard guard;
  ListenerTarget(apply).front = {fx, fy, fz};
  ListenerTarget(apply).top = {tx, ty, tz};
  return DS_OK;
}
Result Listener::SetDistanceFactor(float f, uint32_t apply) {
  if (!(f > 0.0f)) return DSERR_INVALIDPARAM;
  MixerGuard guard;
  ListenerTarget(apply).distanceFactor = f;
  return DS_OK;
}
Result Listener::SetRolloffFactor(float f, uint32_t apply) {
  // Both ends are allowed, 0 included, unlike the distance factor. A NaN fails both comparisons
  // and is refused.
  if (!(f >= 0.0f && f <= 10.0f)) return DSERR_INVALIDPARAM;
  MixerGuard guard;
  ListenerTarget(apply).rolloffFactor = f;
  return DS_OK;
}
Result Listener::SetDopplerFactor(float f, uint32_t apply) {
  if (!(f >= 0.0f && f <= 10.0f)) return DSERR_INVALIDPARAM;
  MixerGuard guard;
  ListenerTarget(apply).dopplerFactor = f;
  return DS_OK;
}
Result Listener::SetAllParameters(const ListenerParams* params, uint32_t apply) {
  if (!params || params->size != sizeof(ListenerParams)) return DSERR_INVALIDPARAM;
  MixerGuard guard;
  // Replaces the whole record, size included, which the check above has just confirmed.
  ListenerTarget(apply) = *params;
  return DS_OK;
}
// As for the buffers, size must be set by the caller before the call.
Result Listener::GetAllParameters(ListenerParams* params) {
  if (!params || params->size != sizeof(ListenerParams)) return DSERR_INVALIDPARAM;
  MixerGuard guard;
  *params = core::ListenerState();
  return DS_OK;
}
Result Listener::CommitDeferredSettings() {
  // Held across the whole commit, so the mixer sees the deferred changes take effect together.
  MixerGuard guard;
  core::CommitDeferred();
  return DS_OK;
}
// Gives back the reference GetListener took on the primary buffer.
uint32_t Listener::Release() { return owner_->Release(); }

}  // namespace snd
