#include "platform/date_time.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <ctime>
#include <vector>

#include <fmt/format.h>

#include "platform/number_format.h"

namespace sv {
namespace {

using namespace std::chrono;

enum class Field { Literal, Day, Weekday, Month, MonthName, DayOfYear, Year, Hour, Minute, Second, AmPm };

struct Token {
  Field field = Field::Literal;
  int width = 0;     // 1 or 2 for numbers (2: leading zero), 2 or 4 for years, 3 or 4 for names
  std::string text;  // the literal, or the AM/PM spelling as written in the pattern
};

constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != prefix[i]) return false;
  }
  return true;
}

void AppendLiteral(std::vector<Token>& tokens, std::string_view text) {
  if (!tokens.empty() && tokens.back().field == Field::Literal) {
    tokens.back().text += text;
  } else {
    tokens.push_back({Field::Literal, 0, std::string(text)});
  }
}

std::vector<Token> Tokenize(std::string_view pattern) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < pattern.size();) {
    const std::string_view rest = pattern.substr(i);
    const char c = Lower(pattern[i]);
    if (c == '\\') {
      AppendLiteral(tokens, rest.substr(1, 1));
      i += std::min<std::size_t>(2, rest.size());
      continue;
    }
    if (c == '"') {
      const auto close = rest.find('"', 1);
      const auto end = close == std::string_view::npos ? rest.size() : close;
      AppendLiteral(tokens, rest.substr(1, end - 1));
      i += std::min(end + 1, rest.size());
      continue;
    }
    if (StartsWithNoCase(rest, "am/pm") || StartsWithNoCase(rest, "a/p")) {
      const std::size_t length = StartsWithNoCase(rest, "am/pm") ? 5 : 3;
      tokens.push_back({Field::AmPm, 0, std::string(rest.substr(0, length))});
      i += length;
      continue;
    }
    std::size_t run = 1;
    while (run < rest.size() && Lower(rest[run]) == c) ++run;
    Token token;
    switch (c) {
      case 'd':
        run = std::min<std::size_t>(run, 4);
        token = {run <= 2 ? Field::Day : Field::Weekday, static_cast<int>(run), {}};
        break;
      case 'm':
        run = std::min<std::size_t>(run, 4);
        token = {run <= 2 ? Field::Month : Field::MonthName, static_cast<int>(run), {}};
        break;
      case 'y':
        run = run >= 4 ? 4 : run >= 2 ? 2 : 1;
        token = {run == 1 ? Field::DayOfYear : Field::Year, static_cast<int>(run), {}};
        break;
      case 'h':
      case 'n':
      case 's':
        run = std::min<std::size_t>(run, 2);
        token = {c == 'h' ? Field::Hour : c == 'n' ? Field::Minute : Field::Second,
                 static_cast<int>(run), {}};
        break;
      default:
        AppendLiteral(tokens, rest.substr(0, 1));
        ++i;
        continue;
    }
    tokens.push_back(token);
    i += run;
  }
  // An m or mm that comes after an hour, with only literals between, is the minutes.
  Field previous = Field::Literal;
  for (Token& token : tokens) {
    if (token.field == Field::Literal) continue;
    if (token.field == Field::Month && previous == Field::Hour) token.field = Field::Minute;
    previous = token.field;
  }
  return tokens;
}

std::string Number(long value, int width) {
  return width >= 2 ? fmt::format("{:0{}}", value, width) : fmt::format("{}", value);
}

}  // namespace

DateTime ToLocalDateTime(system_clock::time_point moment) {
  const auto whole = floor<seconds>(moment);
  const auto millis = floor<milliseconds>(moment - whole);
  const std::time_t t = system_clock::to_time_t(whole);
  std::tm parts{};
  if (localtime_r(&t, &parts) == nullptr) {
    // Out of the C library's reach: the clock's own reading is better than nothing.
    return DateTime{floor<milliseconds>(moment).time_since_epoch()};
  }
  const local_days date{year{parts.tm_year + 1900} / month(static_cast<unsigned>(parts.tm_mon + 1)) /
                        day(static_cast<unsigned>(parts.tm_mday))};
  return DateTime{date} + hours{parts.tm_hour} + minutes{parts.tm_min} + seconds{parts.tm_sec} +
         millis;
}

int UtcOffsetMinutes(DateTime local) {
  const auto days = floor<std::chrono::days>(local);
  const year_month_day ymd{days};
  const hh_mm_ss<milliseconds> time{local - days};
  std::tm parts{};
  parts.tm_year = static_cast<int>(ymd.year()) - 1900;
  parts.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
  parts.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
  parts.tm_hour = static_cast<int>(time.hours().count());
  parts.tm_min = static_cast<int>(time.minutes().count());
  parts.tm_sec = static_cast<int>(time.seconds().count());
  parts.tm_isdst = -1;  // let the zone's rules decide summer time
  if (std::mktime(&parts) == static_cast<std::time_t>(-1)) return 0;
  return static_cast<int>(parts.tm_gmtoff / 60);
}

std::string FormatIso8601(DateTime local, int offsetMinutes) {
  const char sign = offsetMinutes < 0 ? '-' : '+';
  const int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  return FormatDateTime(local, "yyyy-mm-dd") + "T" + FormatDateTime(local, "hh:nn:ss") +
         fmt::format("{}{:02d}:{:02d}", sign, magnitude / 60, magnitude % 60);
}

DateTime EpochDate() { return DateTime{local_days{year{1970} / January / 1}}; }

DateTime AddSeconds(DateTime base, double seconds) {
  if (std::isnan(seconds)) return base;
  const auto start = base.time_since_epoch().count();
  // Clamped while still a double, so that the conversion to an integer count stays defined.
  const double lowest = static_cast<double>(kMinDateTime.time_since_epoch().count() - start);
  const double highest = static_cast<double>(kMaxDateTime.time_since_epoch().count() - start);
  const double delta = std::clamp(seconds * 1000.0, lowest, highest);
  const DateTime result = base + milliseconds{RoundHalfEven(delta)};
  return std::clamp(result, kMinDateTime, kMaxDateTime);
}

std::string FormatDateTime(DateTime value, std::string_view pattern) {
  const std::vector<Token> tokens = Tokenize(pattern);
  bool twelveHour = false;
  for (const Token& token : tokens) twelveHour = twelveHour || token.field == Field::AmPm;

  const auto date = floor<days>(value);
  const year_month_day ymd{date};
  const hh_mm_ss<milliseconds> time{value - date};
  const long yearNumber = static_cast<int>(ymd.year());
  const long hour = time.hours().count();
  const bool afternoon = hour >= 12;

  std::string out;
  for (const Token& token : tokens) {
    switch (token.field) {
      case Field::Literal:
        out += token.text;
        break;
      case Field::Day:
        out += Number(static_cast<unsigned>(ymd.day()), token.width);
        break;
      case Field::Weekday: {
        const std::string_view name = kWeekdayNames[weekday{date}.c_encoding()];
        out += token.width == 3 ? name.substr(0, 3) : name;
        break;
      }
      case Field::Month:
        out += Number(static_cast<unsigned>(ymd.month()), token.width);
        break;
      case Field::MonthName: {
        const std::string_view name = kMonthNames[static_cast<unsigned>(ymd.month()) - 1];
        out += token.width == 3 ? name.substr(0, 3) : name;
        break;
      }
      case Field::DayOfYear:
        out += Number((date - local_days{ymd.year() / January / 1}).count() + 1, 1);
        break;
      case Field::Year:
        out += token.width == 2 ? Number(yearNumber % 100, 2) : Number(yearNumber, 4);
        break;
      case Field::Hour: {
        long shown = hour;
        if (twelveHour) shown = hour % 12 == 0 ? 12 : hour % 12;
        out += Number(shown, token.width);
        break;
      }
      case Field::Minute:
        out += Number(time.minutes().count(), token.width);
        break;
      case Field::Second:
        out += Number(static_cast<long>(time.seconds().count()), token.width);
        break;
      case Field::AmPm:
        if (token.text.size() == 5) {
          out += afternoon ? token.text.substr(3, 2) : token.text.substr(0, 2);
        } else {
          out += afternoon ? token.text[2] : token.text[0];
        }
        break;
    }
  }
  return out;
}

}  // namespace sv
