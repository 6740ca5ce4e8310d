#include "dbfbuild/service_table.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include <fmt/format.h>

namespace dbfbuild {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The frequency in 10 Hz steps, or a negative number when the text is not one this table accepts.
std::int64_t Steps(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  auto digits = [](std::string_view s) { return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); };
  if (whole.empty() || whole.size() > 4 || !digits(whole) || fraction.size() > 5 || !digits(fraction)) return -1;
  std::int64_t steps = 0;
  for (char c : whole) steps = steps * 10 + (c - '0');
  for (std::size_t i = 0; i < 5; ++i) steps = steps * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  return steps;
}

void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutField(std::string& out, std::string_view name, char type, std::size_t length, std::uint8_t decimals) {
  std::string slot(32, '\0');
  std::copy(name.begin(), name.end(), slot.begin());
  slot[11] = type;
  slot[16] = static_cast<char>(length);
  slot[17] = static_cast<char>(decimals);
  out += slot;
}

}  // namespace

ParseResult ParseServiceTable(std::string_view text) {
  ParseResult result;
  std::set<std::int64_t> seen;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++number;
    if (line.empty() || line.front() == '#') continue;
    auto refuse = [&](const std::string& why) { result.errors.push_back(fmt::format("{}: {}", number, why)); };

    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) {
      refuse("no comma between frequency and description");
      continue;
    }
    const std::string_view freq = Trim(line.substr(0, comma));
    const std::string_view desc = Trim(line.substr(comma + 1));
    const std::int64_t steps = Steps(freq);
    if (steps <= 0) {
      refuse(fmt::format("frequency \"{}\" is not a number of MHz from 0.00001 to 9999.99999", freq));
      continue;
    }
    if (!seen.insert(steps).second) {
      refuse(fmt::format("frequency {} is listed before", freq));
      continue;
    }
    if (desc.empty() || desc.size() > kDescriptionWidth) {
      refuse(fmt::format("the description must have 1 to {} characters", kDescriptionWidth));
      continue;
    }
    if (!std::all_of(desc.begin(), desc.end(), [](char c) { return c >= ' ' && c <= '~'; })) {
      refuse("the description must be plain ASCII");
      continue;
    }
    result.rows.push_back({std::string(freq), std::string(desc)});
  }
  return result;
}

std::string DbfBytes(const std::vector<ServiceRow>& rows, int year, int month, int day) {
  constexpr std::size_t kFields = 2;
  const std::uint16_t headerLength = 32 + 32 * kFields + 1;
  const std::uint16_t recordLength = 1 + kFrequencyWidth + kDescriptionWidth;

  std::string out;
  out += '\x03';  // dBase III without memo
  out += static_cast<char>(year - 1900);
  out += static_cast<char>(month);
  out += static_cast<char>(day);
  Put32(out, static_cast<std::uint32_t>(rows.size()));
  Put16(out, headerLength);
  Put16(out, recordLength);
  out.append(20, '\0');
  PutField(out, "FREQUENCY", 'N', kFrequencyWidth, 5);
  PutField(out, "DESCRIPT", 'C', kDescriptionWidth, 0);
  out += '\r';
  for (const ServiceRow& row : rows) {
    out += ' ';  // not deleted
    const std::int64_t steps = Steps(row.frequency);
    out += fmt::format("{:>{}}", fmt::format("{}.{:05d}", steps / 100000, steps % 100000), kFrequencyWidth);
    out += fmt::format("{:<{}}", row.description, kDescriptionWidth);
  }
  out += '\x1A';
  return out;
}

}  // namespace dbfbuild
