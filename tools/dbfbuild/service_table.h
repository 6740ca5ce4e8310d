#pragma once
// The readable source of a service database (lines "MHz,description") and the dBase III file
// the program loads, with fields FREQUENCY and DESCRIPT.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dbfbuild {

struct ServiceRow {
  std::string frequency;  // as written in the source, e.g. "156.800"
  std::string description;
};

struct ParseResult {
  std::vector<ServiceRow> rows;
  std::vector<std::string> errors;  // "N: why" for line N; empty when the source can be used
};

constexpr std::size_t kFrequencyWidth = 10;
constexpr std::size_t kDescriptionWidth = 40;

// Reads the source. A line that is empty or starts with '#' is skipped. Refused: a line without a
// comma, a frequency that is not a plain positive number of MHz with at most five decimals (the
// program keeps 10 Hz steps) or is above 9999.99999, a frequency given twice (a lookup would
// never reach the second), a description that is empty, longer than the field or not ASCII.
ParseResult ParseServiceTable(std::string_view text);

// The database file's bytes: a dBase III header stamped with the given date, the two field
// descriptors, one record per row and the end-of-file mark.
std::string DbfBytes(const std::vector<ServiceRow>& rows, int year, int month, int day);

}  // namespace dbfbuild
