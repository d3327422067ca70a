#pragma once
// A stand-in stick for tests: configurable presence, port, answers and position, and a log
// of the calls it was given.

#include <string>
#include <vector>

#include "platform/haptics/stick_library.h"

namespace haptics {

class FakeStick : public StickBackend {
 public:
  bool present = true;                      // the library is there
  std::vector<std::string> missingEntries;  // entries the library lacks
  int32_t stickPort = 1;                    // the port the stick answers on (0: no stick)
  int enableFailures = 0;                   // _EnableForces answers 0 this often (-1: always)
  int32_t positionAnswer = 1;               // what _GetStickPosition answers
  StickPosition position{};                 // what it reports
  int32_t startAnswer = 1;                  // what the effect starts answer
  int32_t clearAnswer = 1;                  // what the effect clears answer
  std::vector<std::string> calls;           // "SetPort:2", "Init", "EnableForces", ...

  bool Available() override;
  bool HasEntry(const char* name) override;
  int32_t SetPort(int32_t port) override;
  int32_t Init(void* info) override;
  int32_t Status(void* info) override;
  int32_t Error() override;
  int32_t Close() override;
  int32_t EnableForces() override;
  int32_t DisableForces() override;
  int32_t ClearForces() override;
  int32_t EnablePositionReporting(int32_t rate) override;
  int32_t DisablePositionReporting() override;
  int32_t GetPosition(StickPosition* out) override;
  int32_t StartEffect(Effect effect, int32_t a, int32_t b) override;
  int32_t ClearEffect(Effect effect) override;

  // How often a call was made ("EnableForces", or "SetPort:2").
  int Count(const std::string& call) const;

 private:
  int32_t port_ = 0;
  bool open_ = false;
};

const char* EffectName(Effect effect);

}  // namespace haptics
