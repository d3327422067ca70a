#pragma once
// The fixtures of the network level tests: the command node pools, and machines on a bus.

#include <gtest/gtest.h>

#include "net_machine.h"

namespace nettest {

// The command node pools the tick instructions come from.
class PoolsTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallTickInstructionMakers();
    InitNodePools();
  }
  void TearDown() override { PurgeNodePools(); }
};

// Machines joined by a bus, on a clock the test moves.
class BusTest : public PoolsTest {
 protected:
  void Make(int count) {
    for (int s = 0; s < count; ++s)
      machines.push_back(std::make_unique<Machine>(s, count, bus.Port(NetIdOf(s)), &now));
  }
  Machine& M(int slot) { return *machines[slot]; }
  // Frames of 16 ms for ms milliseconds.
  void Run(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 16) {
      now += 16;
      for (auto& m : machines) m->Frame();
    }
  }
  void TearDown() override {
    machines.clear();
    PoolsTest::TearDown();
  }
  uint32_t now = 1000;
  Bus bus;
  std::vector<std::unique_ptr<Machine>> machines;
};

}  // namespace nettest
