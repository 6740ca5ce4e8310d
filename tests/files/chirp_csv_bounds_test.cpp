// CSV imports of files that are mostly not channel lists: what the plan keeps stays bounded
// whatever the file holds, and the summary cuts every list it gives as it cuts the notes.

#include <string>

#include <fmt/format.h>

#include "files/chirp_csv.h"
#include "files/csv_records.h"
#include "files_fixture.h"

namespace sv::testing {
namespace {

class ChirpCsvBoundsTest : public FilesTest {
 protected:
  CsvImportPlan Plan(std::string_view text, CsvPlacement placement = CsvPlacement::ByLocation) {
    return PlanChirpImport(text, app.Store.Channels, placement);
  }
};

TEST_F(ChirpCsvBoundsTest, UnknownColumnsAreListedUpToTheNotesBoundAndCounted) {
  std::string header = "Location,Frequency";
  for (int i = 0; i < 250; ++i) header += fmt::format(",extra{}", i);
  std::string row = "1,146.52";
  for (int i = 0; i < 250; ++i) row += ",x";
  const CsvImportPlan plan = Plan(header + "\r\n" + row + "\r\n");
  ASSERT_TRUE(plan.accepted) << plan.refusal;
  EXPECT_EQ(plan.unknownColumnCount, 250u);
  ASSERT_EQ(plan.unknownColumns.size(), kListedNotes);
  EXPECT_EQ(plan.unknownColumns.back(), fmt::format("extra{}", kListedNotes - 1));
  const std::string summary = ChirpImportSummary(plan, "wide.csv");
  EXPECT_NE(summary.find(fmt::format("Columns not read: extra0, extra1, ")), std::string::npos);
  EXPECT_NE(summary.find(fmt::format("extra{} and 150 more.", kListedNotes - 1)), std::string::npos) << summary;
  EXPECT_EQ(summary.find(fmt::format("extra{}", kListedNotes)), std::string::npos);
}

// A file of nothing but commas is one header of empty names: every one is counted, none costs
// more than a count.
TEST_F(ChirpCsvBoundsTest, AFileOfCommasIsRefusedWithABoundedSummary) {
  const std::string commas(1 << 20, ',');
  const CsvImportPlan plan = Plan(commas);
  EXPECT_FALSE(plan.accepted);
  EXPECT_EQ(plan.refusal, "the header has no Frequency column: not a CHIRP CSV file");
  EXPECT_EQ(plan.unknownColumnCount, commas.size() + 1);
  EXPECT_LE(plan.unknownColumns.size(), kListedNotes);
  EXPECT_LT(ChirpImportSummary(plan, "commas.csv").size(), 4096u);
}

TEST_F(ChirpCsvBoundsTest, ManyBadRowsKeepTheFirstNotesAndCountTheRest) {
  std::string text = "Location,Frequency\r\n";
  for (int i = 0; i < 5000; ++i) text += fmt::format("{},x\r\n", i % 1000);
  text += "7,146.52\r\n";
  const CsvImportPlan plan = Plan(text);
  ASSERT_TRUE(plan.accepted);
  EXPECT_EQ(plan.skipped, 5000);
  EXPECT_EQ(plan.noteCount, 5000u);
  ASSERT_EQ(plan.notes.size(), kListedNotes);
  for (std::size_t i = 0; i < plan.notes.size(); ++i) EXPECT_EQ(plan.notes[i].line, static_cast<int>(i) + 2);
  EXPECT_TRUE(ChirpImportSummary(plan, "bad.csv").ends_with("\n... and 4900 more.")) << ChirpImportSummary(plan, "bad.csv");
}

// Far more rows than channels cannot be placed; the refusal still counts every row.
TEST_F(ChirpCsvBoundsTest, MoreRowsThanTheStoreCanTakeAreCountedExactly) {
  struct Case {
    CsvPlacement placement;
    int rows;
    const char* refusal;
  };
  for (const Case& c : {Case{CsvPlacement::ByLocation, 30000, "29000 rows need a free channel and the store has 0 free"},
                        Case{CsvPlacement::FreeChannels, 30000, "30000 rows need a free channel and the store has 999 free"},
                        Case{CsvPlacement::ByLocation, 1999, "999 rows need a free channel and the store has 0 free"}}) {
    SCOPED_TRACE(c.rows);
    std::string text = "Location,Frequency\r\n";
    for (int i = 0; i < c.rows; ++i) text += fmt::format("{},146.52\r\n", i % 1000);
    const CsvImportPlan plan = Plan(text, c.placement);
    EXPECT_FALSE(plan.accepted);
    EXPECT_EQ(plan.refusal, c.refusal);
    EXPECT_TRUE(plan.channels.empty());
  }
}

// The records the scan hands out are those ReadCsvRecords collects, field by field.
TEST_F(ChirpCsvBoundsTest, TheScanHandsOutEachFieldOnce) {
  struct Recorder : CsvRecordVisitor {
    void BeginRecord(int line) override { text += fmt::format("[{}:", line); }
    void Field(std::size_t index, std::string_view field) override { text += fmt::format("{}={}|", index, field); }
    void EndRecord(std::size_t fields) override { text += fmt::format("{}]", fields); }
    std::string text;
  } recorder;
  const CsvScanError error = ScanCsvRecords("\xEF\xBB\xBF" "a,\"b,\"\"c\"\"\"x\r\n\r\n\"multi\nline\",\n,", recorder);
  EXPECT_EQ(error.error, "");
  EXPECT_EQ(recorder.text, "[1:0=a|1=b,\"c\"x|2][3:0=multi\nline|1=|2][5:0=|1=|2]");
}

}  // namespace
}  // namespace sv::testing
