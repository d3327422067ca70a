#pragma once
// Attachment watchers. A sticky projectile leaves a model instance stuck to its target's
// model; a watcher remembers that instance and the target, and every simulation tick the
// watcher list is polled: when the target has died, has been recycled into another object or
// the attachment's time is up, the model is taken off the target and given back to its pool,
// and the watcher is deleted.

#include <cstdint>

#include "app/memory/memory.h"

class GameObject;
class Model;

class AttachWatcher : public MemObject {
 public:
  // The target and its current identity (or none and 0).
  AttachWatcher(Model* attached, GameObject* target);
  AttachWatcher(const AttachWatcher&) = delete;
  AttachWatcher& operator=(const AttachWatcher&) = delete;
  // Releases first.
  virtual ~AttachWatcher();

  // Takes the attached model off its target, gives it back to its pool, drops the target.
  virtual void Release();
  virtual bool IsDone();
  virtual bool IsKindOf(int id) const;
  virtual int ClassId() const;

  struct TargetRef {
    GameObject* target;
    int32_t guid;
  };

  Model* m_model = nullptr;
  TargetRef* m_target = nullptr;
};

class TimedAttachWatcher : public AttachWatcher {
 public:
  TimedAttachWatcher(int32_t expiryTick, Model* attached, GameObject* target);
  ~TimedAttachWatcher() override = default;

  void Release() override;
  bool IsDone() override;
  bool IsKindOf(int id) const override;
  int ClassId() const override;

  int32_t m_expiryTick = 0;
};

// Level start, right after the node pools: the empty watcher list.
void InitAttachWatchers();
// Appends a watcher (the list takes it over), creating the list on first use.
void AddAttachWatcher(AttachWatcher* watcher);
// Every simulation tick: each finished watcher is released, taken off the list and deleted.
void PollAttachWatchers();
// Level clean-up: every watcher still listed is released and deleted, the list freed.
void ClearAttachWatchers();
// Watchers in the list.
int CountAttachWatchers();
