#pragma once
// Builds dBase III files byte by byte from the file layout, for database tests: any field list,
// deleted records, and headers that lie about the file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sv::testing {

struct DbfField {
  std::string name;  // at most 11 characters
  char type = 'C';
  std::uint8_t length = 10;
};

struct DbfFile {
  std::uint8_t version = 3;
  std::vector<DbfField> fields;
  std::vector<std::vector<std::string>> records;  // one text per field, blank-padded or cut
  std::vector<bool> deleted;                      // per record; missing means not deleted
  // Header values to write instead of the true ones.
  std::optional<std::int32_t> recordCount;
  std::optional<std::int16_t> headerLength;
  std::optional<std::int16_t> recordLength;
  bool terminator = true;    // the 13 after the descriptors
  bool endOfFile = true;     // the 26 after the records

  std::string Bytes() const {
    std::string out;
    auto put16 = [&](std::int16_t v) {
      out += static_cast<char>(v & 0xFF);
      out += static_cast<char>((v >> 8) & 0xFF);
    };
    auto put32 = [&](std::int32_t v) {
      for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    };
    std::int16_t recLen = 1;
    for (const auto& f : fields) recLen = static_cast<std::int16_t>(recLen + f.length);
    const auto hdrLen = static_cast<std::int16_t>(32 + 32 * fields.size() + (terminator ? 1 : 0));
    out += static_cast<char>(version);
    out += "\x62\x01\x01";  // 1998-01-01
    put32(recordCount.value_or(static_cast<std::int32_t>(records.size())));
    put16(headerLength.value_or(hdrLen));
    put16(recordLength.value_or(recLen));
    out.append(20, '\0');
    for (const auto& f : fields) {
      std::string name = f.name.substr(0, 11);
      name.resize(11, '\0');
      out += name;
      out += f.type;
      out.append(4, '\0');
      out += static_cast<char>(f.length);
      out += '\0';
      out.append(14, '\0');
    }
    if (terminator) out += '\r';
    for (std::size_t r = 0; r < records.size(); ++r) {
      out += r < deleted.size() && deleted[r] ? '*' : ' ';
      for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string text = i < records[r].size() ? records[r][i] : std::string{};
        text.resize(fields[i].length, ' ');
        out += text;
      }
    }
    if (endOfFile) out += '\x1A';
    return out;
  }
};

}  // namespace sv::testing
