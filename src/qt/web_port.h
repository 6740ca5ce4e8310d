#pragma once
// The web page as the program runs it: at the address the command line gives for this run, else
// the configuration's [Web] LISTEN; beyond loopback with the token from its own file. Where it
// listens, or why it cannot, goes to the message log; the token never does.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/program.h"
#include "app/remote_parts.h"
#include "core/web_settings.h"
#include "qt/web_server.h"
#include "remote/web_api.h"

namespace sv {

struct WebPort {
  WebPort(Program& program, WebServerOptions options, std::unique_ptr<QTcpServer> tcp)
      : api(WebApiPartsOf(program.app), program.engine.hitStream, program.window.vfo),
        server(api, std::move(options), std::move(tcp)) {}
  WebApi api;
  WebServer server;
};

// The open page, or nothing when none is asked for or it could not be opened.
std::unique_ptr<WebPort> OpenWebPort(Program& program, const std::optional<std::string>& commandLine);

// `sorvanta --web-token`: the token, made if there is none; exit status 0, or 1 with the reason.
int PrintWebToken(const std::filesystem::path& iniPath);

}  // namespace sv
