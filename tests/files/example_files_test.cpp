// The example frequency files installed with the program read without a faulty line, and the
// channels they leave without a service text are named by the starter database.

#include "files/frequency_reader.h"
#include "files/service_database.h"
#include "files/sorting.h"
#include "files_fixture.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;

class ExampleFilesTest : public FilesTest {
 protected:
  ExampleFilesTest() {
    app.SetDatabase(db);
    ctx.SetStatus(status);
    db.LoadServiceDatabase((fs::path(SV_BINARY_DIR) / "share" / "sorvanta" / "Sorvanta.dbf").string());
    app.MessageLines = {};
  }
  int ValidChannels() {
    int n = 0;
    for (const MemoryChannel& ch : app.Store.Channels) n += ch.Valid == kTrue && ch.Freq > 0 && ch.Mode > 0 ? 1 : 0;
    return n;
  }
  ServiceDb db{app};
  StatusRecorder status;
};

TEST_F(ExampleFilesTest, ReadCleanlyAndTheirChannelsAreNamed) {
  struct Case {
    const char* file;
    int channels;
    int scanBanks;
    int searchBanks;
    std::string firstService;  // channel 1 after Service Lookup
  };
  const Case cases[] = {
      {"marine-vhf.frq", 12, 1, 0, "Marine ch 16 distress safety and calling"},
      {"airband.frq", 2, 1, 1, "Aviation emergency (VHF guard)"},
      {"handhelds.frq", 15, 2, 0, "PMR446 ch 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    app.Store.ClearAll();
    app.MessageLines = {};
    ReadFrequencyFile(ctx, (fs::path(SV_SOURCE_DIR) / "packaging" / "examples" / c.file).string());
    for (const std::string& line : Log())
      EXPECT_EQ(line.find("Processed Frequency File"), 0u) << "only the end of the file is logged: " << line;
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(ValidChannels(), c.channels);
    int scan = 0, search = 0;
    for (const ScanBank& b : app.Store.ScanBanks) scan += b.Valid == kTrue ? 1 : 0;
    for (const SearchBank& b : app.Store.SearchBanks) search += b.Valid == kTrue ? 1 : 0;
    EXPECT_EQ(scan, c.scanBanks);
    EXPECT_EQ(search, c.searchBanks);
    FillServices(ctx);
    EXPECT_EQ(Ch(1).Service, c.firstService);
    for (const MemoryChannel& ch : app.Store.Channels) {
      if (ch.Valid == kTrue) {
        EXPECT_FALSE(ch.Service.empty()) << ch.Freq << " has no name in the database";
      }
    }
  }
}

TEST_F(ExampleFilesTest, StartScanAsksForScan) {
  ReadFrequencyFile(ctx, (fs::path(SV_SOURCE_DIR) / "packaging" / "examples" / "start-scan.frq").string());
  EXPECT_EQ(app.Queue.AfterFileRequest, RequestCode::Scan);
}

}  // namespace
}  // namespace sv::testing
