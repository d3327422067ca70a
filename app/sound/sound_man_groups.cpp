// Sound groups: a group's samples exist only while the group is loaded.

#include "app/sound/sound_man.h"
#include "app/sound/sound_sample.h"

namespace {
constexpr int kFrontEndGroup = 1;
}  // namespace

void SoundMan::LoadGroup(int group) {
  // A group that is already loaded returns here, so a repeated call neither reloads its samples
  // nor counts its 3D ones twice.
  if (!m_soundReady || group < 0 || group >= kNumSoundGroups || m_groupLoaded[group]) return;
  m_groupLoaded[group] = 1;
  for (int id = 0; id < kNumSounds; ++id) {
    const AudioInfoEntry& row = gSoundTable[id];
    // A row without voices could never play; it gets no sample.
    if (row.group != group || m_samples[id] || row.voices == 0) continue;
    SoundSample* sample;
    if (row.type == kSoundTypeStreamed) {
      sample = new StreamedSample;
    } else if (row.type == kSoundType2D) {
      sample = new StaticSample;
    } else if (m_has3DListener && m_3DSoundOn) {
      sample = new Sample3D;
      // UnloadGroup takes this count back for samples that answer Is3D, so the two must stay in
      // step.
      ++m_num3DSamples;
    } else {
      sample = new StaticSample;
    }
    m_samples[id] = sample;
    // The order matters: CreateVoices needs the image or name that Load stores, FreeWaveData may
    // run only once the voices are filled, and Sample3D's SetRange writes to voice records that
    // CreateVoices allocates.
    sample->Load(row.path);
    sample->CreateVoices(row.voices);
    sample->FreeWaveData();
    sample->SetRange(row.range);
    if (group == kFrontEndGroup && sample->Is3D()) {
      auto* s3d = static_cast<Sample3D*>(sample);
      for (int v = 0; v < s3d->VoiceCount(); ++v) {
        s3d->SetVoicePosition(v, 0.0f, 0.0f, 0.0f);
        s3d->SetVoiceVelocity(v, 0.0f, 0.0f, 0.0f);
        s3d->SetVoiceConeOrientation(v, 1.0f, 0.0f, 0.0f);
      }
    }
  }
}

void SoundMan::UnloadGroup(int group) {
  if (!m_soundReady || group < 0 || group >= kNumSoundGroups || !m_groupLoaded[group]) return;
  m_groupLoaded[group] = 0;
  for (int id = 0; id < kNumSounds; ++id) {
    if (gSoundTable[id].group != group || !m_samples[id]) continue;
    // Is3D has to be asked before the delete; the null stored afterwards lets a later LoadGroup
    // build the sample again.
    if (m_samples[id]->Is3D()) --m_num3DSamples;
    delete m_samples[id];
    m_samples[id] = nullptr;
  }
}
