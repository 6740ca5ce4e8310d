// Each protocol row names its simulator, and radiosim holds no simulator that no row names: the
// drivers' tests and the end-to-end runs find a protocol's radio through its row alone.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/protocols.h"
#include "radiosim/sim_protocols.h"

namespace sv {
namespace {

TEST(ProtocolSimulatorsTest, EveryRowOnTheProgramsPortHasItsSimulatorAndNoSimulatorIsLeftOver) {
  std::set<std::string> named;
  for (const ProtocolRow& row : kProtocols) {
    if (row.port == PortUse::Program) {
      EXPECT_FALSE(row.simulator.empty()) << row.name << " has no simulator";
    } else {
      EXPECT_TRUE(row.simulator.empty()) << row.name << " opens no line a simulator could sit on";
    }
    if (row.simulator.empty()) continue;
    EXPECT_NE(radiosim::FindSimProtocol(row.simulator), nullptr) << row.name << ": " << row.simulator;
    EXPECT_TRUE(named.insert(std::string(row.simulator)).second) << row.simulator << " named twice";
  }
  for (const radiosim::SimProtocolRow& sim : radiosim::SimProtocols())
    EXPECT_TRUE(named.contains(std::string(sim.name))) << sim.name << " is no protocol row's simulator";
}

}  // namespace
}  // namespace sv
