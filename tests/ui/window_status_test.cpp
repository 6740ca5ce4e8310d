// The main window's title (file in use, unsaved mark) and its status line (the radio's state).

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "scratch_dir.h"
#include "ui_fixture.h"
#include "ui/window_status.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The title shows only the last component of the path, so /home/me/air.frq becomes air.frq. With
// no file it is the bare program name, and "(no file)" appears only when there are unsaved changes
// for the star to mark.
TEST(MainWindowTitle, NamesTheFileAndMarksChanges) {
  struct Case {
    const char* file;
    bool changed;
    const char* title;
  };
  for (const Case& c : {Case{"", false, "Sorvanta"}, Case{"", true, "Sorvanta - (no file)*"},
                        Case{"/usr/share/sorvanta/examples/marine-vhf.frq", false, "Sorvanta - marine-vhf.frq"},
                        Case{"/home/me/air.frq", true, "Sorvanta - air.frq*"}}) {
    EXPECT_EQ(MainWindowTitle({c.file, c.changed}), c.title);
  }
}

class RadioStatus : public ::testing::Test {
 protected:
  // An empty regular file stands in for the serial device, since the status line marks a path that
  // does not exist as missing.
  RadioStatus() { std::ofstream(device) << ""; }
  ScratchDir scratch{"sv-status"};
  // Built from scratch, so it must stay declared after it: members are initialised in declaration
  // order.
  fs::path device = scratch.path() / "ttyUSB0";
};

TEST_F(RadioStatus, SaysProtocolPortDeviceSpeedAndWhetherTheRadioAnswers) {
  struct Case {
    Protocol protocol;
    int baud;
    int rigModel;
    bool deviceThere;
    bool answering;
    std::string text;
  };
  const std::string dev = device.string();
  // Never created, so a status naming it has to say missing.
  const fs::path gone = scratch.path() / "ttyUSB7";
  // BaudIndex picks a speed and is not one itself: 0 gives 300, 4 gives 9600 and 5 gives 19200. A
  // missing device and an answering radio are reported independently, as the AOR8000 case shows.
  // Hamlib model 1 and LOCAL leave out port and speed altogether.
  for (const Case& c : {
           Case{Protocol::Kenwood, 4, 0, true, true, "KENWOOD on COM1 (" + dev + "), 9600 baud, answering"},
           Case{Protocol::Icom, 0, 0, true, false, "ICOM on COM1 (" + dev + "), 300 baud, not answering"},
           Case{Protocol::Aor8000, 5, 0, false, true,
                "AOR8000 on COM1 (" + gone.string() + ", missing), 19200 baud, answering"},
           Case{Protocol::Hamlib, 4, 3041, true, true, "HAMLIB model 3041 on COM1 (" + dev + "), 9600 baud, answering"},
           Case{Protocol::Hamlib, 4, 1, true, true, "HAMLIB model 1, answering"},
           Case{Protocol::Local, 4, 0, true, true, "LOCAL: no radio, signals come from clicks on the meter"},
       }) {
    RadioProfile radio;
    radio.Protocol = c.protocol;
    radio.BaudIndex = static_cast<std::int16_t>(c.baud);
    radio.RigModel = c.rigModel;
    radio.ComPort = 1;
    EXPECT_EQ(RadioStatusText(radio, c.deviceThere ? device : gone, c.answering), c.text);
  }
}

TEST_F(RadioStatus, ShowsTheDeviceALinkLeadsTo) {
  const fs::path link = scratch.path() / "com1";
  // The relative target counts from the directory of the link, not from the working directory of
  // the test.
  fs::create_symlink("ttyUSB0", link);  // relative, as `ln -s` often makes them
  EXPECT_EQ(ShownDevice(link), device);
  const fs::path absolute = scratch.path() / "com2";
  fs::create_symlink(device, absolute);
  EXPECT_EQ(ShownDevice(absolute), device);
  EXPECT_EQ(ShownDevice(device), device) << "a device named directly";
}

class WindowStatusTest : public UiTest {
 protected:
  WindowStatusTest() {
    // The callback reads state at each call, so a test changes what the window sees by assigning
    // to the member.
    w.windowStatus.fileState = [this] { return state; };
    // Ports count from 1 and device names from 0, so port 1 gives /dev/ttyS0.
    w.windowStatus.portDevice = [](int n) { return fs::path("/dev/ttyS" + std::to_string(n - 1)); };
    app.Radios[0].Protocol = Protocol::Kenwood;
    app.Radios[0].ComPort = 1;
    app.Radios[0].BaudIndex = 4;
  }
  FileState state;
};

TEST_F(WindowStatusTest, FollowsTheFileAndTheRadioAtTheVfosRefresh) {
  w.RefreshVfo();
  EXPECT_EQ(w.window.Caption(), "Sorvanta");
  // rfind with position 0 tests for a prefix. The rest of the text depends on whether the machine
  // running the test has that device.
  EXPECT_EQ(w.windowStatus.StatusLbl.Caption().rfind("KENWOOD on COM1 (/dev/ttyS0", 0), 0u)
      << w.windowStatus.StatusLbl.Caption();

  state = {"/tmp/air.frq", true};
  w.RefreshVfo();
  EXPECT_EQ(w.window.Caption(), "Sorvanta") << "not again within half a second";
  // Moves the fixture's clock past the half second, so the next refresh takes up the new state.
  host.Advance(600ms);
  w.RefreshVfo();
  EXPECT_EQ(w.window.Caption(), "Sorvanta - air.frq*");

  app.Radios[1].Protocol = Protocol::Local;
  app.CurRadio = 1;
  w.ShowSelectedRadio();  // a change of radio shows at once
  EXPECT_EQ(w.windowStatus.StatusLbl.Caption(), "LOCAL: no radio, signals come from clicks on the meter");
}

}  // namespace
}  // namespace sv::testing
