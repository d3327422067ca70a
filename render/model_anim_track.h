#pragma once
// AnimTrack: the keyframe animation of one model node. Position keys move the node, rotation
// keys (quaternions) turn it; both share one key count. A track plays one pass in its
// duration (simulation ticks of 32 ms) and loops or stops on its last key.

#include <cstdint>

#include "app/core/orientation.h"
#include "app/memory/memory.h"

class ModelReader;

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;
};

class AnimTrack : public MemObject {
 public:
  AnimTrack() = default;
  AnimTrack(const AnimTrack&) = delete;
  AnimTrack& operator=(const AnimTrack&) = delete;
  ~AnimTrack();

  // Key count, current key, the loop and playing flags and own copies of both key arrays;
  // null when a copy cannot be allocated.
  AnimTrack* Clone() const;

  // Read count keys of 12 (x, y, z) or 16 (x, y, z, w) bytes into a new array. The key count
  // becomes count, but never more than the keys the other array holds, so that evaluating
  // stays inside both arrays. False (the track unchanged) when the keys are not all there.
  bool ReadPositionKeys(int32_t count, ModelReader& file);
  bool ReadRotationKeys(int32_t count, ModelReader& file);
  // The same from keys in memory (copied).
  bool SetPositionKeys(const Vector3* keys, int32_t count);
  bool SetRotationKeys(const Quaternion* keys, int32_t count);

  // While playing: the key and the fraction of the current simulation tick, and the matrix
  // evaluated there; at the end of a pass the track restarts (looping) or stops on its last
  // key. A track that is not playing leaves the matrix as it is.
  void Advance(Matrix34* out);
  // Writes the translation and the rotation of the current key, interpolated towards the
  // next key by the fraction; the parts without keys are left alone.
  void Evaluate(Matrix34* out, float fraction) const;

  int32_t m_keyCount = 0;
  int32_t m_currentKey = 0;
  Vector3* m_positionKeys = nullptr;
  Quaternion* m_rotationKeys = nullptr;
  int32_t m_playing = 0;
  int32_t m_looping = 1;
  int32_t m_startTick = 0;
  int32_t m_duration = 0;
  // Keys held by each array (the shared key count never exceeds either).
  int32_t m_positionCount = 0;
  int32_t m_rotationCount = 0;

 private:
  void SetKeyCount(int32_t count);
  // Takes a new key array (null: refused, nothing changed).
  template <class Key>
  bool StoreKeys(Key*& array, int32_t& held, Key* keys, int32_t count);
};

// a x q1 + b x q2 with the sine-table weights of a spherical interpolation; a linear blend
// when the two are (almost) the same. out may be q1 or q2.
void SlerpQuaternion(Quaternion* out, const Quaternion& q1, const Quaternion& q2, float t);
