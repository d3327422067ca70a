// The level's message sounds: the queue advanced once per tick and the replay key.

#include "app/core/app_globals.h"
#include "app/sound/sound_man.h"
#include "app/sound/sound_sample.h"

namespace {
constexpr float kMessageOverlapSeconds = 0.15f;
}  // namespace

void SoundMan::BeginLevel() {
  m_messageCount = 0;
  // -1 means no message yet, so ReplayLastMessage does nothing until one is recorded.
  m_lastMessageSound = -1;
  SelectEnvironment();
}

void SoundMan::EndLevel() {
  m_messageCount = 0;
  m_lastMessageSound = -1;
}

void SoundMan::ReplayLastMessage() {
  if (!m_soundReady || gNetworkGame || m_lastMessageSound == -1) return;
  SoundSample* sample = GetSample(m_lastMessageSound);
  if (!sample) return;
  if (IsSoundStillPlaying(m_lastMessageSound, 0)) return;
  m_lastVoice = PlayPlain(m_lastMessageSound);
}

void SoundMan::AdvanceMessageQueue() {
  if (!m_soundReady || m_messageQueue[0] == -1) return;
  SoundSample* front = GetSample(m_messageQueue[0]);
  // The front message holds the queue only while 0.15 seconds or more remain. A missing sample, an
  // invalid voice or a stopped one (time left 0) lets the queue move on.
  if (front && front->ValidVoice(m_messageVoice) && front->TimeLeft(m_messageVoice) >= kMessageOverlapSeconds) {
    return;
  }
  int left = 0;
  // Shifts the queue by one and recounts it: 5, 9, -1 becomes 9, -1, -1 with one left.
  for (int i = 0; i + 1 < kMessageQueueSize; ++i) {
    m_messageQueue[i] = m_messageQueue[i + 1];
    if (m_messageQueue[i] != -1) ++left;
  }
  m_messageQueue[kMessageQueueSize - 1] = -1;
  m_messageCount = static_cast<int16_t>(left);
  if (m_messageQueue[0] != -1) {
    m_lastVoice = PlayPlain(m_messageQueue[0]);
    // The next tick measures the time left on this voice.
    m_messageVoice = m_lastVoice;
  }
}
