// The network port on the Qt host while a client floods it with commands: a click on the window
// still takes effect at once, and the flood is answered. Real time is measured, so the test runs
// alone with the other responsiveness tests, under the same bound.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/program.h"
#include "loopback.h"
#include "qt/qt_host.h"
#include "qt/rigctld_port.h"
#include "qt/view/main_window_view.h"
#include "scratch_dir.h"

namespace sv::testing {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// One client that sends "f" as fast as the port takes it and reads every answer, on two threads.
class Flood {
 public:
  explicit Flood(int port) {
    fd_ = ConnectLoopback(port);
    connected_ = fd_ >= 0;
    if (!connected_) return;
    sender_ = std::thread([this] {
      std::string burst;
      for (int n = 0; n < 4096; ++n) burst += "f\n";
      while (!stop_)
        if (::send(fd_, burst.data(), burst.size(), MSG_NOSIGNAL) <= 0) break;
    });
    reader_ = std::thread([this] {
      char buf[16384];
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) break;
        answered_ += static_cast<std::size_t>(n);
      }
    });
  }
  ~Flood() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    if (sender_.joinable()) sender_.join();
    if (reader_.joinable()) reader_.join();
    ::close(fd_);
  }
  bool Connected() const { return connected_; }
  std::size_t Answered() const { return answered_; }

 private:
  int fd_ = -1;
  bool connected_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> answered_{0};
  std::thread sender_, reader_;
};

TEST(RigctldFlood, ClickTakesEffectAtOnceWhileAClientFloodsThePort) {
  ASSERT_NE(qApp, nullptr);
  const ScratchDir scratch("sv-rigctld-flood");
  const std::filesystem::path dir = scratch.path();
  QtHost host(QtHost::Mode::Headless);
  Program program(host, dir / "SORVANTA.INI");
  App& app = program.app;
  view::MainWindowView view(program.window);
  app.StartUp();
  RigctldPort port(program);
  ASSERT_EQ(port.server.Listen(ListenAddress{"127.0.0.1", 0}), "");

  Flood flood(port.server.Port());
  ASSERT_TRUE(flood.Connected());
  QWidget* digit = view.WidgetFor(program.window.vfo.VFOFrq[3]);
  ASSERT_NE(digit, nullptr);
  std::optional<milliseconds> clicked, seen;
  std::int32_t tunedTo = -1;
  QTimer click;
  click.setSingleShot(true);
  QObject::connect(&click, &QTimer::timeout, [&] {
    clicked = host.Elapsed();
    QTest::mouseClick(digit, Qt::LeftButton);
    tunedTo = app.Queue.Pending.Freq;
  });
  const milliseconds start = host.Elapsed();
  click.start(700);
  while (!seen && host.Elapsed() - start < 10s) {
    app.RunRequestStep();
    if (clicked && app.Cur.Freq == tunedTo) seen = host.Elapsed();
  }
  ASSERT_TRUE(clicked.has_value());
  ASSERT_TRUE(seen.has_value()) << "no effect within 10 s";
  const milliseconds latency = *seen - *clicked;
  std::printf("click under a flooding client: %lld ms, %zu bytes of answers\n",
              static_cast<long long>(latency.count()), flood.Answered());
  EXPECT_LT(latency, 200ms);
  EXPECT_GT(flood.Answered(), 0u) << "the flood is served too";
}

}  // namespace
}  // namespace sv::testing
