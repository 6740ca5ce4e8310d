#pragma once
// The dBase III service database: the FREQUENCY and DESCRIPT fields of every record, in file
// order, with an index from frequency to the first record that has it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/app.h"
#include "core/services.h"

namespace sv {

// The database name the configuration starts with.
inline constexpr std::string_view kDefaultDbFileName = "Sorvanta.dbf";

class ServiceDb : public ServiceDatabase {
 public:
  explicit ServiceDb(App& app) : app_(app) {}

  std::string LoadServiceDatabase(const std::string& fileName) override;
  std::string LookupService(std::int32_t freq) const override;

  // Entries 1..DbRecordCount as the program numbers them live at index 0..DbRecordCount-1.
  std::vector<std::int32_t> DbFreqs;
  std::vector<std::string> DbDescriptions;
  std::int32_t DbRecordCount = 0;

  // The database installed with the program. A load of the default name that finds no such file
  // in the working directory loads this one instead, so a first start has services to name; the
  // name kept for the configuration stays the default one, so the user's own file still wins
  // once it is there. Empty: no fallback.
  std::filesystem::path shippedDatabase;

 private:
  void Index();

  App& app_;
  std::unordered_map<std::int32_t, std::int32_t> firstRecord_;
};

}  // namespace sv
