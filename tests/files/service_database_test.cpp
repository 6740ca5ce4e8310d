// The service database: files made by a writer that follows the dBase III layout, and one made
// by the independent python3-dbf library when it is installed.

#include <cstdlib>

#include <fmt/format.h>

#include "dbf_writer.h"
#include "files/file_context.h"
#include "files/service_database.h"
#include "files/sorting.h"
#include "files_fixture.h"

namespace sv::testing {
namespace {

class DatabaseTest : public FilesTest {
 protected:
  DatabaseTest() { app.SetDatabase(db); }
  static DbfFile Standard() {
    DbfFile f;
    f.fields = {{"CALL", 'C', 6}, {"FREQUENCY", 'C', 10}, {"DESCRIPTIO", 'C', 20}};
    f.records = {{"W1AW", "  146.5200", " Calling channel  "},
                 {"X", "ABC", "letters"},
                 {"Y", "146.52", "second"},
                 {"Z", "121.5", "Air"}};
    f.deleted = {false, false, false, true};
    return f;
  }
  std::string Load(const DbfFile& f, const std::string& name = "svc.dbf") {
    return db.LoadServiceDatabase(Write(name, f.Bytes()).string());
  }
  std::string LastBox() const { return host.Boxes().empty() ? "" : host.Boxes().back().title + ": " + host.Boxes().back().text; }

  ServiceDb db{app};
};

TEST_F(DatabaseTest, LoadsCharacterFieldsAndDeletedRecordsFirstRecordWins) {
  Load(Standard());
  EXPECT_TRUE(host.Boxes().empty()) << LastBox();
  ASSERT_EQ(db.DbRecordCount, 4);
  EXPECT_EQ(db.DbFreqs, (std::vector<std::int32_t>{14652000, 0, 14652000, 12150000}));
  EXPECT_EQ(db.LookupService(14652000), "Calling channel");
  EXPECT_EQ(db.LookupService(12150000), "Air");
  EXPECT_EQ(db.LookupService(14652001), "");
  EXPECT_FALSE(host.WaitCursor());
  EXPECT_EQ(Log().front(), "Loading new DBF file " + (dir / "svc.dbf").string());
}

TEST_F(DatabaseTest, NumericFrequencyAndLongerFieldNames) {
  DbfFile f;
  f.fields = {{"DESCRIPT", 'C', 8}, {"FREQUENCY2", 'N', 10}};
  f.records = {{"Marine", "   156.800"}};
  Load(f);
  EXPECT_EQ(db.LookupService(15680000), "Marine");
}

TEST_F(DatabaseTest, RefusedFilesKeepThePreviousDatabase) {
  app.DbFileName = db.LoadServiceDatabase(Write("svc.dbf", Standard().Bytes()).string());
  struct Case {
    const char* what;
    DbfFile file;
  };
  DbfFile memo = Standard();
  memo.version = 131;
  DbfFile shortName = Standard();
  shortName.fields[1].name = "FREQ";
  DbfFile lowerName = Standard();
  lowerName.fields[2].name = "descript";
  DbfFile zeroLength = Standard();
  zeroLength.fields[2].length = 0;
  DbfFile negativeCount = Standard();
  negativeCount.recordCount = -5;
  DbfFile negativeHeader = Standard();
  negativeHeader.headerLength = -1;
  DbfFile negativeRecord = Standard();
  negativeRecord.recordLength = -37;
  for (const Case& c : {Case{"memo", memo}, Case{"FREQ", shortName}, Case{"lower", lowerName}, Case{"zero", zeroLength},
                        Case{"count", negativeCount}, Case{"header", negativeHeader}, Case{"record", negativeRecord}}) {
    const std::size_t boxes = host.Boxes().size();
    app.DbFileName = db.LoadServiceDatabase(Write("bad.dbf", c.file.Bytes()).string());
    ASSERT_EQ(host.Boxes().size(), boxes + 1) << c.what;
    EXPECT_EQ(LastBox(), "DB Read: Wrong format for Database file ") << c.what;
    EXPECT_EQ(db.LookupService(14652000), "Calling channel") << c.what;
    // The configuration keeps the database that works, not one that fails at every start.
    EXPECT_EQ(app.DbFileName, (dir / "svc.dbf").string()) << c.what;
  }
}

// A file too large to hold, or one announcing more records than are kept, is refused before a
// record is read: the open failure, its reason in the log, the previous database and its name kept.
TEST_F(DatabaseTest, TooLargeOrTooManyRecordsIsAnOpenFailure) {
  app.DbFileName = db.LoadServiceDatabase(Write("svc.dbf", Standard().Bytes()).string());
  const std::string good = app.DbFileName;
  struct Case {
    const char* what;
    DbfFile file;
    std::uintmax_t size;  // the file is cut or extended (sparse) to this size
    std::string reason;
  };
  DbfFile huge = Standard();
  DbfFile tiny = Standard();
  // Records of one byte: every byte of the file would become a record.
  tiny.recordLength = 1;
  tiny.recordCount = 40'000'000;
  tiny.endOfFile = false;
  const Case cases[] = {
      {"257 MiB", huge, std::uintmax_t{257} << 20, "larger than 256 MiB"},
      {"3 million one-byte records", tiny, 3'000'000, "more than 2000000 records"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = Write("big.dbf", c.file.Bytes());
    std::filesystem::resize_file(path, c.size);
    const std::size_t boxes = host.Boxes().size();
    app.DbFileName = db.LoadServiceDatabase(path.string());
    ASSERT_EQ(host.Boxes().size(), boxes + 1);
    EXPECT_EQ(LastBox(), "DB Read: Open of Database file \n" + path.string() + " Failed!");
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().front(), "Open of Database file " + path.string() + " failed: " + c.reason);
    EXPECT_EQ(db.DbRecordCount, 4);
    EXPECT_EQ(db.LookupService(14652000), "Calling channel");
    EXPECT_EQ(app.DbFileName, good);
  }
  std::filesystem::remove(dir / "big.dbf");
}

TEST_F(DatabaseTest, OpenFailuresSayWhyInTheLog) {
  std::filesystem::create_directories(dir / "folder.dbf");
  const std::string missing = (dir / "none.dbf").string();
  const std::string folder = (dir / "folder.dbf").string();
  for (const auto& [path, why] : {std::pair{missing, "missing"}, std::pair{folder, "not a regular file"}}) {
    db.LoadServiceDatabase(path);
    EXPECT_EQ(LastBox(), "DB Read: Open of Database file \n" + path + " Failed!");
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().front(), "Open of Database file " + path + " failed: " + why);
  }
}

TEST_F(DatabaseTest, MissingFileAndEmptyName) {
  db.LoadServiceDatabase("   ");
  EXPECT_TRUE(host.Boxes().empty());
  const std::string path = (dir / "none.dbf").string();
  db.LoadServiceDatabase(" " + path + "  ");
  EXPECT_EQ(LastBox(), "DB Read: Open of Database file \n" + path + " Failed!");
}

TEST_F(DatabaseTest, NoRecordsLoadsSilently) {
  Load(Standard());
  DbfFile f = Standard();
  f.records.clear();
  Load(f);
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_EQ(db.DbRecordCount, 0);
  EXPECT_EQ(db.LookupService(14652000), "");
}

TEST_F(DatabaseTest, ATruncatedFileKeepsTheRecordsItHolds) {
  DbfFile f = Standard();
  f.endOfFile = false;
  std::string bytes = f.Bytes();
  bytes.resize(bytes.size() - 30);  // the last record loses its description
  // The records read are in use: the name goes with them.
  EXPECT_EQ(db.LoadServiceDatabase(Write("cut.dbf", bytes).string()), (dir / "cut.dbf").string());
  EXPECT_EQ(LastBox(), "DB Read: Database file Could not read all records!");
  EXPECT_EQ(db.DbRecordCount, 3);
  EXPECT_EQ(db.LookupService(14652000), "Calling channel");
}

TEST_F(DatabaseTest, AHugeAnnouncedCountAllocatesOnlyWhatTheFileHolds) {
  DbfFile f = Standard();
  f.recordCount = 0x7FFFFFFF;
  Load(f);
  EXPECT_EQ(LastBox(), "DB Read: Database file Could not read all records!");
  EXPECT_EQ(db.DbRecordCount, 4);
  EXPECT_LE(db.DbFreqs.capacity(), 16u);
}

TEST_F(DatabaseTest, FileNameFoundWithoutRegardToCase) {
  Write("Sorvanta.dbf", Standard().Bytes());
  if (std::filesystem::exists(dir / "SORVANTA.DBF") && std::filesystem::exists(dir / "sorvanta.DBF"))
    GTEST_SKIP() << "case-insensitive temp folder";
  db.LoadServiceDatabase((dir / "SORVANTA.DBF").string());
  EXPECT_TRUE(host.Boxes().empty()) << LastBox();
  EXPECT_EQ(db.DbRecordCount, 4);
}

TEST_F(DatabaseTest, FileFromTheIndependentDbfLibrary) {
  const char* source = SV_SOURCE_DIR;
  if (std::system("/usr/bin/python3 -c 'import dbf' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3-dbf missing";
  const auto out = dir / "lib.dbf";
  const std::string command = std::string("/usr/bin/python3 '") + source + "/tests/files/make_dbf.py' '" + out.string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  db.LoadServiceDatabase(out.string());
  EXPECT_TRUE(host.Boxes().empty()) << LastBox();
  EXPECT_EQ(db.DbRecordCount, 4);
  EXPECT_EQ(db.LookupService(14652000), "Calling channel");
  EXPECT_EQ(db.LookupService(12150000), "Air distress");
}

TEST_F(DatabaseTest, ServiceLookupFillsOnlyEmptyChannelsWithAFrequency) {
  Load(Standard());
  Ch(0).Freq = 14652000;
  Ch(1).Freq = 14652000;
  Ch(1).Service = "mine";
  Ch(2).Freq = 12150000;
  display.memPanelChannel = 2;
  StatusRecorder status;
  ctx.SetStatus(status);
  FillServices(ctx);
  EXPECT_EQ(Ch(0).Service, "Calling channel");
  EXPECT_EQ(Ch(1).Service, "mine");
  EXPECT_EQ(Ch(2).Service, "Air");
  EXPECT_EQ(Ch(3).Service, "");
  EXPECT_EQ(status.action, "Searching..");
  EXPECT_EQ(status.steps, 1000);
  EXPECT_FALSE(status.visible);
  EXPECT_EQ(display.Count("RefreshMemoryPanel"), 2);
}

TEST_F(DatabaseTest, CancelStopsServiceLookupBeforeTheNextChannel) {
  Load(Standard());
  for (int i = 0; i < 10; ++i) Ch(i).Freq = 14652000;
  StatusRecorder status;
  status.onStep = [&](int step) {
    if (step == 4) host.After(std::chrono::milliseconds{0}, [&] { app.CancelRequested = kTrue; });
  };
  ctx.SetStatus(status);
  FillServices(ctx);
  EXPECT_EQ(Ch(4).Service, "Calling channel");
  EXPECT_EQ(Ch(5).Service, "");
}

// Loading a large database and looking services up are work done at once: the yields inside
// deliver what is pending and go on without waiting, so the clock stands still.
TEST_F(DatabaseTest, LongWorkYieldsWithoutWaiting) {
  DbfFile f;
  f.fields = {{"FREQUENCY", 'C', 10}, {"DESCRIPTIO", 'C', 12}};
  for (int i = 0; i < 5000; ++i) f.records.push_back({fmt::format("{:.4f}", 100.0 + i * 0.0125), fmt::format("S{}", i)});
  host.SetIdleStep(std::chrono::milliseconds{15});
  const auto before = host.Elapsed();
  int delivered = 0;
  host.At(before, [&] { ++delivered; });
  Load(f);
  EXPECT_TRUE(host.Boxes().empty()) << LastBox();
  EXPECT_EQ(db.DbRecordCount, 5000);
  EXPECT_EQ(delivered, 1);
  for (int i = 0; i < kChannelCount; ++i) Ch(i).Freq = 10000000 + i * 1250;
  FillServices(ctx);
  EXPECT_EQ(Ch(999).Service, "S999");
  EXPECT_EQ(host.Elapsed(), before);
  EXPECT_EQ(host.Yields(), 0u);
  EXPECT_GT(host.BriefYields(), 1000u);
}

}  // namespace
}  // namespace sv::testing
