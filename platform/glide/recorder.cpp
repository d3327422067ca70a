#include "platform/glide/recorder.h"

#include <cstdio>

#include "platform/glide/device.h"

namespace glide {

namespace {

std::vector<RecordedCall> gCalls;

}  // namespace

namespace recorder_flag {
bool on = false;
}

void CallScope::Begin(const char* name, std::initializer_list<double> args) {
  name_ = name;
  args_.assign(args.begin(), args.end());
}

void CallScope::End() { gCalls.push_back(RecordedCall{name_, std::move(args_), StateHash()}); }

void CallScope::RecordVertex(const GrVertex* v) {
  if (!v) {
    args_.push_back(0.0);
    return;
  }
  const float* f = &v->x;
  for (int i = 0; i < 15; ++i) args_.push_back(f[i]);
}

void CallScope::RecordTexInfo(const GrTexInfo* info) {
  if (!info) {
    args_.push_back(-1.0);
    return;
  }
  args_.insert(args_.end(), {double(info->smallLod), double(info->largeLod), double(info->aspectRatio),
                             double(info->format)});
}

void StartRecording() { recorder_flag::on = true; }
void StopRecording() { recorder_flag::on = false; }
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
