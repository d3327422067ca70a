// The listener fed by the current camera, and the reverb environment chosen by the view.

#include "app/core/lookup_tables.h"
#include "app/core/player_profile.h"
#include "app/sound/sound_man.h"
#include "app/sound/sound_services.h"

namespace {

// Passes the camera's place and heading to the 3D listener, and picks the reverb from the screen
// or view being shown. The cockpit and chase views each have three values of their own in the
// profile (volume, decay, damping), which take precedence over the preset. Other views use a fixed
// preset, and all changes go through m_propertySet.
constexpr int kPresetSilence = 0;
constexpr int kPresetFrontEnd = 7;
constexpr int kPresetCockpit = 21;
constexpr int kPresetChase = 15;
constexpr int kPresetCinematic = 24;
constexpr int kPresetUnitView = 15;

}  // namespace

void SoundMan::SetListener(const Vector3& position, const Vector3& velocity, int yaw) {
  if (!m_soundReady || m_num3DSamples <= 0) return;
  snd::ListenerParams& p = m_listenerParams;
  p.position = {position.x, position.y, position.z};
  p.velocity = {velocity.x, 0.0f, velocity.z};
  p.front = {TableSin(yaw), 0.0f, TableCos(yaw)};
  p.top = {0.0f, -1.0f, 0.0f};
  p.distanceFactor = 1.0f;
  // A rolloff of 0 switches off the device's own weakening with distance; SoundMan::Play works
  // distance into the volume itself when kSoundAttenuate is set.
  p.rolloffFactor = 0.0f;
  p.dopplerFactor = 0.5f;
  // The parameters are stored even without a listener. Velocity and Doppler factor are only
  // stored, not sent below.
  if (!m_listener) return;
  m_listener->SetPosition(p.position.x, p.position.y, p.position.z, snd::DS3D_IMMEDIATE);
  m_listener->SetOrientation(p.front.x, p.front.y, p.front.z, p.top.x, p.top.y, p.top.z, snd::DS3D_IMMEDIATE);
  m_listener->SetDistanceFactor(p.distanceFactor, snd::DS3D_IMMEDIATE);
  m_listener->SetRolloffFactor(p.rolloffFactor, snd::DS3D_IMMEDIATE);
}

void SoundMan::SelectEnvironment() {
  if (!m_soundReady || !m_propertySet || !m_propertySetUsable || !m_environmentOn) return;
  if (!m_environmentActive) {
    m_propertySet->SetPreset(kPresetSilence);
    return;
  }
  if (SoundView().FrontEndShown()) {
    m_propertySet->SetPreset(kPresetFrontEnd);
    return;
  }
  const ListenerViewKind view = SoundView().ListenerKind();
  // Without a camera the environment in force is left as it is.
  if (view == kListenerNoCamera) return;
  float* triple = nullptr;
  int preset;
  if (view == kListenerCockpit || view == kListenerChase) {
    if (gPlayerProfile) {
      triple = view == kListenerCockpit ? gPlayerProfile->cockpitEnvironment : gPlayerProfile->chaseEnvironment;
    }
    // Three zeros mean that nothing has been stored for this view yet, so the preset is used
    // instead.
    if (triple && (triple[0] != 0.0f || triple[1] != 0.0f || triple[2] != 0.0f)) {
      SoundView().ShowEnvironment(triple[0], triple[1], triple[2]);
      m_propertySet->SetReverbVolume(triple[0]);
      // The value is read back from m_current, which changes only when the device accepts it.
      // After a refusal the profile therefore gets the value still in force, not the one
      // requested.
      triple[0] = m_propertySet->m_current.volume;
      m_propertySet->SetReverbDecay(triple[1]);
      triple[1] = m_propertySet->m_current.decayTime;
      m_propertySet->SetReverbDamping(triple[2]);
      triple[2] = m_propertySet->m_current.damping;
      return;
    }
    preset = view == kListenerCockpit ? kPresetCockpit : kPresetChase;
  } else if (view == kListenerCinematic) {
    preset = kPresetCinematic;
  } else if (view == kListenerUnitView) {
    preset = kPresetUnitView;
  } else {
    return;
  }
  float volume, decay, damping;
  m_propertySet->GetPreset(preset, &volume, &decay, &damping);
  SoundView().ShowEnvironment(volume, decay, damping);
  m_propertySet->SetPreset(preset);
  // The preset's values seed the profile: the first cockpit call stores 0.208, 1.652 and 1.5 from
  // row 21, and the next call takes the stored-values branch. The pointer is null for the other
  // views and without a profile.
  if (triple) {
    triple[0] = volume;
    triple[1] = decay;
    triple[2] = damping;
  }
}
