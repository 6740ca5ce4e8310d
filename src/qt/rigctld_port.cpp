#include "qt/rigctld_port.h"

#include "core/configuration.h"
#include "remote/listen_address.h"
#include "remote/rigctld_access.h"

namespace sv {

std::unique_ptr<RigctldPort> OpenRigctldPort(Program& program, const std::optional<std::string>& commandLine) {
  const std::string where = commandLine.value_or(program.app.RigctldListen);
  if (where.empty()) return nullptr;
  std::string why;
  const std::optional<ListenAddress> address = ParseListenAddress(where, why);
  auto port = std::make_unique<RigctldPort>(program, ReadRigctldIdle(program.app.IniPath));
  std::optional<RigctldAccess> access;
  if (address) access = PrepareRigctldAccess(ReadRigctldAccess(program.app.IniPath), *address, program.app.IniPath, why);
  if (access) {
    port->server.SetAccess(access->secret, access->allow);
    why = port->server.Listen(*address);
  }
  if (!why.empty()) {
    program.app.LogMessage("rigctld port " + where + " not opened: " + why);
    return nullptr;
  }
  program.app.LogMessage("rigctld port open on " + where);
  if (!access->note.empty()) program.app.LogMessage(access->note);
  return port;
}

}  // namespace sv
