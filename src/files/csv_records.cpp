#include "files/csv_records.h"

namespace sv {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

class CsvScanner {
 public:
  CsvScanner(std::string_view text, CsvRecordVisitor& visitor) : text_(text), visitor_(visitor) {}

  CsvScanError ReadAll() {
    while (pos_ < text_.size()) {
      if (AtLineEnd()) {  // an empty line
        SkipLineEnd();
        continue;
      }
      const int line = line_;
      visitor_.BeginRecord(line);
      if (!ReadRecord()) return {error_, line};
    }
    return {};
  }

 private:
  bool AtLineEnd() const { return text_[pos_] == '\r' || text_[pos_] == '\n'; }

  void SkipLineEnd() {
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    ++line_;
  }

  // Reads fields up to the end of the record and past its line end.
  bool ReadRecord() {
    for (std::size_t index = 0;; ++index) {
      std::string_view field;
      if (!ReadField(field)) return false;
      visitor_.Field(index, field);
      if (pos_ >= text_.size()) {
        visitor_.EndRecord(index + 1);
        return true;
      }
      if (text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      SkipLineEnd();
      visitor_.EndRecord(index + 1);
      return true;
    }
  }

  // Leaves pos_ on the separator, the line end or the end of the text. An unquoted field is a
  // part of the text; a quoted one is built in buffer_.
  bool ReadField(std::string_view& field) {
    const std::size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '"') {
      buffer_.clear();
      ++pos_;
      for (;;) {
        if (pos_ >= text_.size()) {
          error_ = "a quoted field is not closed";
          return false;
        }
        const char c = text_[pos_++];
        if (c == '"') {
          if (pos_ < text_.size() && text_[pos_] == '"') {
            buffer_ += '"';
            ++pos_;
            continue;
          }
          break;
        }
        if (c == '\n' || (c == '\r' && !(pos_ < text_.size() && text_[pos_] == '\n'))) ++line_;
        if (c == '\0') return Nul();
        buffer_ += c;
      }
      const std::size_t rest = pos_;
      if (!SkipUnquoted()) return false;
      buffer_.append(text_.substr(rest, pos_ - rest));
      field = buffer_;
      return true;
    }
    if (!SkipUnquoted()) return false;
    field = text_.substr(start, pos_ - start);
    return true;
  }

  bool SkipUnquoted() {
    while (pos_ < text_.size() && text_[pos_] != ',' && !AtLineEnd()) {
      if (text_[pos_] == '\0') return Nul();
      ++pos_;
    }
    return true;
  }

  bool Nul() {
    error_ = "it holds a NUL byte: not a text file";
    return false;
  }

  std::string_view text_;
  CsvRecordVisitor& visitor_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::string buffer_;
  std::string error_;
};

class RecordCollector : public CsvRecordVisitor {
 public:
  void BeginRecord(int line) override { records.push_back({line, {}}); }
  void Field(std::size_t, std::string_view text) override { records.back().fields.emplace_back(text); }
  void EndRecord(std::size_t) override {}
  std::vector<CsvRecord> records;
};

}  // namespace

CsvScanError ScanCsvRecords(std::string_view text, CsvRecordVisitor& visitor) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return CsvScanner(text, visitor).ReadAll();
}

CsvRecords ReadCsvRecords(std::string_view text) {
  RecordCollector collector;
  CsvScanError scan = ScanCsvRecords(text, collector);
  CsvRecords out;
  out.records = std::move(collector.records);
  // The record that failed is not one.
  if (!scan.error.empty()) out.records.pop_back();
  out.error = std::move(scan.error);
  out.errorLine = scan.errorLine;
  return out;
}

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += CsvField(fields[i]);
  }
  return line + "\r\n";
}

}  // namespace sv
