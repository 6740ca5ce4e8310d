#include "ui/lockout.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/number_format.h"

namespace sv {

void LockOutChannel(App& app, int channel) {
  if (channel < 0 || channel >= kChannelCount) return;
  bool& locked = app.LockedOut[static_cast<std::size_t>(channel)];
  if (locked) return;
  locked = true;
  app.LogMessage(fmt::format("CH {:03d} {}mhz locked out", channel,
                             FreqToMhzText(app.Store.Channels[static_cast<std::size_t>(channel)].Freq)));
}

void ClearLockouts(App& app) {
  const auto n = std::count(app.LockedOut.begin(), app.LockedOut.end(), true);
  if (n == 0) return;
  app.LockedOut.fill(false);
  app.LogMessage(fmt::format("Lockouts cleared ({} channel{})", n, n == 1 ? "" : "s"));
}

}  // namespace sv
