/*
 * Checks the arithmetic that places the message log window and the text file that keeps its place,
 * using plain rectangles and no real window. PlaceBesideMain chooses a first place next to the
 * main window; OnScreen brings a kept place back onto the present screen. FormatKeptPlace and
 * ParseKeptPlace turn a place into text and back, and WriteKeptPlace and ReadKeptPlace do the same
 * through a file. Positions beside the main window are those of the log's frame, kept ones those
 * of its client area, so the frame's margins come into most of the sums.
 */
#include "ui/message_log_place.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "scratch_dir.h"

namespace sv::testing {
namespace {

// Left, top, right and bottom: a client area of 600 x 180 has a frame 600 + 1 + 1 wide and 180 +
// 22 + 1 high.
constexpr FrameMargins kFrame{1, 22, 1, 1};
constexpr ScreenRect kScreen{0, 0, 1280, 1024};

// The last two numbers are the height of a text line and the width of a character, which set how
// far the log may be shrunk.
LogPlacing Placing(ScreenRect main, ScreenRect room = kScreen, int width = 600, int height = 180) {
  return {main, room, width, height, kFrame, 15, 7};
}

// The places are tried in the order right, below, left, above, and the first where the whole frame
// fits is taken. A frame that ends exactly on the edge fits: 678 + 602 = 1280. On the left the
// frame starts at 650 - 602 = 48, above at 500 - 203 = 297.
TEST(MessageLogPlace, GoesWhereTheScreenHasRoomClearOfTheMainWindow) {
  struct Case {
    const char* where;
    ScreenRect main;
    LogPlace expected;
  };
  // The log's frame is 602 x 203.
  const Case cases[] = {
      {"beside, top edges level", {10, 10, 500, 400}, {510, 10, 600, 180}},
      {"below, no room on the right", {600, 10, 600, 400}, {600, 410, 600, 180}},
      {"on the left, no room beside or below", {650, 500, 600, 520}, {48, 500, 600, 180}},
      {"above, room only there", {300, 500, 980, 520}, {300, 297, 600, 180}},
      {"beside, exactly up to the screen's edge", {0, 0, 678, 300}, {678, 0, 600, 180}},
  };
  for (const Case& c : cases) {
    const LogPlace at = PlaceBesideMain(Placing(c.main));
    EXPECT_EQ(at, c.expected) << c.where << ": got " << at.frameLeft << "," << at.frameTop << " " << at.width << "x"
                              << at.height;
    EXPECT_FALSE(at.Frame(kFrame).Intersects(c.main)) << c.where;
    EXPECT_TRUE(kScreen.Contains(at.Frame(kFrame))) << c.where;
  }
}

TEST(MessageLogPlace, ShorterBelowOrNarrowerBesideAMainWindowThatLeavesNoRoomForTheWhole) {
  // Centred on the screen: 100 rows below it, 340 columns beside it.
  const ScreenRect centred{340, 200, 600, 724};
  // A frame of 902 fits on neither side. Below, 1024 - 924 leaves 100 rows; less 23 for the frame
  // that is 77, enough for four lines, so the height gives way and the width is kept.
  const LogPlace below = PlaceBesideMain(Placing(centred, kScreen, 900, 180));
  EXPECT_EQ(below, (LogPlace{340, 924, 900, 77})) << "four lines of 15 and the margin fit in 77 rows";
  EXPECT_FALSE(below.Frame(kFrame).Intersects(centred));
  EXPECT_TRUE(kScreen.Contains(below.Frame(kFrame)));

  // Too little room below for four lines: narrower beside it (40 characters fit in 338 columns).
  const ScreenRect tall{340, 0, 600, 960};
  // Below are 64 rows, 41 without the frame, short of the 60 that four lines take. Beside are 340
  // columns, 338 without the frame, and 40 characters need 280.
  EXPECT_EQ(PlaceBesideMain(Placing(tall, kScreen, 900, 180)), (LogPlace{940, 0, 338, 180}));

  // No room anywhere: off the right edge rather than over the controls.
  const ScreenRect whole{0, 0, 1280, 1024};
  // The log keeps its full size here; nothing is gained by shrinking it.
  EXPECT_EQ(PlaceBesideMain(Placing(whole)), (LogPlace{1280, 0, 600, 180}));
}

TEST(MessageLogPlace, ShorterBelowStaysOnTheScreenUnderAMainWindowNearItsRightEdge) {
  // Level with the main window's left edge the frame would end at 700 + 902 = 1602. It moves left
  // to 378 instead of losing width.
  const ScreenRect main{700, 100, 560, 824};
  const LogPlace at = PlaceBesideMain(Placing(main, kScreen, 900, 180));
  EXPECT_EQ(at.frameTop, 924);
  EXPECT_EQ(at.frameLeft + 902, 1280) << "pulled left until its frame ends at the screen's edge";
}

TEST(MessageLogPlace, UnknownScreenTakesTheFirstPlace) {
  // With an empty screen rectangle nothing can be checked for fit, so the place on the right is
  // used: 650 + 600 = 1250.
  EXPECT_EQ(PlaceBesideMain(Placing({650, 500, 600, 520}, ScreenRect{})), (LogPlace{1250, 500, 600, 180}));
}

// The frame, not the client area, has to be on the screen. At the right edge the client's left is
// therefore 1280 - 602 + 1 = 679, and at the bottom its top is 1024 - 203 + 22 = 843. When the
// window is larger than the screen, the top left corner wins.
TEST(MessageLogPlace, KeptPlaceIsBroughtOntoTheScreenThereIsNow) {
  struct Case {
    const char* what;
    ScreenRect kept;  // the client area; its frame is 602 x 203 with the title bar 22 high
    int left;
    int top;
  };
  const Case cases[] = {
      {"wholly on the screen: kept", {41, 722, 600, 180}, 41, 722},
      {"frame at the corner: kept", {1, 22, 600, 180}, 1, 22},
      {"title bar above the screen's top", {100, 10, 600, 180}, 100, 22},
      {"on a second screen to the right", {1500, 100, 600, 180}, 679, 100},
      {"below the bottom of a smaller screen", {100, 1100, 600, 180}, 100, 843},
      {"above and left of the screen", {-300, -50, 600, 180}, 1, 22},
      {"larger than the screen: its title bar on it", {-20, -20, 1400, 1100}, 1, 22},
  };
  for (const Case& c : cases) {
    const ScreenRect at = OnScreen(c.kept, kScreen, kFrame);
    EXPECT_EQ(at.left, c.left) << c.what;
    EXPECT_EQ(at.top, c.top) << c.what;
    EXPECT_EQ(at.width, c.kept.width) << c.what << ": its size is the user's";
    EXPECT_EQ(at.height, c.kept.height) << c.what;
  }
  EXPECT_EQ(OnScreen({5000, 5000, 600, 180}, ScreenRect{}, kFrame), (ScreenRect{5000, 5000, 600, 180}))
      << "no screen known: nothing to bring it onto";
}

TEST(MessageLogPlace, KeptPlaceReadsBackAsWritten) {
  // A negative position is valid, as a screen may lie left of or above the main one; 1 x 1 is the
  // smallest size tried.
  for (const ScreenRect& client : {ScreenRect{41, 720, 612, 190}, ScreenRect{-1200, -5, 1, 1}}) {
    const auto back = ParseKeptPlace(FormatKeptPlace(client));
    ASSERT_TRUE(back.has_value()) << FormatKeptPlace(client);
    EXPECT_EQ(*back, client);
  }
  EXPECT_EQ(ParseKeptPlace("height 190\r\n  width 612\r\ntop 720\r\nleft 41\r\n"), (ScreenRect{41, 720, 612, 190}))
      << "any order, Windows line ends, leading blanks";
  EXPECT_EQ(ParseKeptPlace("left 1\ntop 2\nwidth 3\nheight 4\nscreen 0"), (ScreenRect{1, 2, 3, 4}))
      << "a line it does not know is passed over";
}

// All four values must be there, be whole numbers and give a size above zero. A single bad line
// spoils the whole place, so no half-read rectangle gets used.
TEST(MessageLogPlace, TextThatDoesNotKeepAWholePlaceGivesNone) {
  const char* const texts[] = {
      "",
      "left 41\ntop 720\nwidth 612\n",             // no height
      "left 41\ntop 720\nwidth 612\nheight 0\n",   // an empty window
      "left 41\ntop 720\nwidth -3\nheight 190\n",  // a negative size
      "left forty\ntop 720\nwidth 612\nheight 190\n",
      "left 41px\ntop 720\nwidth 612\nheight 190\n",
      "\x01\xd9\xd0\xcb",  // the start of the form the log kept its place in before
  };
  for (const char* text : texts) EXPECT_FALSE(ParseKeptPlace(text).has_value()) << text;
}

TEST(MessageLogPlace, FileKeepsThePlaceBetweenRuns) {
  const ScratchDir dir("sv-logplace");
  const auto file = dir / "config" / "message_log.geometry";
  EXPECT_FALSE(ReadKeptPlace(file).has_value()) << "no file yet";
  // The config folder is not there yet, so the write has to create it.
  ASSERT_TRUE(WriteKeptPlace(file, {41, 720, 612, 190})) << "makes the folder it goes in";
  EXPECT_EQ(ReadKeptPlace(file), (ScreenRect{41, 720, 612, 190}));
  ASSERT_TRUE(WriteKeptPlace(file, {8, 9, 300, 100}));
  EXPECT_EQ(ReadKeptPlace(file), (ScreenRect{8, 9, 300, 100})) << "the newer place replaces the older";
  std::ofstream(file, std::ios::trunc) << "left 8\n";
  EXPECT_FALSE(ReadKeptPlace(file).has_value()) << "a file cut short";
}

// A FIFO where the place is kept: nothing goes down it, and neither the read nor the write waits
// for the other end.
TEST(MessageLogPlace, APipeInThePlaceOfTheFileIsNeitherReadNorWritten) {
  const ScratchDir dir("sv-logplace");
  const auto fifo = dir / "message_log.geometry";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(ReadKeptPlace(fifo).has_value());
  // Opened without waiting, as no writer exists yet. With a reader at hand a write could go
  // through, so the refusal below cannot be put down to a missing reader.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_FALSE(WriteKeptPlace(fifo, {41, 720, 612, 190}));
  char buffer[64];
  // With no writer the read gives 0 at once, or -1 on an error; a positive count would mean that
  // bytes had gone in.
  EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "nothing went down the pipe";
  ::close(reader);
}

}  // namespace
}  // namespace sv::testing
