/*
 * Plays keyframes into a node matrix. Key arrays, read from a model stream or copied from memory,
 * enter through StoreKeys, which frees the array it replaces and has SetKeyCount fit the shared
 * count to the shorter array. Advance turns the game tick into a key and a fraction, and Evaluate
 * blends that key with the next one. Evaluate uses one index for both arrays, so the key count
 * must not exceed either.
 */
#include "render/model_anim_track.h"

#include <cstring>

#include "app/core/lookup_tables.h"
#include "render/model_arrays.h"
#include "render/model_reader.h"
#include "render/sim_ticks.h"

AnimTrack::~AnimTrack() {
  MemFree(m_positionKeys);
  MemFree(m_rotationKeys);
}

AnimTrack* AnimTrack::Clone() const {
  AnimTrack* copy = new AnimTrack;
  copy->m_keyCount = m_keyCount;
  copy->m_currentKey = m_currentKey;
  copy->m_looping = m_looping;
  copy->m_playing = m_playing;
  copy->m_positionKeys = CopyModelArray(m_positionKeys, m_positionCount);
  copy->m_rotationKeys = CopyModelArray(m_rotationKeys, m_rotationCount);
  copy->m_positionCount = copy->m_positionKeys ? m_positionCount : 0;
  copy->m_rotationCount = copy->m_rotationKeys ? m_rotationCount : 0;
  // CopyModelArray also gives null for a null source, so only an array that existed and has no
  // copy counts as a failed allocation.
  if ((m_positionKeys && !copy->m_positionKeys) || (m_rotationKeys && !copy->m_rotationKeys)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

// With 10 position keys held, 6 new rotation keys give a count of 6, and a current key of 8 drops
// to 5.
void AnimTrack::SetKeyCount(int32_t count) {
  m_keyCount = count;
  if (m_positionKeys && m_positionCount < m_keyCount) m_keyCount = m_positionCount;
  if (m_rotationKeys && m_rotationCount < m_keyCount) m_keyCount = m_rotationCount;
  if (m_currentKey >= m_keyCount) m_currentKey = m_keyCount > 0 ? m_keyCount - 1 : 0;
}

namespace {

// Reads count keys of floats floats each into a new array; null (the reason kept) when the
// keys are not all there.
template <class Key, int kFloats>
Key* ReadKeys(int32_t count, ModelReader& file, const char* what) {
  if (!file.CheckCount(count, kModelMaxCount, 4 * kFloats, what)) return nullptr;
  Key* keys = NewModelArray<Key>(count);
  if (!keys) {
    file.Fail("no memory for %d %s", count, what);
    return nullptr;
  }
  static_assert(sizeof(Key) == sizeof(float) * kFloats, "a key is its floats");
  for (int32_t i = 0; i < count; ++i) {
    float f[kFloats];
    for (float& c : f) {
      if (!file.F32(&c)) {
        MemFree(keys);
        return nullptr;
      }
    }
    std::memcpy(static_cast<void*>(&keys[i]), f, sizeof f);
  }
  return keys;
}

}  // namespace

template <class Key>
bool AnimTrack::StoreKeys(Key*& array, int32_t& held, Key* keys, int32_t count) {
  if (!keys) return false;
  MemFree(array);
  array = keys;
  held = count;
  // Has to follow the two assignments, since SetKeyCount measures against the held counts.
  SetKeyCount(count);
  return true;
}

bool AnimTrack::SetPositionKeys(const Vector3* keys, int32_t count) {
  // The copy is made before StoreKeys frees the old array, so keys may point into the track's own
  // array.
  return StoreKeys(m_positionKeys, m_positionCount, CopyModelArray(keys, count), count);
}

bool AnimTrack::SetRotationKeys(const Quaternion* keys, int32_t count) {
  return StoreKeys(m_rotationKeys, m_rotationCount, CopyModelArray(keys, count), count);
}

bool AnimTrack::ReadPositionKeys(int32_t count, ModelReader& file) {
  return StoreKeys(m_positionKeys, m_positionCount, ReadKeys<Vector3, 3>(count, file, "position keys"), count);
}

bool AnimTrack::ReadRotationKeys(int32_t count, ModelReader& file) {
  return StoreKeys(m_rotationKeys, m_rotationCount, ReadKeys<Quaternion, 4>(count, file, "rotation keys"), count);
}

void AnimTrack::Advance(Matrix34* out) {
  if (!m_playing) return;
  const int64_t elapsed = int64_t{gGameTick} - m_startTick;
  // Passing this test implies a duration above zero, so the divisions below are defined. A start
  // tick still ahead counts as a finished pass.
  if (elapsed >= 0 && elapsed < m_duration) {
    const int64_t span = m_keyCount > 1 ? m_keyCount - 1 : 0;
    // With 5 keys over 100 ticks, tick 30 gives key 30 * 4 / 100 = 1 and fraction 0.3 * 4 - 1 =
    // 0.2.
    m_currentKey = static_cast<int32_t>(elapsed * span / m_duration);
    const float fraction = (static_cast<float>(elapsed) / static_cast<float>(m_duration)) *
                               static_cast<float>(span) -
                           static_cast<float>(m_currentKey);
    Evaluate(out, fraction);
    return;
  }
  if (m_looping) {
    m_currentKey = 0;
    m_startTick = gGameTick;
  } else {
    m_playing = 0;
    m_currentKey = m_keyCount > 0 ? m_keyCount - 1 : 0;
  }
  Evaluate(out, 0.0f);
}

void AnimTrack::Evaluate(Matrix34* out, float fraction) const {
  if (m_keyCount <= 0) return;
  int32_t i = m_currentKey;
  if (i < 0) i = 0;
  if (i >= m_keyCount) i = m_keyCount - 1;
  // The last key has no successor, so the fraction is ignored there and i + 1 stays inside the
  // arrays.
  const bool exact = fraction == 0.0f || i == m_keyCount - 1;
  if (m_positionKeys) {
    const Vector3& a = m_positionKeys[i];
    Vector3 p = a;
    if (!exact) {
      const Vector3& b = m_positionKeys[i + 1];
      p = {a.x + fraction * (b.x - a.x), a.y + fraction * (b.y - a.y), a.z + fraction * (b.z - a.z)};
    }
    out->m[0][3] = p.x;
    out->m[1][3] = p.y;
    out->m[2][3] = p.z;
  }
  if (m_rotationKeys) {
    Quaternion q = m_rotationKeys[i];
    if (!exact) SlerpQuaternion(&q, m_rotationKeys[i], m_rotationKeys[i + 1], fraction);
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    float(&r)[3][4] = out->m;
    // Expects a unit quaternion. With x = y = 0 and z = w = 0.7071, r[0][1] becomes 1 and r[1][0]
    // becomes -1.
    r[0][0] = 1.0f - 2.0f * (y * y + z * z);
    r[0][1] = 2.0f * (x * y + z * w);
    r[0][2] = 2.0f * (x * z - y * w);
    r[1][0] = 2.0f * (x * y - z * w);
    r[1][1] = 1.0f - 2.0f * (x * x + z * z);
    r[1][2] = 2.0f * (y * z + x * w);
    r[2][0] = 2.0f * (x * z + y * w);
    r[2][1] = 2.0f * (y * z - x * w);
    r[2][2] = 1.0f - 2.0f * (x * x + y * y);
  }
}

void SlerpQuaternion(Quaternion* out, const Quaternion& q1, const Quaternion& q2, float t) {
  Quaternion b2 = q2;
  float d = q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w;
  // A quaternion and its negative are the same rotation; flipping one when the dot product is
  // negative takes the shorter arc.
  if (d < 0.0f) {
    b2 = {-q2.x, -q2.y, -q2.z, -q2.w};
    d = -d;
  }
  float a;
  float b;
  if (1.0f - d > 1e-6f) {
    // The angle between the two in 2048 steps per turn, from the arcsine table.
    const int theta = 512 - TableAsin(d);
    const int k = static_cast<int>(static_cast<float>(theta) * t);
    const float s = SinTable[theta & kAngleMask];
    a = SinTable[(theta - k) & kAngleMask] / s;
    b = SinTable[k & kAngleMask] / s;
  } else {
    a = 1.0f - t;
    b = t;
  }
  const Quaternion q1c = q1;
  out->x = a * q1c.x + b * b2.x;
  out->y = a * q1c.y + b * b2.y;
  out->z = a * q1c.z + b * b2.z;
  out->w = a * q1c.w + b * b2.w;
}
