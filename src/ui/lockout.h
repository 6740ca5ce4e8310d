#pragma once
// Lockout: a channel Scan passes by for the rest of this run. It stays valid in the store and in
// saved files; only the scan skips it.

#include "core/app.h"

namespace sv {

void LockOutChannel(App& app, int channel);
void ClearLockouts(App& app);

}  // namespace sv
