/*
 * Sends a notification as an asynchronous D-Bus call and looks at the answer later, on the event
 * loop. A missing bus and an error reply share one flag, so a run of failures makes one log line;
 * a good reply clears the flag, and the next failure is logged again.
 */
#include "qt/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace sv {

namespace {

// Milliseconds, sent as the expiry time in the call.
constexpr int kShownMs = 10000;

}  // namespace

void DesktopNotifier::Notify(const std::string& title, const std::string& body) {
  QDBusConnection bus = bus_ ? *bus_ : QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    if (!failureSaid_) log_("Desktop notifications: no session bus");
    failureSaid_ = true;
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                     QStringLiteral("/org/freedesktop/Notifications"),
                                                     QStringLiteral("org.freedesktop.Notifications"),
                                                     QStringLiteral("Notify"));
  // Order and types have to match the service's method signature; 0u is the id to replace, so an
  // earlier notification is left alone.
  call << QStringLiteral("Sorvanta") << 0u << QString() << QString::fromStdString(title)
       << QString::fromStdString(body) << QStringList() << QVariantMap() << kShownMs;
  // A child of this object, so an answer still due when the notifier goes is dropped with the
  // watcher.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<unsigned> reply = *w;
    if (reply.isError()) {
      if (!failureSaid_) log_("Desktop notifications: " + reply.error().message().toStdString());
      failureSaid_ = true;
    } else {
      failureSaid_ = false;
    }
  });
}

}  // namespace sv
