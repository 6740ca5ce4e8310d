// dbfbuild: turns the readable service table into the dBase III database the program loads.
// Usage: dbfbuild SOURCE.csv OUTPUT.dbf

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dbfbuild/service_table.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Usage: dbfbuild SOURCE.csv OUTPUT.dbf\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "dbfbuild: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const dbfbuild::ParseResult table = dbfbuild::ParseServiceTable(text);
  for (const std::string& error : table.errors) std::fprintf(stderr, "%s:%s\n", argv[1], error.c_str());
  if (!table.errors.empty()) return 1;

  // The header's date comes from the source's time, so the same source gives the same file.
  int year = 2000, month = 1, day = 1;
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    const std::time_t t = static_cast<std::time_t>(std::strtoll(epoch, nullptr, 10));
    if (const std::tm* tm = std::gmtime(&t)) {
      year = tm->tm_year + 1900;
      month = tm->tm_mon + 1;
      day = tm->tm_mday;
    }
  }
  const std::filesystem::path out = argv[2];
  const std::filesystem::path partial = out.string() + ".part";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    const std::string bytes = dbfbuild::DbfBytes(table.rows, year, month, day);
    if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !file.flush()) {
      std::fprintf(stderr, "dbfbuild: cannot write %s\n", partial.c_str());
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(partial, out, ec);
  if (ec) {
    std::fprintf(stderr, "dbfbuild: cannot write %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  return 0;
}
