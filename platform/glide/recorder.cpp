/*
 * Keeps a log of calls, each with its arguments and a hash of the render state it left behind.
 * Begin opens an entry on a stack, the Record functions append to the innermost one, and End moves
 * it to the finished list. Clearing empties only that list, so a call still open is logged later.
 */
#include "platform/glide/recorder.h"

#include <cstdio>

#include "platform/glide/device.h"

namespace glide {

namespace {

std::vector<RecordedCall> gCalls;
// The calls entered and not yet returned, innermost last: a call made inside another is
// recorded when it returns, before the one around it.
std::vector<RecordedCall> gOpen;

}  // namespace

namespace recorder_flag {
bool on = false;
}

void CallScope::Begin(const char* name, std::initializer_list<double> args) {
  gOpen.push_back(RecordedCall{name, std::vector<double>(args.begin(), args.end()), 0});
}

void CallScope::End() {
  RecordedCall call = std::move(gOpen.back());
  gOpen.pop_back();
  call.stateHash = StateHash();
  gCalls.push_back(std::move(call));
}

void CallScope::RecordVertex(const GrVertex* v) {
  std::vector<double>& args = gOpen.back().args;
  if (!v) {
    args.push_back(0.0);
    return;
  }
  // Reads fifteen consecutive floats from x on, so the order of GrVertex's members matters here.
  const float* f = &v->x;
  for (int i = 0; i < 15; ++i) args.push_back(f[i]);
}

void CallScope::RecordTexInfo(const GrTexInfo* info) {
  std::vector<double>& args = gOpen.back().args;
  if (!info) {
    args.push_back(-1.0);
    return;
  }
  args.insert(args.end(), {double(info->smallLod), double(info->largeLod), double(info->aspectRatio),
                           double(info->format)});
}

void StartRecording() { recorder_flag::on = true; }
// A scope already active still ends, since it tests its own copy of the flag; gOpen stays
// balanced.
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

uint64_t StateHash() { return HashRenderState(Dev().State()); }

}  // namespace glide
