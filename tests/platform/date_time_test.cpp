#include "platform/date_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

namespace sv {
namespace {

using namespace std::chrono;

// Each test names its zone; the zone in force before is put back afterwards.
class DateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
    UseZone("UTC");
  }
  void TearDown() override {
    if (savedTz_) {
      setenv("TZ", savedTz_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  static void UseZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

 private:
  std::optional<std::string> savedTz_;
};

DateTime At(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return DateTime{local_days{year{y} / month{mo} / day{d}}} + hours{h} + minutes{mi} + seconds{s} +
         milliseconds{ms};
}

struct PatternCase {
  DateTime value;
  const char* pattern;
  const char* expected;
};

void ExpectFormats(const PatternCase& c) {
  EXPECT_EQ(FormatDateTime(c.value, c.pattern), c.expected) << "pattern " << c.pattern;
}

TEST_F(DateTimeTest, MessageLogAndFileHeaderPattern) {
  const PatternCase cases[] = {
      {At(1997, 9, 7, 19, 51, 28), "m/d/yy h:mm:ssa/p", "9/7/97 7:51:28p"},
      {At(1998, 3, 14, 9, 5, 3), "m/d/yy h:mm:ssa/p ", "3/14/98 9:05:03a "},
      {At(1998, 3, 14, 9, 5, 3), "m/d/yy h:mm:ssa/p :", "3/14/98 9:05:03a :"},
      {At(2000, 1, 1, 0, 0, 0), "m/d/yy h:mm:ssa/p", "1/1/00 12:00:00a"},    // midnight
      {At(2000, 1, 1, 0, 30, 5), "m/d/yy h:mm:ssa/p", "1/1/00 12:30:05a"},
      {At(2000, 1, 1, 11, 59, 59), "m/d/yy h:mm:ssa/p", "1/1/00 11:59:59a"},
      {At(2000, 1, 1, 12, 0, 0), "m/d/yy h:mm:ssa/p", "1/1/00 12:00:00p"},   // noon
      {At(2000, 1, 1, 12, 59, 59), "m/d/yy h:mm:ssa/p", "1/1/00 12:59:59p"},
      {At(2000, 1, 1, 13, 0, 0), "m/d/yy h:mm:ssa/p", "1/1/00 1:00:00p"},
      {At(2009, 12, 31, 23, 59, 59), "m/d/yy h:mm:ssa/p", "12/31/09 11:59:59p"},
      // Milliseconds are cut off, never rounded into the next second.
      {At(2009, 12, 31, 23, 59, 59, 999), "m/d/yy h:mm:ssa/p", "12/31/09 11:59:59p"},
  };
  for (const PatternCase& c : cases) ExpectFormats(c);
}

TEST_F(DateTimeTest, TimeStampPattern) {
  const PatternCase cases[] = {
      {At(1997, 9, 7, 19, 51, 28), "mm/dd/yy hh:mm:ss", "09/07/97 19:51:28"},
      {At(2000, 1, 1, 0, 0, 0), "mm/dd/yy hh:mm:ss", "01/01/00 00:00:00"},
      {At(2000, 1, 1, 12, 0, 0), "mm/dd/yy hh:mm:ss", "01/01/00 12:00:00"},
      {At(2023, 11, 25, 8, 7, 6), "mm/dd/yy hh:mm:ss", "11/25/23 08:07:06"},
      {At(1970, 1, 1), "mm/dd/yy hh:mm:ss", "01/01/70 00:00:00"},
  };
  for (const PatternCase& c : cases) ExpectFormats(c);
}

TEST_F(DateTimeTest, OtherTokens) {
  const DateTime t = At(1997, 9, 7, 19, 51, 28);
  const PatternCase cases[] = {
      {t, "yyyy-mm-dd", "1997-09-07"},           // no hour before: months
      {t, "mm:ss", "09:28"},                     // still the month
      {t, "h:m", "19:51"},                       // after an hour: minutes
      {t, "hh:nn", "19:51"},
      {t, "h:n:s", "19:51:28"},
      {t, "hh \"at\" mm", "19 at 51"},          // literals between keep m as minutes
      {t, "h dd mm", "19 07 09"},                // a day token in between makes it the month
      {t, "h:mm AM/PM", "7:51 PM"},
      {At(1997, 9, 7, 7, 1), "h:mm am/pm", "7:01 am"},
      {t, "H:MM:SS A/P", "7:51:28 P"},
      {At(1997, 9, 7, 0, 5), "hh:mm AM/PM", "12:05 AM"},
      {t, "dddd, mmmm d, yyyy", "Sunday, September 7, 1997"},
      {t, "ddd d mmm yy", "Sun 7 Sep 97"},
      {t, "y", "250"},
      {t, "\\m\\d m", "md 9"},
      {t, "\"mm/dd\" mm", "mm/dd 09"},
      {t, "", ""},
      {t, "\"Date:\" m-d", "Date: 9-7"},
      {t, "Date", "7ate"},                       // unquoted letters can be tokens
  };
  for (const PatternCase& c : cases) ExpectFormats(c);
}

TEST_F(DateTimeTest, ToLocalDateTimeFollowsTheZone) {
  const auto moment = sys_days{year{1997} / 9 / 7} + hours{19} + minutes{51} + seconds{28} +
                      milliseconds{250};
  EXPECT_EQ(ToLocalDateTime(moment), At(1997, 9, 7, 19, 51, 28, 250));

  UseZone("EST5EDT,M3.2.0,M11.1.0");
  EXPECT_EQ(ToLocalDateTime(moment), At(1997, 9, 7, 15, 51, 28, 250));  // daylight time
  EXPECT_EQ(ToLocalDateTime(sys_days{year{1997} / 1 / 1} + hours{3}), At(1996, 12, 31, 22));

  UseZone("<+0530>-5:30");
  EXPECT_EQ(ToLocalDateTime(sys_days{year{2000} / 1 / 1}), At(2000, 1, 1, 5, 30));
}

TEST_F(DateTimeTest, UtcOffsetFollowsTheZoneAndItsSummerTime) {
  EXPECT_EQ(UtcOffsetMinutes(At(2026, 12, 16, 14, 30)), 0);
  UseZone("EST5EDT,M3.2.0,M11.1.0");
  EXPECT_EQ(UtcOffsetMinutes(At(2026, 12, 16, 14, 30)), -300);
  EXPECT_EQ(UtcOffsetMinutes(At(2026, 7, 1, 12)), -240);
  UseZone("<+0530>-5:30");
  EXPECT_EQ(UtcOffsetMinutes(At(2026, 12, 16)), 330);
}

TEST_F(DateTimeTest, Iso8601CarriesTheOffset) {
  const struct {
    int offset;
    const char* expected;
  } cases[] = {
      {0, "2026-12-16T14:30:05+00:00"},
      {60, "2026-12-16T14:30:05+01:00"},
      {-300, "2026-12-16T14:30:05-05:00"},
      {330, "2026-12-16T14:30:05+05:30"},
      {-570, "2026-12-16T14:30:05-09:30"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatIso8601(At(2026, 12, 16, 14, 30, 5, 999), c.offset), c.expected);
  EXPECT_EQ(FormatIso8601(At(2027, 1, 2, 3, 4, 5), 0), "2027-01-02T03:04:05+00:00") << "leading zeros, 24-hour clock";
}

TEST_F(DateTimeTest, ToLocalDateTimeBeforeNineteenSeventy) {
  // Sub-second parts of moments before the epoch count forward from the second below.
  const auto moment = sys_days{year{1970} / 1 / 1} - milliseconds{500};
  EXPECT_EQ(ToLocalDateTime(moment), At(1969, 12, 31, 23, 59, 59, 500));
}

TEST_F(DateTimeTest, EpochDateIsMidnightOnTheLocalClock) {
  UseZone("<+0530>-5:30");
  EXPECT_EQ(EpochDate(), At(1970, 1, 1));
  EXPECT_EQ(FormatDateTime(EpochDate(), "mm/dd/yy hh:mm:ss"), "01/01/70 00:00:00");
}

struct AddCase {
  double seconds;
  DateTime expected;
};

TEST_F(DateTimeTest, AddSecondsCountsOnTheWallClock) {
  const AddCase cases[] = {
      {0, At(1970, 1, 1)},
      {1.5, At(1970, 1, 1, 0, 0, 1, 500)},
      {86400, At(1970, 1, 2)},
      {-1, At(1969, 12, 31, 23, 59, 59)},
      {0.0004, At(1970, 1, 1)},
      {0.0006, At(1970, 1, 1, 0, 0, 0, 1)},
      {873661888, At(1997, 9, 7, 19, 51, 28)},
      {1e300, kMaxDateTime},
      {-1e300, kMinDateTime},
      {std::numeric_limits<double>::infinity(), kMaxDateTime},
      {std::numeric_limits<double>::quiet_NaN(), At(1970, 1, 1)},
  };
  for (const AddCase& c : cases) {
    EXPECT_EQ(AddSeconds(EpochDate(), c.seconds), c.expected) << c.seconds;
  }
}

TEST_F(DateTimeTest, AddSecondsIgnoresDaylightSavingChanges) {
  // Date arithmetic is in days of the calendar: a day after midnight is midnight, even across the
  // spring change.
  UseZone("EST5EDT,M3.2.0,M11.1.0");
  EXPECT_EQ(AddSeconds(At(2023, 3, 12), 86400), At(2023, 3, 13));
}

TEST_F(DateTimeTest, DateRangeEndsFormatWithFourDigitYears) {
  EXPECT_EQ(FormatDateTime(kMaxDateTime, "yyyy-mm-dd hh:mm:ss"), "9999-12-31 23:59:59");
  EXPECT_EQ(FormatDateTime(kMinDateTime, "yyyy-mm-dd hh:mm:ss"), "0100-01-01 00:00:00");
  EXPECT_EQ(FormatDateTime(kMinDateTime, "m/d/yy"), "1/1/00");
}

}  // namespace
}  // namespace sv
