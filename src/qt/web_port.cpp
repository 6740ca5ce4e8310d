/*
 * Turns the web settings into a running server. The listen address is parsed first, then a token
 * is fetched if the address is beyond loopback, then the TLS server is built if a certificate is
 * named. These steps share one reason string, and the server is made only while that string is
 * empty. The result, good or bad, goes to the message log and to the web page box. A second entry
 * point prints the token for the command line.
 */
#include "qt/web_port.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "core/protocols.h"
#include "remote/listen_address.h"
#include "remote/web_access.h"

namespace sv {

namespace {

std::unique_ptr<QTcpServer> TlsServer(const WebSettings& settings, std::string& why) {
  QFile cert(QString::fromStdString(settings.certFile.string()));
  QFile key(QString::fromStdString(settings.keyFile.string()));
  if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
    why = "CERT_FILE or KEY_FILE cannot be read";
    return nullptr;
  }
  const QList<QSslCertificate> chain = QSslCertificate::fromDevice(&cert, QSsl::Pem);
  const QSslKey privateKey(&key, QSsl::Rsa, QSsl::Pem);
  QSslKey ecKey;
  // The key is tried as RSA first. That attempt has already read the file, so the second one, as
  // EC, needs the position put back to the start.
  if (privateKey.isNull()) {
    key.seek(0);
    ecKey = QSslKey(&key, QSsl::Ec, QSsl::Pem);
  }
  if (chain.isEmpty() || (privateKey.isNull() && ecKey.isNull())) {
    why = "CERT_FILE or KEY_FILE holds no PEM certificate or key";
    return nullptr;
  }
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setLocalCertificateChain(chain);
  tls.setPrivateKey(privateKey.isNull() ? ecKey : privateKey);
  tls.setPeerVerifyMode(QSslSocket::VerifyNone);
  auto server = std::make_unique<QSslServer>();
  server->setSslConfiguration(tls);
  server->setHandshakeTimeout(10000);
  return server;
}

}  // namespace

std::unique_ptr<WebPort> OpenWebPort(Program& program, const std::optional<std::string>& commandLine) {
  // The section start-up read with the rest of the configuration.
  const WebSettings& settings = program.app.Web;
  const std::filesystem::path tokenFile = settings.TokenFile(program.app.IniPath);
  const std::string where = commandLine.value_or(settings.listen);
  // No address means no page is wanted, so nothing is logged or shown. An empty string given on
  // the command line ends here too: value_or falls back to LISTEN only when no value was given at
  // all.
  if (where.empty()) return nullptr;
  std::string why;
  const std::optional<ListenAddress> address = ParseListenAddress(where, why);
  WebServerOptions options;
  // The folder start-up read with the rest of the configuration.
  options.recordings = program.app.Recording.Folder();
  if (address && !IsLoopbackAddress(address->host)) {
    const std::optional<std::string> token = LoadOrMakeWebToken(tokenFile, why);
    if (token) options.token = *token;
  }
  std::unique_ptr<QTcpServer> tcp;
  // A certificate or key that fails to load sets the reason, so the page stays closed instead of
  // falling back to plain HTTP.
  if (why.empty() && !settings.certFile.empty()) {
    tcp = TlsServer(settings, why);
    options.secure = tcp != nullptr;
  }
  std::unique_ptr<WebPort> port;
  if (address && why.empty()) {
    port = std::make_unique<WebPort>(program, options, std::move(tcp));
    port->api.station = settings.Station();
    // The last operation's answer says nothing of the radio when that operation was a signal
    // read of a radio without a report: its line's outage flag and its port say it instead.
    port->api.answering = [&program] {
      RadioDispatch& radio = program.radio;
      if (radio.Line().RadioSilent != kFalse) return false;
      switch (ProtocolRowOf(program.app.SelectedProtocol()).port) {
        case PortUse::None: return true;
        case PortUse::Own: return radio.Driver().OwnPortOpen();
        case PortUse::Program: break;
      }
      return program.port.PortOpen();
    };
    // An empty answer means the server is listening. Otherwise the branch below reports the
    // reason, and the new port is destroyed on return.
    why = port->server.Listen(*address);
  }
  if (!why.empty()) {
    program.app.LogMessage("web page " + where + " not opened: " + why);
    program.window.webPage.ShowNotOpened(where, why);
    return nullptr;
  }
  const std::string url = std::string(options.secure ? "https://" : "http://") + where;
  program.app.LogMessage("web page open on " + url +
                         (options.token.empty() ? "" : " (access token in " + tokenFile.string() + ")"));
  program.window.webPage.ShowOpen(url, options.token.empty() ? std::filesystem::path{} : tokenFile,
                                  options.token);
  return port;
}

// Standard output gets the token and a newline, nothing else; a failure goes to standard error.
int PrintWebToken(const std::filesystem::path& iniPath) {
  const WebSettings settings = ReadWebSettings(iniPath);
  std::string why;
  const std::optional<std::string> token = LoadOrMakeWebToken(settings.TokenFile(iniPath), why);
  if (!token) {
    std::fprintf(stderr, "sorvanta: %s\n", why.c_str());
    return 1;
  }
  std::printf("%s\n", token->c_str());
  return 0;
}

}  // namespace sv
