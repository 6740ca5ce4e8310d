#pragma once
// The network port as the program runs it: at the address the command line gives for this run,
// else the configuration's, driving the program's own VFO panel, with the configuration's idle
// limit for clients. Whether it opened goes to the message log.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/program.h"
#include "app/remote_parts.h"
#include "qt/rigctl_server.h"
#include "app/vfo_front_panel.h"

namespace sv {

struct RigctldPort {
  explicit RigctldPort(Program& program, std::chrono::seconds idleLimit = RigctlServer::kDefaultIdleLimit)
      : panel(program.app, program.window.vfo), server(RigctlPartsOf(program.app), panel, idleLimit) {}

  VfoFrontPanel panel;
  RigctlServer server;
};

// The open port, or nothing when none is asked for or it could not be opened.
std::unique_ptr<RigctldPort> OpenRigctldPort(Program& program, const std::optional<std::string>& commandLine);

}  // namespace sv
