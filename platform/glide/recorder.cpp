#include "platform/glide/recorder.h"

#include <cstdio>

#include "platform/glide/device.h"

namespace glide {

namespace {

bool gRecording = false;
std::vector<RecordedCall> gCalls;

}  // namespace

bool Recording() { return gRecording; }

CallScope::CallScope(const char* name, std::initializer_list<double> args)
    : active_(gRecording), name_(name) {
  if (active_) args_.assign(args.begin(), args.end());
}

CallScope::~CallScope() {
  if (!active_) return;
  gCalls.push_back(RecordedCall{name_, std::move(args_), StateHash()});
}

void CallScope::AddVertex(const GrVertex* v) {
  if (!active_) return;
  if (!v) {
    args_.push_back(0.0);
    return;
  }
  const float* f = &v->x;
  for (int i = 0; i < 15; ++i) args_.push_back(f[i]);
}

void CallScope::AddTexInfo(const GrTexInfo* info) {
  if (!active_) return;
  if (!info) {
    args_.push_back(-1.0);
    return;
  }
  args_.insert(args_.end(), {double(info->smallLod), double(info->largeLod), double(info->aspectRatio),
                             double(info->format)});
}

void StartRecording() { gRecording = true; }
void StopRecording() { gRecording = false; }
void ClearRecordedCalls() { gCalls.clear(); }
const std::vector<RecordedCall>& RecordedCalls() { return gCalls; }

std::string FormatCall(const RecordedCall& call) {
  std::string s = call.name + "(";
  for (size_t i = 0; i < call.args.size(); ++i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%.9g", i ? ", " : "", call.args[i]);
    s += buf;
  }
  return s + ")";
}

uint64_t StateHash() { return HashRenderState(Dev().state); }

}  // namespace glide
