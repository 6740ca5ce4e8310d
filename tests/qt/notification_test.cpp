// Desktop notifications on a private session bus (dbus-daemon started by the test), with a
// stand-in for the desktop's notification service that keeps what it is told.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "engine/alert_program.h"
#include "qt/desktop_notifier.h"
#include "qt_loop.h"
#include "scratch_dir.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;

// Plays the notification service at one end of a private bus while the notifier sends from the
// other. Each end has its own connection, so a message really passes through the daemon. Both ends
// live in this thread, so calls are delivered only while the test runs the event loop. The bus
// must be up and the service registered before the first notification is sent, and the service is
// withdrawn later to see how a failure is logged.
class NotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  std::vector<std::pair<QString, QString>> shown;  // summary, body
  QString app;

 public slots:
  // D-Bus finds the slot by its name and argument types, so these must keep to the order and types
  // of the desktop's Notify call even where a value is not used. The returned number starts at 1,
  // since it is the count after adding.
  unsigned Notify(const QString& appName, unsigned, const QString&, const QString& summary, const QString& body,
                  const QStringList&, const QVariantMap&, int) {
    app = appName;
    shown.emplace_back(summary, body);
    return static_cast<unsigned>(shown.size());
  }
};

TEST(DesktopNotifications, TheHitReachesTheNotificationService) {
  if (!std::filesystem::exists("/usr/bin/dbus-daemon")) GTEST_SKIP() << "dbus-daemon is not installed";
  ScratchDir scratch("sv-dbus");
  const auto config = scratch / "session.conf";
  // A bus of the test's own: a socket in its folder, anyone of this user may connect.
  {
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the daemon reads it.
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:path="
                          << (scratch / "bus").string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
  }
  // --nofork keeps the daemon as the child itself, so the object that started it still holds the
  // right process.
  ChildProcess daemon({"/usr/bin/dbus-daemon", "--config-file=" + config.string(), "--nofork", "--nopidfile"},
                      ChildOutput{scratch / "dbus.out", {}});
  // The socket appears only once the daemon listens; connecting sooner would fail.
  ASSERT_TRUE(daemon.WaitForPath(scratch / "bus", 10s)) << ReadFile(scratch / "dbus.out");
  const QString address = QString::fromStdString("unix:path=" + (scratch / "bus").string());

  QDBusConnection serviceBus = QDBusConnection::connectToBus(address, QStringLiteral("sv-test-service"));
  ASSERT_TRUE(serviceBus.isConnected()) << serviceBus.lastError().message().toStdString();
  NotificationService service;
  ASSERT_TRUE(serviceBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                        QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(serviceBus.registerService(QStringLiteral("org.freedesktop.Notifications")));

  // The second connection name matters: with the first one Qt would hand back the same connection.
  QDBusConnection programBus = QDBusConnection::connectToBus(address, QStringLiteral("sv-test-program"));
  ASSERT_TRUE(programBus.isConnected());
  // Declared before the notifier, whose callback refers to it, so it outlives the notifier.
  std::vector<std::string> log;
  DesktopNotifier notifier([&log](const std::string& line) { log.push_back(line); });
  notifier.UseBus(programBus);

  HitEvent hit;
  // The hit's time, 23:05:07, and its frequency, 14652000 in units of 10 Hz, come back in the body
  // as 23:05:07 and 146.52000 MHz.
  hit.hit.start = DateTime{std::chrono::local_days{std::chrono::year{2027} / 1 / 3}} + 23h + 5min + 7s;
  hit.hit.channel = 12;
  hit.hit.freq = 14652000;
  hit.hit.mode = 1;
  hit.hit.strongest = 9;
  hit.hit.service = "Fire dispatch";
  const AlertText text = NotificationText("Fire", hit);
  notifier.Notify(text.title, text.body);
  ASSERT_TRUE(RunLoopUntil([&] { return !service.shown.empty(); }, 10s));
  EXPECT_EQ(service.app.toStdString(), "Sorvanta");
  EXPECT_EQ(service.shown[0].first.toStdString(), "Sorvanta: Fire");
  EXPECT_EQ(service.shown[0].second.toStdString(), "23:05:07 ch 12 146.52000 MHz FM strength 9\nFire dispatch");
  // Gives a late error line time to arrive before the log is checked to be empty.
  RunLoopFor(50ms);
  EXPECT_TRUE(log.empty());

  // The service gone: said once, however many alerts follow.
  serviceBus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
  for (int n = 0; n < 3; ++n) notifier.Notify(text.title, text.body);
  ASSERT_TRUE(RunLoopUntil([&] { return !log.empty(); }, 10s));
  // The wait above ends at the first line, so the loop runs on to let any line from the other two
  // calls show up.
  RunLoopFor(200ms);
  EXPECT_EQ(log.size(), 1u);
  // Qt keeps named connections until they are dropped by name, even after the objects here are
  // gone.
  QDBusConnection::disconnectFromBus(QStringLiteral("sv-test-service"));
  QDBusConnection::disconnectFromBus(QStringLiteral("sv-test-program"));
}

}  // namespace
}  // namespace sv::testing

#include "notification_test.moc"
