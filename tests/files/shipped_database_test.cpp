// The starter service database as the build makes it from data/services.csv, and the way a
// first start falls back to it.

#include <unistd.h>

#include <cmath>
#include <sstream>

#include "dbf_writer.h"
#include "files/service_database.h"
#include "files/sorting.h"
#include "files_fixture.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kShipped = fs::path(SV_BINARY_DIR) / "share" / "sorvanta" / "Sorvanta.dbf";

struct SourceRow {
  std::int32_t freq;
  std::string description;
};

std::vector<SourceRow> SourceRows() {
  std::ifstream in(fs::path(SV_SOURCE_DIR) / "data" / "services.csv");
  std::vector<SourceRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.front() == '#') continue;
    const std::size_t comma = line.find(',');
    rows.push_back({static_cast<std::int32_t>(std::llround(std::stod(line.substr(0, comma)) * 100000)),
                    line.substr(comma + 1)});
  }
  return rows;
}

// Runs the test body in another working directory and comes back.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
  ~WorkingDirectory() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

class ShippedDatabaseTest : public FilesTest {
 protected:
  ShippedDatabaseTest() { app.SetDatabase(db); }
  std::string LastBox() const {
    return host.Boxes().empty() ? "" : host.Boxes().back().title + ": " + host.Boxes().back().text;
  }
  ServiceDb db{app};
};

TEST_F(ShippedDatabaseTest, HoldsEveryRowOfTheSourceInOrder) {
  const std::vector<SourceRow> rows = SourceRows();
  ASSERT_GT(rows.size(), 150u);
  db.LoadServiceDatabase(kShipped.string());
  ASSERT_TRUE(host.Boxes().empty()) << LastBox();
  ASSERT_EQ(db.DbRecordCount, static_cast<std::int32_t>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(db.DbFreqs[i], rows[i].freq) << rows[i].description;
    EXPECT_EQ(db.DbDescriptions[i], rows[i].description);
    EXPECT_EQ(db.LookupService(rows[i].freq), rows[i].description);
  }
}

TEST_F(ShippedDatabaseTest, DefaultNameFallsBackToTheShippedOneUnlessTheUserHasOne) {
  DbfFile own;
  own.fields = {{"FREQUENCY", 'C', 10}, {"DESCRIPT", 'C', 20}};
  own.records = {{"156.8", "My harbour"}};
  struct Case {
    const char* what;
    const char* ownFile;  // written into the working directory when set
    const char* name;     // the name loaded
    bool shipped;         // whether the program knows a shipped database
    std::string service;  // what 156.8 MHz is named afterwards
    std::string box;
  };
  const Case cases[] = {
      {"first start", nullptr, "Sorvanta.dbf", true, "Marine ch 16 distress safety and calling", ""},
      {"DBNAME in capitals", nullptr, "SORVANTA.DBF", true, "Marine ch 16 distress safety and calling", ""},
      {"own file", "Sorvanta.dbf", "Sorvanta.dbf", true, "My harbour", ""},
      {"own file, other case", "SORVANTA.DBF", "Sorvanta.dbf", true, "My harbour", ""},
      {"other name", nullptr, "other.dbf", true, "", "DB Read: Open of Database file \nother.dbf Failed!"},
      {"nothing shipped", nullptr, "Sorvanta.dbf", false, "", "DB Read: Open of Database file \nSorvanta.dbf Failed!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path work = dir / c.what;
    fs::create_directories(work);
    if (c.ownFile) std::ofstream(work / c.ownFile, std::ios::binary) << own.Bytes();
    TestHost caseHost;
    App caseApp(caseHost);
    ServiceDb caseDb(caseApp);
    if (c.shipped) caseDb.shippedDatabase = kShipped;
    WorkingDirectory in(work);
    // As at start-up: the configured name is the one loaded.
    caseApp.DbFileName = c.name;
    EXPECT_EQ(caseDb.LoadServiceDatabase(c.name), c.name) << "the configuration keeps the name it was given";
    EXPECT_EQ(caseDb.LookupService(15680000), c.service);
    if (c.box.empty()) {
      EXPECT_TRUE(caseHost.Boxes().empty()) << caseHost.Boxes().front().text;
    } else {
      ASSERT_EQ(caseHost.Boxes().size(), 1u);
      EXPECT_EQ(caseHost.Boxes()[0].title + ": " + caseHost.Boxes()[0].text, c.box);
    }
    if (c.service.rfind("Marine", 0) == 0) {
      ASSERT_FALSE(caseApp.MessageLines.empty());
      const std::string& line = caseApp.MessageLines.front();
      EXPECT_EQ(line.substr(line.find(" :") + 2), "Loading new DBF file " + kShipped.string());
    }
  }
}

TEST_F(ShippedDatabaseTest, ServiceLookupNamesChannelsOnPublicAllocations) {
  db.LoadServiceDatabase(kShipped.string());
  StatusRecorder status;
  ctx.SetStatus(status);
  const std::pair<std::int32_t, std::string> channels[] = {
      {15680000, "Marine ch 16 distress safety and calling"},
      {16255000, "NOAA Weather Radio 162.550"},
      {12150000, "Aviation emergency (VHF guard)"},
      {14652000, "Amateur 2 m FM simplex calling"},
      {44600625, "PMR446 ch 1"},
      {46256250, "FRS/GMRS ch 1"},
      {2706500, "CB ch 9 emergency and traveller help"},
      {14580000, "ISS voice and SSTV downlink"},
      {14500000, ""},  // no allocation listed there
  };
  int n = 0;
  for (const auto& [freq, service] : channels) Ch(++n).Freq = freq;
  FillServices(ctx);
  n = 0;
  for (const auto& [freq, service] : channels) EXPECT_EQ(Ch(++n).Service, service) << freq;
}

}  // namespace
}  // namespace sv::testing
