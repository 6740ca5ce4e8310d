#pragma once
// Desktop notifications through the freedesktop notification service on the session bus. The
// call is sent without waiting for its answer; a desktop without the service is said once.

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <optional>
#include <string>

namespace sv {

class DesktopNotifier : public QObject {
  Q_OBJECT
 public:
  using Log = std::function<void(const std::string&)>;
  explicit DesktopNotifier(Log log) : log_(std::move(log)) {}

  void Notify(const std::string& title, const std::string& body);
  // Another bus than the session's (a test's private one).
  void UseBus(const QDBusConnection& bus) { bus_ = bus; }

 private:
  Log log_;
  std::optional<QDBusConnection> bus_;
  bool failureSaid_ = false;
};

}  // namespace sv
