#include "qt/rigctld_port.h"

#include "core/configuration.h"
#include "remote/listen_address.h"

namespace sv {

std::unique_ptr<RigctldPort> OpenRigctldPort(Program& program, const std::optional<std::string>& commandLine) {
  const std::string where = commandLine.value_or(program.app.RigctldListen);
  if (where.empty()) return nullptr;
  std::string why;
  const std::optional<ListenAddress> address = ParseListenAddress(where, why);
  auto port = std::make_unique<RigctldPort>(program, ReadRigctldIdle(program.app.IniPath));
  if (address) why = port->server.Listen(*address);
  if (!why.empty()) {
    program.app.LogMessage("rigctld port " + where + " not opened: " + why);
    return nullptr;
  }
  program.app.LogMessage("rigctld port open on " + where);
  return port;
}

}  // namespace sv
