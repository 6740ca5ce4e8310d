#pragma once
// Pieces the end-to-end tests share: a scratch folder, one radiosim run, and the
// QCoreApplication the Qt host needs.

#include <QCoreApplication>

#include <filesystem>
#include <string>
#include <vector>

#include "radiosim_run.h"
#include "scratch_dir.h"

namespace sv::testing {

QCoreApplication& QtApp();

// A configuration whose radio 1 is on COM1, with the `com1` link beside it pointing at the
// simulator; `radio` holds the protocol's keys. Returns the configuration's path.
std::filesystem::path WriteSimulatorConfig(const std::filesystem::path& dir, const RadioSim& sim,
                                           const std::string& radio);

}  // namespace sv::testing
