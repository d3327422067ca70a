#pragma once
// The call recorder's hook inside the calls: a CallScope on entry records the call with the
// state hash taken when the call returns (only while recording). While nothing is recorded a
// scope costs one test of a flag, inlined into the call: the scope holds nothing but that
// flag (the call being recorded waits in the recorder), so it has nothing to build or free.

#include <initializer_list>

#include "platform/glide/glide.h"

namespace glide {

namespace recorder_flag {
extern bool on;  // set by StartRecording, cleared by StopRecording
}

inline bool Recording() { return recorder_flag::on; }

class CallScope {
 public:
  // The call's arguments are converted only while recording: a call's own work is often no
  // more than storing them.
  template <class... Args>
  explicit CallScope(const char* name, Args... args) : active_(Recording()) {
    if (active_) [[unlikely]]
      Begin(name, {double(args)...});
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;
  ~CallScope() {
    if (active_) [[unlikely]]
      End();
  }
  // Adds arguments after the initial ones (vertices, texture descriptions).
  void AddVertex(const GrVertex* v) {
    if (active_) [[unlikely]]
      RecordVertex(v);
  }
  void AddTexInfo(const GrTexInfo* info) {
    if (active_) [[unlikely]]
      RecordTexInfo(info);
  }

 private:
  static void Begin(const char* name, std::initializer_list<double> args);
  static void End();
  static void RecordVertex(const GrVertex* v);
  static void RecordTexInfo(const GrTexInfo* info);

  bool active_;
};

}  // namespace glide
