#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace sv {

// A local wall-clock date-time (no zone attached), to the millisecond.
using DateTime = std::chrono::local_time<std::chrono::milliseconds>;

// The range of dates the program can show and store; results of date arithmetic are held
// inside it, so a runaway number of seconds (from a damaged file) cannot push a date into years
// that have no four-digit form.
inline constexpr DateTime kMinDateTime{std::chrono::local_days{
    std::chrono::year{100} / std::chrono::January / 1}};
inline constexpr DateTime kMaxDateTime{
    std::chrono::local_days{std::chrono::year{9999} / std::chrono::December / 31} +
    std::chrono::days{1} - std::chrono::milliseconds{1}};

// The local date-time of a moment, in the zone given by TZ (the C library's localtime_r).
DateTime ToLocalDateTime(std::chrono::system_clock::time_point moment);

// How far the local clock (TZ) is ahead of UTC at that local date-time, in minutes; 0 when the
// C library cannot say.
int UtcOffsetMinutes(DateTime local);

// ISO 8601 to the second with the zone's offset: 2026-12-16T14:30:05+01:00.
std::string FormatIso8601(DateTime local, int offsetMinutes);

// 01/01/1970 00:00 on the local clock: the base of time stamps in frequency files.
DateTime EpochDate();

// seconds may be fractional or negative; it is taken to the nearest millisecond, and the result
// is held within kMinDateTime..kMaxDateTime (NaN adds nothing).
DateTime AddSeconds(DateTime base, double seconds);

// Formats with a date pattern in the manner of the Windows date formatter. Tokens, letters in
// either case:
//   d dd           day of month, without / with a leading zero
//   ddd dddd       weekday name, short / long (English)
//   m mm           month without / with a leading zero; minutes instead when the last date or
//                  time token before it was h or hh ("h:mm")
//   mmm mmmm       month name, short / long (English)
//   y              day of the year;  yy  two-digit year;  yyyy  four-digit year
//   h hh           hour without / with a leading zero; on the 12-hour clock (12 for noon and
//                  midnight) when the pattern holds an AM/PM or A/P token
//   n nn           minutes;  s ss  seconds
//   AM/PM  A/P     morning or afternoon, spelt in the case the pattern uses ("a/p" gives a or p)
// A '\' takes the next character literally, "..." is copied without its quotes, and every other
// character (':', '/', blanks, ...) is copied as it stands.
std::string FormatDateTime(DateTime value, std::string_view pattern);

}  // namespace sv
