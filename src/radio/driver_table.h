#pragma once
// The driver that serves each protocol, by the protocol table's rows (core/protocols.h), in the
// same order: a new row without a driver here does not build.

#include <array>
#include <memory>

#include "core/protocols.h"
#include "radio/driver_context.h"
#include "radio/local_radio.h"
#include "radio/radio_driver.h"

namespace sv {

// `stored` is for the test radio, whose state is the program's own channel.
using DriverFactory = std::unique_ptr<RadioDriver> (*)(const DriverContext& ctx,
                                                       const LocalRadio::StoredChannel& stored);

struct DriverRow {
  Protocol code;
  DriverFactory make;
};

// One driver a row, made for the dispatch's whole life: a driver keeps what it learnt of its
// radio (an AOR3000's bank, a Hamlib rig's features) across a switch to another profile and back.
std::array<std::unique_ptr<RadioDriver>, kProtocolCount> MakeDrivers(const DriverContext& ctx,
                                                                     const LocalRadio::StoredChannel& stored);

}  // namespace sv
