#pragma once
// Comma-separated records as CHIRP and spreadsheets write them: RFC 4180, read as leniently as
// Python's csv module reads it, since that module writes and reads CHIRP's files.

#include <string>
#include <string_view>
#include <vector>

namespace sv {

struct CsvRecord {
  int line = 0;  // the line of the file the record starts on, from 1
  std::vector<std::string> fields;
};

struct CsvRecords {
  std::vector<CsvRecord> records;
  // Empty when the whole text was read; otherwise why it cannot be, and the line where it failed.
  std::string error;
  int errorLine = 0;
};

// Splits the text into records. A leading UTF-8 byte-order mark is dropped; lines end in CR LF, LF
// or CR; empty lines give no record. A quoted field may hold separators, line breaks and doubled
// quotes; text after its closing quote joins the field, and a quote inside an unquoted field is an
// ordinary character, as Python's reader takes them. Bytes are kept as they are.
CsvRecords ReadCsvRecords(std::string_view text);

// A field as written: quoted when it holds a separator, a quote or a line break.
std::string CsvField(std::string_view text);

// The fields joined into one record with its CR LF, the line end Python's writer uses.
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace sv
