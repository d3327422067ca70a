/*
 * Answers stick calls from fields that a test sets beforehand and logs the commands as text in
 * calls, in the order they arrive. SetPort and Init work together: the port set last decides
 * whether Init opens the stick, and Status and Error then report that state until Close. The plain
 * queries, GetPosition among them, leave no trace in the log.
 */
#include "platform/haptics/fake_stick.h"

#include <algorithm>
#include <cstring>

namespace haptics {

const char* EffectName(Effect effect) {
  switch (effect) {
    case Effect::kJolt: return "Jolt";
    case Effect::kButtonReflexJolt: return "ButtonReflexJolt";
    case Effect::kXVibration: return "XVibration";
    case Effect::kYVibration: return "YVibration";
    case Effect::kBuffeting: return "Buffeting";
    case Effect::kVectorForce: return "VectorForce";
    case Effect::kXYVectorForce: return "XYVectorForce";
    case Effect::kXSpring: return "XSpring";
    case Effect::kYSpring: return "YSpring";
  }
  return "?";
}

bool FakeStick::Available() { return present; }

bool FakeStick::HasEntry(const char* name) {
  return name && std::find(missingEntries.begin(), missingEntries.end(), name) == missingEntries.end();
}

int32_t FakeStick::SetPort(int32_t port) {
  calls.push_back("SetPort:" + std::to_string(port));
  port_ = port;
  return 1;
}

int32_t FakeStick::Init(void* info) {
  calls.push_back("Init");
  if (info) std::memset(info, 0, kStickInfoSize);
  // port_ starts at 0, so Init before SetPort fails with the default stickPort of 1. The test for
  // 0 keeps "no stick" from matching a port of 0.
  open_ = stickPort != 0 && port_ == stickPort;
  return open_ ? 1 : 0;
}

int32_t FakeStick::Status(void*) { return open_ ? 1 : 0; }
int32_t FakeStick::Error() { return open_ ? 0 : 1; }

int32_t FakeStick::Close() {
  calls.push_back("Close");
  open_ = false;
  return 1;
}

int32_t FakeStick::EnableForces() {
  calls.push_back("EnableForces");
  // A negative count refuses without being used up; a count of 2 answers 0, 0, then 1.
  if (enableFailures < 0) return 0;
  if (enableFailures > 0) {
    --enableFailures;
    return 0;
  }
  return 1;
}

int32_t FakeStick::DisableForces() {
  calls.push_back("DisableForces");
  return 1;
}

int32_t FakeStick::ClearForces() {
  calls.push_back("ClearForces");
  return 1;
}

int32_t FakeStick::EnablePositionReporting(int32_t rate) {
  calls.push_back("EnablePositionReporting:" + std::to_string(rate));
  return 1;
}

int32_t FakeStick::DisablePositionReporting() {
  calls.push_back("DisablePositionReporting");
  return 1;
}

int32_t FakeStick::GetPosition(StickPosition* out) {
  // With an answer of 0 the caller's struct stays as it was.
  if (positionAnswer) *out = position;
  return positionAnswer;
}

int32_t FakeStick::StartEffect(Effect effect, int32_t a, int32_t b) {
  // Logged as "Jolt:5000,200", before the answer, so refused starts are in the log too.
  calls.push_back(std::string(EffectName(effect)) + ":" + std::to_string(a) + "," + std::to_string(b));
  return startAnswer;
}

int32_t FakeStick::ClearEffect(Effect effect) {
  calls.push_back(std::string(EffectName(effect)) + "Clear");
  return clearAnswer;
}

int FakeStick::Count(const std::string& call) const {
  // Matches whole entries: "SetPort" does not count "SetPort:2".
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

}  // namespace haptics
