// The dBase loader on any bytes, and look-ups in what it loaded.

#include <cstdlib>

#include "core/app.h"
#include "files/service_database.h"
#include "fuzz_support.h"
#include "test_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sv;
  static const std::filesystem::path file = fuzz::ScratchFolder() / "input.dbf";
  fuzz::WriteFile(file, std::string_view(reinterpret_cast<const char*>(data), size));

  TestHost host;
  App app(host);
  ServiceDb db(app);
  db.LoadServiceDatabase(file.string());
  if (db.DbFreqs.size() != static_cast<std::size_t>(db.DbRecordCount) ||
      db.DbDescriptions.size() != db.DbFreqs.size())
    std::abort();
  for (std::size_t i = 0; i < db.DbFreqs.size() && i < 64; ++i) {
    // The first record of a frequency supplies its description.
    const std::string found = db.LookupService(db.DbFreqs[i]);
    std::size_t first = 0;
    while (db.DbFreqs[first] != db.DbFreqs[i]) ++first;
    if (found != db.DbDescriptions[first]) std::abort();
  }
  db.LookupService(14652000);
  return 0;
}
