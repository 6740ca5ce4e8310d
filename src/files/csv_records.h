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

// Takes the records one field at a time, so that a file is never held twice: each field's text
// is valid during the call only.
class CsvRecordVisitor {
 public:
  virtual ~CsvRecordVisitor() = default;
  virtual void BeginRecord(int line) = 0;
  virtual void Field(std::size_t index, std::string_view text) = 0;
  virtual void EndRecord(std::size_t fields) = 0;
};

struct CsvScanError {
  std::string error;  // empty when the whole text was read
  int errorLine = 0;
};

// Reads the text as ReadCsvRecords does, handing each record to the visitor. A record that
// fails stops the scan after its BeginRecord and some of its fields.
CsvScanError ScanCsvRecords(std::string_view text, CsvRecordVisitor& visitor);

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
