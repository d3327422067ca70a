#pragma once
// The call recorder's hook inside the calls: a CallScope on entry records the call with the
// state hash taken when the call returns (only while recording).

#include <initializer_list>
#include <vector>

#include "platform/glide/glide.h"

namespace glide {

bool Recording();

class CallScope {
 public:
  CallScope(const char* name, std::initializer_list<double> args);
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;
  ~CallScope();
  // Adds arguments after the initial ones (vertices, texture descriptions).
  void AddVertex(const GrVertex* v);
  void AddTexInfo(const GrTexInfo* info);

 private:
  bool active_;
  const char* name_;
  std::vector<double> args_;
};

}  // namespace glide
