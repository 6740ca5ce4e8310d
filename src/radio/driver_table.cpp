#include "radio/driver_table.h"

#include "radio/aor3000_driver.h"
#include "radio/aor8000_driver.h"
#include "radio/civ_driver.h"
#include "radio/hamlib_driver.h"
#include "radio/kenwood_driver.h"
#include "radio/local_radio.h"

namespace sv {

namespace {

template <class Driver, auto... Args>
std::unique_ptr<RadioDriver> Make(const DriverContext& ctx, const LocalRadio::StoredChannel&) {
  return std::make_unique<Driver>(ctx, Args...);
}

std::unique_ptr<RadioDriver> MakeLocal(const DriverContext& ctx, const LocalRadio::StoredChannel& stored) {
  return std::make_unique<LocalRadio>(ctx.host, stored);
}

constexpr std::array<DriverRow, kProtocolCount> kDrivers = {{
    {Protocol::Local, MakeLocal},
    {Protocol::Icom, Make<CivDriver, CivDriver::Variant::Icom>},
    {Protocol::Kenwood, Make<KenwoodDriver>},
    {Protocol::Aor3000, Make<Aor3000Driver>},
    {Protocol::Aor8000, Make<Aor8000Driver>},
    {Protocol::Opto, Make<CivDriver, CivDriver::Variant::Opto>},
    {Protocol::Hamlib, Make<HamlibDriver>},
}};

// A row left out is value-initialised (code LOCAL, no factory), and only the first row is LOCAL:
// comparing the codes finds it. (Comparing the factories with null is not a constant expression
// under the sanitizers.)
constexpr bool EveryRowHasItsDriver() {
  for (std::size_t i = 0; i < kProtocolCount; ++i)
    if (kDrivers[i].code != kProtocols[i].code) return false;
  return true;
}
static_assert(EveryRowHasItsDriver(), "each protocol row needs its driver, in the table's order");

}  // namespace

std::array<std::unique_ptr<RadioDriver>, kProtocolCount> MakeDrivers(const DriverContext& ctx,
                                                                     const LocalRadio::StoredChannel& stored) {
  std::array<std::unique_ptr<RadioDriver>, kProtocolCount> drivers;
  for (std::size_t i = 0; i < kProtocolCount; ++i) drivers[i] = kDrivers[i].make(ctx, stored);
  return drivers;
}

}  // namespace sv
