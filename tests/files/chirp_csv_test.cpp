// CHIRP CSV: the record reader, every column rule of the import, placement, files refused as a
// whole, the export's bytes, the round trip, and CHIRP-shaped files as listeners pass them round.

#include "files/chirp_csv.h"
#include "files/csv_records.h"
#include "files/frequency_writer.h"
#include "failing_save_steps.h"
#include "files_fixture.h"

namespace sv::testing {
namespace {

namespace fs = std::filesystem;

// --- the record reader ---

struct RecordCase {
  const char* what;
  std::string text;
  std::vector<std::vector<std::string>> fields;
  std::vector<int> lines;
};

TEST(CsvRecords, ReadsFieldsAsPythonsReaderDoes) {
  const RecordCase cases[] = {
      {"plain", "a,b,c\r\n1,2,3\r\n", {{"a", "b", "c"}, {"1", "2", "3"}}, {1, 2}},
      {"LF and CR line ends, no end at the end", "a,b\n1,2\r3,4", {{"a", "b"}, {"1", "2"}, {"3", "4"}}, {1, 2, 3}},
      {"empty fields", ",a,,\r\n", {{"", "a", "", ""}}, {1}},
      {"separator and doubled quotes inside quotes", "\"W1AW, CT\",\"Say \"\"Hi\"\"\"\r\n",
       {{"W1AW, CT", "Say \"Hi\""}}, {1}},
      {"line break inside quotes moves the line count on", "\"Radio 4\r\nLondon\",x\r\ny\r\n",
       {{"Radio 4\r\nLondon", "x"}, {"y"}}, {1, 3}},
      {"empty lines give no record", "a\r\n\r\n\nb\r\n", {{"a"}, {"b"}}, {1, 4}},
      {"byte-order mark dropped", "\xEF\xBB\xBFLocation,Name\r\n", {{"Location", "Name"}}, {1}},
      {"text after the closing quote joins the field", "\"ab\"cd,e\r\n", {{"abcd", "e"}}, {1}},
      {"a quote inside an unquoted field is a character", "ab\"c,d\r\n", {{"ab\"c", "d"}}, {1}},
      {"blanks kept, a quote after a blank is a character", " a , \"b\"\r\n", {{" a ", " \"b\""}}, {1}},
      {"UTF-8 and Windows-1252 bytes kept", "Z\xC3\xBCrich,caf\xE9\r\n", {{"Z\xC3\xBCrich", "caf\xE9"}}, {1}},
      {"empty quoted field", "\"\",a\r\n", {{"", "a"}}, {1}},
  };
  for (const RecordCase& c : cases) {
    const CsvRecords got = ReadCsvRecords(c.text);
    EXPECT_EQ(got.error, "") << c.what;
    std::vector<std::vector<std::string>> fields;
    std::vector<int> lines;
    for (const CsvRecord& r : got.records) {
      fields.push_back(r.fields);
      lines.push_back(r.line);
    }
    EXPECT_EQ(fields, c.fields) << c.what;
    EXPECT_EQ(lines, c.lines) << c.what;
  }
}

TEST(CsvRecords, RefusesAnUnclosedQuoteAndNulBytesNamingTheLine) {
  struct Case {
    std::string text;
    const char* error;
    int line;
  };
  const Case cases[] = {
      {"a,b\r\n1,\"open\r\n2,3\r\n", "a quoted field is not closed", 2},
      {"a\r\n\"x\"\"", "a quoted field is not closed", 2},
      {std::string("a,b\r\nc,d\0e\r\n", 12), "it holds a NUL byte: not a text file", 2},
      {std::string("\"a\0\"\r\n", 6), "it holds a NUL byte: not a text file", 1},
  };
  for (const Case& c : cases) {
    const CsvRecords got = ReadCsvRecords(c.text);
    EXPECT_EQ(got.error, c.error) << c.text;
    EXPECT_EQ(got.errorLine, c.line) << c.text;
  }
}

TEST(CsvRecords, WriterQuotesOnlyWhatNeedsItAndEndsLinesWithCrLf) {
  const std::pair<const char*, const char*> cases[] = {
      {"CALL", "CALL"},         {"", ""},
      {"W1AW, CT", "\"W1AW, CT\""}, {"Say \"Hi\"", "\"Say \"\"Hi\"\"\""},
      {"a\nb", "\"a\nb\""},     {"a\rb", "\"a\rb\""},
      {" padded ", " padded "}, {"Z\xC3\xBCrich", "Z\xC3\xBCrich"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CsvField(in), out) << in;
  EXPECT_EQ(CsvLine({"1", "a,b", ""}), "1,\"a,b\",\r\n");
  // What the writer writes, the reader gives back.
  const std::vector<std::string> fields = {"x\"y", "p,q", "line\r\nbreak", "", "#"};
  const CsvRecords back = ReadCsvRecords(CsvLine(fields) + CsvLine(fields));
  ASSERT_EQ(back.records.size(), 2u);
  EXPECT_EQ(back.records[1].fields, fields);
}

// --- the import ---

// The columns the import reads, in CHIRP's order; rows fill them in the same order.
constexpr std::string_view kShortHeader = "Location,Name,Frequency,Duplex,Tone,Mode,Skip,Comment\r\n";

struct Cells {
  std::string location = "1";
  std::string name = "N";
  std::string freq = "146.520000";
  std::string duplex;
  std::string tone;
  std::string mode = "FM";
  std::string skip;
  std::string comment;

  Cells& Location(std::string v) { return Set(location, std::move(v)); }
  Cells& Name(std::string v) { return Set(name, std::move(v)); }
  Cells& Freq(std::string v) { return Set(freq, std::move(v)); }
  Cells& Duplex(std::string v) { return Set(duplex, std::move(v)); }
  Cells& Tone(std::string v) { return Set(tone, std::move(v)); }
  Cells& Mode(std::string v) { return Set(mode, std::move(v)); }
  Cells& Skip(std::string v) { return Set(skip, std::move(v)); }
  Cells& Comment(std::string v) { return Set(comment, std::move(v)); }

 private:
  Cells& Set(std::string& cell, std::string v) {
    cell = std::move(v);
    return *this;
  }
};

std::string RowOf(const Cells& c) {
  return CsvLine({c.location, c.name, c.freq, c.duplex, c.tone, c.mode, c.skip, c.comment});
}

class ChirpCsvTest : public FilesTest {
 protected:
  CsvImportPlan Plan(std::string_view text, CsvPlacement placement = CsvPlacement::ByLocation) {
    return PlanChirpImport(text, app.Store.Channels, placement);
  }
  CsvImportPlan PlanRows(std::initializer_list<Cells> rows) {
    std::string text(kShortHeader);
    for (const Cells& row : rows) text += RowOf(row);
    return Plan(text);
  }
  static std::string Fixture(std::string_view name) {
    return Read(fs::path(SV_SOURCE_DIR) / "tests/files/chirp_csv" / name);
  }
  // Every channel as a frequency file line: what the store holds, byte for byte.
  std::string Store() {
    std::string all;
    for (int i = 0; i < kChannelCount; ++i) all += WriteChannelLine(app, i) + "\n";
    return all;
  }
  static std::vector<std::string> NoteTexts(const CsvImportPlan& plan) {
    std::vector<std::string> texts;
    for (const CsvNote& n : plan.notes) texts.push_back(fmt::format("{}: {}", n.line, n.text));
    return texts;
  }
};

TEST_F(ChirpCsvTest, FrequencyIsReadAsChirpReadsIt) {
  struct Case {
    const char* text;
    std::int32_t freq;  // 0: the row is skipped
    const char* note;   // part of the row's note; "" for none
  };
  const Case cases[] = {
      {"146.520000", 14652000, ""},
      {"146.52", 14652000, ""},
      {"146", 14600000, ""},
      {".5", 50000, ""},
      {"7.0710", 707100, ""},
      {" 146.52 ", 14652000, ""},
      {"146.52 MHz", 14652000, ""},
      {"162400 kHz", 16240000, ""},
      {"9999.999990", 999999999, ""},
      {"146.520005", 14652000, "Frequency 146.520005 rounded to 10 Hz"},  // a half goes to the even 10 Hz
      {"146.520015", 14652002, "rounded to 10 Hz"},
      {"146.520006", 14652001, "rounded to 10 Hz"},
      {"10000", 0, "skipped: Frequency 10000 is above 9999.99999 MHz"},
      {"abc", 0, "skipped: Frequency \"abc\" is not a frequency in MHz"},
      {"146.5200001", 0, "is not a frequency in MHz"},
      {"146.52.1", 0, "is not a frequency in MHz"},
      {"-146.52", 0, "is not a frequency in MHz"},
      {"146.5 GHz", 0, "is not a frequency in MHz"},
      {"0.000000", 0, "skipped: no frequency"},
      {"", 0, "skipped: no frequency"},
  };
  for (const Case& c : cases) {
    const CsvImportPlan plan = PlanRows({Cells().Freq(c.text)});
    if (c.freq != 0) {
      ASSERT_TRUE(plan.accepted) << c.text << ": " << plan.refusal;
      ASSERT_EQ(plan.channels.size(), 1u);
      EXPECT_EQ(plan.channels[0].freq, c.freq) << c.text;
      EXPECT_EQ(plan.skipped, 0) << c.text;
    } else {
      EXPECT_FALSE(plan.accepted) << c.text;
      EXPECT_EQ(plan.skipped, 1) << c.text;
    }
    if (*c.note == '\0') {
      EXPECT_TRUE(plan.notes.empty()) << c.text;
    } else {
      ASSERT_EQ(plan.notes.size(), 1u) << c.text;
      EXPECT_EQ(plan.notes[0].line, 2) << c.text;
      EXPECT_NE(plan.notes[0].text.find(c.note), std::string::npos) << plan.notes[0].text;
    }
  }
}

TEST_F(ChirpCsvTest, ModeIsTakenAsTheNearestOfOursWithANote) {
  struct Case {
    const char* chirp;
    std::uint8_t mode;  // 0: the row is skipped
    bool changed;
  };
  const Case cases[] = {
      {"FM", 1, false},   {"NFM", 2, false},  {"WFM", 3, false}, {"AM", 4, false},   {"LSB", 5, false},
      {"USB", 6, false},  {"CW", 8, false},   {"FSK", 9, false}, {"nfm", 2, false},  {"", 1, false},
      {"NAM", 4, true},   {"DV", 2, true},    {"DMR", 2, true},  {"DN", 2, true},    {"P25", 2, true},
      {"PKT", 1, true},   {"Auto", 1, true},  {"CWR", 8, true},  {"NCW", 8, true},   {"NCWR", 8, true},
      {"RTTY", 9, true},  {"RTTYR", 9, true}, {"FSKR", 9, true}, {"DIG", 6, true},   {"SSTV", 0, false},
      {"SSB", 0, false},  {"FMn", 0, false},
  };
  for (const Case& c : cases) {
    const CsvImportPlan plan = PlanRows({Cells().Mode(c.chirp)});
    if (c.mode == 0) {
      EXPECT_FALSE(plan.accepted) << c.chirp;
      EXPECT_EQ(NoteTexts(plan), std::vector<std::string>{fmt::format(
                                     "2: skipped: Mode \"{}\" is not one of CHIRP's modes", c.chirp)});
      continue;
    }
    ASSERT_EQ(plan.channels.size(), 1u) << c.chirp;
    EXPECT_EQ(plan.channels[0].mode, c.mode) << c.chirp;
    EXPECT_EQ(plan.modesChanged, c.changed ? 1 : 0) << c.chirp;
    EXPECT_EQ(plan.notes.size(), c.changed ? 1u : 0u) << c.chirp;
  }
  EXPECT_EQ(NoteTexts(PlanRows({Cells().Mode("DV")})), std::vector<std::string>{"2: Mode DV taken as FMn"});
  EXPECT_EQ(NoteTexts(PlanRows({Cells().Mode("NAM")})), std::vector<std::string>{"2: Mode NAM taken as AM"});
}

TEST_F(ChirpCsvTest, SkipSMakesTheChannelNotValid) {
  struct Case {
    const char* skip;
    int valid;  // -1: the row is skipped
    const char* note;
  };
  const Case cases[] = {
      {"", 1, nullptr},
      {"S", 0, nullptr},
      {"s", 0, nullptr},
      {"P", 1, "2: Skip P (priority scan) taken as a channel to scan"},
      {"X", -1, "2: skipped: Skip \"X\" is not S or P"},
  };
  for (const Case& c : cases) {
    const CsvImportPlan plan = PlanRows({Cells().Skip(c.skip)});
    if (c.valid >= 0) {
      ASSERT_EQ(plan.channels.size(), 1u) << c.skip;
      EXPECT_EQ(plan.channels[0].valid, c.valid == 1) << c.skip;
    } else {
      EXPECT_FALSE(plan.accepted);
    }
    EXPECT_EQ(NoteTexts(plan), c.note ? std::vector<std::string>{c.note} : std::vector<std::string>{}) << c.skip;
  }
}

TEST_F(ChirpCsvTest, LocationNamesTheChannelAndTheRestGoIntoFreeChannels) {
  Ch(1) = Chan(100000, 1, 0, 0, 0, "V", "kept");  // the first free channel is then 2
  struct Case {
    const char* location;
    int channel;       // -1: the row is skipped
    const char* note;  // nullptr for none
  };
  const Case cases[] = {
      {"5", 5, nullptr},
      {"0", 0, nullptr},
      {"999", 999, nullptr},
      {"1", 1, nullptr},  // a channel in use is overwritten, as File > Open does
      {" +7 ", 7, nullptr},
      {"1000", 2, "2: Location 1000 is outside 0-999: put in channel 2"},
      {"-1", 2, "2: Location -1 is outside 0-999: put in channel 2"},
      {"123456789012", 2, "2: Location 123456789012 is outside 0-999: put in channel 2"},
      {"", 2, "2: no Location: put in channel 2"},
      {"abc", -1, "2: skipped: Location \"abc\" is not a whole number"},
      {"5.0", -1, "2: skipped: Location \"5.0\" is not a whole number"},
  };
  for (const Case& c : cases) {
    const CsvImportPlan plan = PlanRows({Cells().Location(c.location)});
    if (c.channel >= 0) {
      ASSERT_EQ(plan.channels.size(), 1u) << c.location;
      EXPECT_EQ(plan.channels[0].channel, c.channel) << c.location;
      EXPECT_EQ(plan.placedInFreeChannels, c.note ? 1 : 0) << c.location;
    } else {
      EXPECT_FALSE(plan.accepted) << c.location;
    }
    EXPECT_EQ(NoteTexts(plan), c.note ? std::vector<std::string>{c.note} : std::vector<std::string>{}) << c.location;
  }

  // The first row to name a channel takes it; a free channel is never one a later row names.
  const CsvImportPlan plan =
      PlanRows({Cells().Location("1500"), Cells().Location("2"), Cells().Location("2"), Cells().Location("3")});
  std::vector<int> channels;
  for (const auto& ch : plan.channels) channels.push_back(ch.channel);
  EXPECT_EQ(channels, (std::vector<int>{4, 2, 5, 3}));
  EXPECT_EQ(NoteTexts(plan), (std::vector<std::string>{"2: Location 1500 is outside 0-999: put in channel 4",
                                                        "4: Location 2 is taken by line 3: put in channel 5"}));
}

TEST_F(ChirpCsvTest, NameAndCommentMakeTheServiceTextKeptAsBytes) {
  struct Case {
    std::string name, comment, service;
  };
  const Case cases[] = {
      {"CALL", "", "CALL"},
      {"", "Tower", "Tower"},
      {"W1AW, Newington", "ARRL HQ, CT", "W1AW, Newington - ARRL HQ, CT"},
      {"Say \"Hi\" net", "", "Say \"Hi\" net"},
      {"  padded  ", "\t", "padded"},
      {"two\r\nlines", "tab\there\rand\nmore", "two lines - tab here and more"},
      {"Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC", "", "Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC"},
      {"caf\xE9", "", "caf\xE9"},  // a Windows-1252 file: the bytes, as frequency files keep them
  };
  for (const Case& c : cases) {
    const CsvImportPlan plan = PlanRows({Cells().Name(c.name).Comment(c.comment)});
    ASSERT_EQ(plan.channels.size(), 1u) << c.name;
    EXPECT_EQ(plan.channels[0].service, c.service) << c.name;
  }
}

TEST_F(ChirpCsvTest, TonesAndDuplexAreCountedAsDroppedOnImportedRowsOnly) {
  const CsvImportPlan plan = PlanRows({Cells().Location("1").Duplex("+").Tone("Tone"),
                                       Cells().Location("2").Duplex("-").Tone("TSQL"),
                                       Cells().Location("3").Duplex("split").Tone("DTCS"),
                                       Cells().Location("4").Duplex("off").Tone(""),
                                       Cells().Location("5").Duplex("").Tone("Cross"),
                                       Cells().Location("6").Duplex("+").Tone("Tone").Mode("SSTV")});
  EXPECT_EQ(plan.channels.size(), 5u);
  EXPECT_EQ(plan.tonesDropped, 4);
  EXPECT_EQ(plan.duplexDropped, 3);
  EXPECT_NE(ChirpImportSummary(plan, "f.csv").find("tones on 4 channels, duplex and offset on 3 channels"),
            std::string::npos);
}

TEST_F(ChirpCsvTest, ColumnsAreFoundByNameInAnyOrder) {
  struct Case {
    const char* what;
    std::string text;
    int channel;
    std::int32_t freq;
    std::uint8_t mode;
    std::string service;
    std::vector<std::string> unknown;
  };
  const Case cases[] = {
      {"reordered", "Mode,Frequency,Comment,Location,Name\r\nAM,118.1,Tower,4,KBOS\r\n", 4, 11810000, 4, "KBOS - Tower", {}},
      {"names in any letter case, blanks round them", " frequency ,LOCATION,name\r\n121.5,6,Guard\r\n", 6, 12150000, 1,
       "Guard", {}},
      {"only Frequency and Location", "Location,Frequency\r\n8,156.8\r\n", 8, 15680000, 1, "", {}},
      {"columns of other programs and older CHIRP", "Location,Frequency,County,Bank,Bank Index,Agency\r\n9,154.43,Adams,A,0,Fire\r\n",
       9, 15443000, 1, "", {"County", "Agency"}},
      {"a name given twice is read from its first column", "Location,Name,Frequency,Name\r\n3,first,146.52,second\r\n", 3,
       14652000, 1, "first", {}},
      {"rows longer than the header", "Location,Frequency\r\n2,146.52,extra,cells\r\n", 2, 14652000, 1, "", {}},
  };
  for (const Case& c : cases) {
    const CsvImportPlan plan = Plan(c.text);
    ASSERT_TRUE(plan.accepted) << c.what << ": " << plan.refusal;
    ASSERT_EQ(plan.channels.size(), 1u) << c.what;
    EXPECT_EQ(plan.channels[0].channel, c.channel) << c.what;
    EXPECT_EQ(plan.channels[0].freq, c.freq) << c.what;
    EXPECT_EQ(plan.channels[0].mode, c.mode) << c.what;
    EXPECT_TRUE(plan.channels[0].valid) << c.what;
    EXPECT_EQ(plan.channels[0].service, c.service) << c.what;
    EXPECT_EQ(plan.unknownColumns, c.unknown) << c.what;
  }

  // Without a Location column every row takes a free channel.
  const CsvImportPlan plan = Plan("Name,Frequency\r\nA,146.52\r\nB,146.53\r\n");
  ASSERT_EQ(plan.channels.size(), 2u);
  EXPECT_EQ(plan.channels[0].channel, 1);
  EXPECT_EQ(plan.channels[1].channel, 2);
  EXPECT_EQ(plan.placedInFreeChannels, 2);
  EXPECT_EQ(NoteTexts(plan), std::vector<std::string>{"0: no Location column: every row put in a free channel"});

  // CHIRP refuses a row with fewer fields than its header; so does the import.
  EXPECT_EQ(NoteTexts(Plan("Location,Frequency,Name\r\n1,146.52\r\n2,146.53,B\r\n")),
            std::vector<std::string>{"2: skipped: 2 fields where the header has 3"});
}

TEST_F(ChirpCsvTest, CommentLinesAndEmptyRowsAreNotRows) {
  const CsvImportPlan plan = Plan(
      "# CHIRP keeps comment lines\r\n"
      "Location,Frequency,Name\r\n"
      "# between rows too\r\n"
      ",,\r\n"
      "1,146.52,A\r\n"
      " , ,\t\r\n");
  ASSERT_TRUE(plan.accepted);
  EXPECT_EQ(plan.channels.size(), 1u);
  EXPECT_EQ(plan.skipped, 0);
  EXPECT_TRUE(plan.notes.empty());
}

TEST_F(ChirpCsvTest, IntoFreeChannelsLeavesEveryChannelInUseAlone) {
  Ch(1) = Chan(100000, 1, 0, 0, 0, "V", "one");
  Ch(2) = Chan(200000, 1, 0, 0, 0, "V", "two");
  Ch(4) = Chan(400000, 1, 0, 0, 0, "V", "four");
  const std::string text = std::string(kShortHeader) + RowOf(Cells().Location("1").Name("A")) +
                           RowOf(Cells().Location("2").Name("B")) + RowOf(Cells().Location("700").Name("C"));
  const CsvImportPlan plan = Plan(text, CsvPlacement::FreeChannels);
  ASSERT_TRUE(plan.accepted);
  std::vector<int> channels;
  for (const auto& ch : plan.channels) channels.push_back(ch.channel);
  EXPECT_EQ(channels, (std::vector<int>{3, 5, 6}));
  EXPECT_EQ(plan.placedInFreeChannels, 0);
  EXPECT_EQ(NoteTexts(plan), std::vector<std::string>{"0: every row put in a free channel, from channel 3 to 6"});

  ApplyChirpImport(ctx, plan);
  EXPECT_EQ(Ch(1).Service, "one");
  EXPECT_EQ(Ch(2).Service, "two");
  EXPECT_EQ(Ch(4).Service, "four");
  EXPECT_EQ(Ch(3).Service, "A");
  EXPECT_EQ(Ch(6).Service, "C");
  EXPECT_EQ(Ch(700).Freq, 0);
}

TEST_F(ChirpCsvTest, ApplyReplacesTheWholeChannelAndRedrawsTheMemoryPanel) {
  Ch(5) = Chan(1, 4, 12, 345, 7, "VDAR", "old");
  Ch(5).TimeStamp = app.EpochDate;
  app.SignalLevel = 5;
  ApplyChirpImport(ctx, PlanRows({Cells().Location("5").Name("new").Freq("121.5").Mode("AM").Skip("S")}));
  const MemoryChannel& ch = Ch(5);
  EXPECT_EQ(ch.Freq, 12150000);
  EXPECT_EQ(ch.Mode, 4);
  EXPECT_EQ(ch.Valid, kFalse);
  EXPECT_EQ(ch.Service, "new");
  EXPECT_EQ(ch.Count, 0);
  EXPECT_EQ(ch.Time, 0);
  EXPECT_EQ(ch.Delay, kFalse);
  EXPECT_EQ(ch.Att, kFalse);
  EXPECT_EQ(ch.Resume, kFalse);
  EXPECT_FALSE(ch.TimeStamp.has_value());
  EXPECT_EQ(app.SignalLevel, 0);
  EXPECT_EQ(display.Count("RefreshMemoryPanel"), 1);
}

TEST_F(ChirpCsvTest, ABadFileChangesNothing) {
  Ch(0) = Chan(100000, 1, 0, 0, 0, "V", "zero");
  Ch(3) = Chan(300000, 4, 2, 9, 1, "VD", "three");
  std::string full = "Location,Frequency\r\n";
  for (int i = 0; i < 999; ++i) full += fmt::format("{},146.52\r\n", 5000 + i);
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"unclosed quote", "Location,Frequency\r\n1,146.52\r\n2,\"146.53\r\n", "line 3: a quoted field is not closed"},
      {"NUL byte", std::string("Location,Frequency\r\n1,146.52\0\r\n", 31), "line 2: it holds a NUL byte"},
      {"empty", "", "the file holds no header line"},
      {"comments only", "# nothing here\r\n", "the file holds no header line"},
      {"the hit log", "start,duration_s,channel,frequency_mhz\r\n2026-12-16T14:30:00+01:00,3.0,12,146.52\r\n",
       "the header has no Frequency column: not a CHIRP CSV file"},
      {"no row holds a channel", "Location,Frequency\r\n1,abc\r\n2,\r\n", "no row holds a channel"},
      {"more rows than free channels", full, "999 rows need a free channel and the store has 998 free"},
  };
  const std::string before = Store();
  for (const Case& c : cases) {
    const fs::path path = Write("bad.csv", c.text);
    EXPECT_FALSE(ImportChirpCsvFile(ctx, path, CsvPlacement::ByLocation)) << c.what;
    EXPECT_EQ(Store(), before) << c.what;
    ASSERT_FALSE(host.Boxes().empty());
    const MessageBoxRequest& box = host.Boxes().back();
    EXPECT_EQ(box.title, "Import CSV");
    EXPECT_EQ(box.icon, MsgIcon::Exclamation);
    EXPECT_EQ(box.text.rfind("Nothing imported from " + path.string() + ": ", 0), 0u) << box.text;
    EXPECT_NE(box.text.find(c.reason), std::string::npos) << c.what << ": " << box.text;
    EXPECT_EQ(Log().front(), "CSV file " + path.string() + " not imported");
  }
  for (const auto& [path, reason] : {std::pair{dir / "missing.csv", "it cannot be opened"},
                                     std::pair{dir, "it is not a regular file"}}) {
    EXPECT_FALSE(ImportChirpCsvFile(ctx, path, CsvPlacement::FreeChannels));
    EXPECT_EQ(Store(), before);
    EXPECT_EQ(host.Boxes().back().text, "Nothing imported from " + path.string() + ": " + reason + ".");
  }
}

TEST_F(ChirpCsvTest, SummarySaysWhatWasImportedPlacedAndSkippedLineByLine) {
  const CsvImportPlan plan = Plan(
      "Location,Name,Frequency,Tone,Duplex,Mode,Skip,County\r\n"
      "1,A,146.52,Tone,+,DV,,x\r\n"
      "1,B,146.53,,,FM,,y\r\n"
      "2,C,abc,,,FM,,z\r\n"
      "3,D,146.54,TSQL,,DMR,,z\r\n");
  EXPECT_EQ(ChirpImportSummary(plan, "f.csv"),
            "Imported 3 channels from f.csv.\n"
            "1 put in free channels.\n"
            "1 row skipped.\n"
            "Dropped, having no place here: tones on 2 channels, duplex and offset on 1 channel.\n"
            "2 modes the program lacks taken as the nearest.\n"
            "Columns not read: County.\n"
            "\n"
            "Line 2: Mode DV taken as FMn\n"
            "Line 3: Location 1 is taken by line 2: put in channel 2\n"
            "Line 4: skipped: Frequency \"abc\" is not a frequency in MHz\n"
            "Line 5: Mode DMR taken as FMn");

  std::string many = "Location,Frequency\r\n";
  for (int i = 0; i < 105; ++i) many += fmt::format("{},x\r\n", i);
  many += "1,146.52\r\n";
  const std::string summary = ChirpImportSummary(Plan(many), "many.csv");
  EXPECT_NE(summary.find("Line 101: skipped"), std::string::npos);
  EXPECT_EQ(summary.find("Line 102: skipped"), std::string::npos);
  EXPECT_TRUE(summary.ends_with("\n... and 5 more.")) << summary;
}

TEST_F(ChirpCsvTest, ImportCommandAppliesLogsAndShowsTheSummary) {
  const fs::path path = Write("in.csv", std::string(kShortHeader) + RowOf(Cells().Location("7").Name("Fire")));
  EXPECT_TRUE(ImportChirpCsvFile(ctx, path, CsvPlacement::ByLocation));
  EXPECT_EQ(Ch(7).Freq, 14652000);
  EXPECT_EQ(Ch(7).Valid, kTrue);
  EXPECT_EQ(Ch(7).Service, "Fire");
  EXPECT_EQ(Log().front(), "Imported CSV file " + path.string() + ": 1 channels, 0 rows skipped");
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].title, "Import CSV");
  EXPECT_EQ(host.Boxes()[0].icon, MsgIcon::Information);
  EXPECT_EQ(host.Boxes()[0].text, "Imported 1 channel from " + path.string() + ".");
}

// --- files as CHIRP and spreadsheets write them ---

struct Expected {
  int channel;
  std::int32_t freq;
  std::uint8_t mode;
  bool valid;
  std::string service;
};

void ExpectChannels(const CsvImportPlan& plan, const std::vector<Expected>& expected) {
  ASSERT_EQ(plan.channels.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const CsvImportedChannel& got = plan.channels[i];
    const Expected& want = expected[i];
    EXPECT_EQ(got.channel, want.channel) << "row " << i;
    EXPECT_EQ(got.freq, want.freq) << "row " << i;
    EXPECT_EQ(got.mode, want.mode) << "row " << i;
    EXPECT_EQ(got.valid, want.valid) << "row " << i;
    EXPECT_EQ(got.service, want.service) << "row " << i;
  }
}

TEST_F(ChirpCsvTest, FileOfTodaysChirp) {
  const CsvImportPlan plan = Plan(Fixture("current.csv"));
  ASSERT_TRUE(plan.accepted) << plan.refusal;
  ExpectChannels(plan, {
                           {0, 14652000, 1, true, "CALL"},
                           {1, 14734500, 1, true, "W1AW, Newington - ARRL HQ, CT"},
                           {2, 11810000, 4, true, "Z\xC3\xBCrich Flughafen - Tower"},
                           {3, 44600625, 2, false, "Say \"Hi\" net - PMR446 ch 1"},
                           {5, 14550000, 2, true, "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 - D-STAR"},
                           {12, 16255000, 1, true, "NOAA WX1"},
                           {4, 9350000, 3, true, "BBC R4 - Radio 4 London"},
                           {998, 12880000, 4, true, "\xE6\x9D\xB1\xE4\xBA\xAC ATIS"},
                       });
  EXPECT_EQ(plan.placedInFreeChannels, 1);
  EXPECT_EQ(plan.skipped, 0);
  EXPECT_EQ(plan.tonesDropped, 3);
  EXPECT_EQ(plan.duplexDropped, 2);
  EXPECT_EQ(plan.modesChanged, 1);
  EXPECT_TRUE(plan.unknownColumns.empty());
  EXPECT_EQ(NoteTexts(plan), (std::vector<std::string>{"6: Mode DV taken as FMn",
                                                        "8: Location 1000 is outside 0-999: put in channel 4",
                                                        "10: Skip P (priority scan) taken as a channel to scan"}));
}

TEST_F(ChirpCsvTest, FileOfAnOldChirpWithBanksAndNoComment) {
  const CsvImportPlan plan = Plan(Fixture("legacy.csv"));
  ASSERT_TRUE(plan.accepted) << plan.refusal;
  ExpectChannels(plan, {
                           {1, 15680000, 1, true, "MARINE16"},
                           {2, 12150000, 4, true, "AIRGUARD"},
                           {3, 707100, 5, false, "HF NET"},
                           {4, 1000000, 4, true, "WWV"},
                       });
  EXPECT_TRUE(plan.unknownColumns.empty());
  EXPECT_TRUE(plan.notes.empty());
}

TEST_F(ChirpCsvTest, SpreadsheetWithItsOwnColumnsAndAByteOrderMark) {
  const CsvImportPlan plan = Plan(Fixture("spreadsheet.csv"));
  ASSERT_TRUE(plan.accepted) << plan.refusal;
  ExpectChannels(plan, {
                           {10, 45321250, 2, true, "Fire Dispatch - Main, primary"},
                           {11, 15443000, 1, true, "Fire Tac 2"},
                           {1, 16240000, 1, true, "NOAA Buffalo - Weather"},
                           {2, 15547500, 2, true, "Police Mutual Aid"},
                       });
  EXPECT_EQ(plan.unknownColumns, std::vector<std::string>{"County"});
  EXPECT_EQ(plan.placedInFreeChannels, 2);
  EXPECT_EQ(NoteTexts(plan), (std::vector<std::string>{"5: no Location: put in channel 1",
                                                        "6: Location 10 is taken by line 3: put in channel 2"}));
}

TEST_F(ChirpCsvTest, FileWithBadRowsImportsTheGoodOnesAndNamesTheRest) {
  const CsvImportPlan plan = Plan(Fixture("bad_rows.csv"));
  ASSERT_TRUE(plan.accepted) << plan.refusal;
  ExpectChannels(plan, {{1, 14652000, 1, true, "GOOD"}, {9, 14652000, 1, true, "HALF"}});
  EXPECT_EQ(plan.skipped, 8);
  EXPECT_EQ(NoteTexts(plan),
            (std::vector<std::string>{"3: skipped: Frequency \"146.52.1\" is not a frequency in MHz",
                                      "4: skipped: Frequency \"146.5200001\" is not a frequency in MHz",
                                      "5: skipped: Frequency 10000.000000 is above 9999.99999 MHz",
                                      "6: skipped: no frequency",
                                      "7: skipped: Mode \"SSTV\" is not one of CHIRP's modes",
                                      "8: skipped: Skip \"X\" is not S or P",
                                      "9: skipped: Location \"abc\" is not a whole number",
                                      "10: skipped: 7 fields where the header has 21",
                                      "11: Frequency 146.520005 rounded to 10 Hz"}));
}

TEST_F(ChirpCsvTest, FileCutShortInsideAQuoteChangesNothing) {
  Ch(1) = Chan(100000, 1, 0, 0, 0, "V", "mine");
  const std::string before = Store();
  const fs::path path = fs::path(SV_SOURCE_DIR) / "tests/files/chirp_csv/broken.csv";
  EXPECT_FALSE(ImportChirpCsvFile(ctx, path, CsvPlacement::ByLocation));
  EXPECT_EQ(Store(), before);
  EXPECT_EQ(host.Boxes().back().text,
            "Nothing imported from " + path.string() + ": line 3: a quoted field is not closed.");
}

// --- the export ---

constexpr std::string_view kChirpHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,"
    "Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";

TEST_F(ChirpCsvTest, ExportWritesChirpsFullHeaderAndEveryChannelWithAFrequency) {
  Ch(0) = Chan(5, 1, 0, 0, 0, "", "zero");
  Ch(3) = Chan(100000000, 4, 0, 0, 0, "", "");
  Ch(7) = Chan(707100, 7, 0, 0, 0, "V", "caf\xE9 net");  // SSB, Windows-1252 text
  Ch(8) = Chan(14652500, 0, 0, 0, 0, "V", " \"Hi\" ");   // no mode
  Ch(12) = Chan(14652000, 2, 3, 120, 5, "VDAR", "Police dispatch, north");
  Ch(13) = Chan(0, 1, 0, 0, 0, "V", "no frequency: left out");
  Ch(999) = Chan(999999999, 3, 0, 0, 0, "V", "\xE6\x9D\xB1\xE4\xBA\xAC");
  const ChirpExport out = BuildChirpCsv(app);
  const std::string tail = ",,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,";
  EXPECT_EQ(out.text, std::string(kChirpHeader) +                                        //
                          "0,zero,0.000050" + tail + "FM,5.00,S,50W,,,,,\r\n" +          //
                          "3,,1000.000000" + tail + "AM,5.00,S,50W,,,,,\r\n" +           //
                          "7,caf\xC3\xA9 net,7.071000" + tail + "USB,5.00,,50W,,,,,\r\n" +  //
                          "8,\"\"\"Hi\"\"\",146.525000" + tail + "FM,5.00,,50W,,,,,\r\n" +  //
                          "12,\"Police dispatch, north\",146.520000" + tail + "NFM,5.00,,50W,,,,,\r\n" +
                          "999,\xE6\x9D\xB1\xE4\xBA\xAC,9999.999990" + tail + "WFM,5.00,,50W,,,,,\r\n");
  EXPECT_EQ(out.channels, 6);
  EXPECT_EQ(out.modesChanged, 2);
}

TEST_F(ChirpCsvTest, ExportModesOneForEachOfOurs) {
  const std::pair<std::uint8_t, const char*> cases[] = {{0, "FM"},  {1, "FM"},  {2, "NFM"}, {3, "WFM"}, {4, "AM"},
                                                        {5, "LSB"}, {6, "USB"}, {7, "USB"}, {8, "CW"},  {9, "FSK"},
                                                        {200, "FM"}};
  for (const auto& [mode, chirp] : cases) {
    app.Store.ClearAll();
    Ch(1) = Chan(14652000, mode, 0, 0, 0, "V", "");
    const ChirpExport out = BuildChirpCsv(app);
    EXPECT_NE(out.text.find(std::string(",Tone->Tone,") + chirp + ",5.00,"), std::string::npos) << int{mode};
    EXPECT_EQ(out.modesChanged, mode == 0 || mode == 7 || mode > 9 ? 1 : 0) << int{mode};
  }
}

TEST_F(ChirpCsvTest, ExportCommandWritesTheFileOrLeavesTheOldOne) {
  Ch(12) = Chan(14652000, 1, 0, 0, 0, "V", "CALL");
  Ch(13) = Chan(14652000, 7, 0, 0, 0, "V", "SSB");
  const fs::path path = dir / "out.csv";
  ASSERT_TRUE(ExportChirpCsvFile(app, path));
  EXPECT_EQ(Read(path), BuildChirpCsv(app).text);
  EXPECT_EQ(Log().front(), "Exported 2 channels to CSV file " + path.string() +
                               " (1 in a mode CHIRP lacks, written as the nearest)");
  EXPECT_TRUE(host.Boxes().empty());

  using F = FailingSteps::Fail;
  for (F fail : {F::Create, F::Write, F::Sync, F::Close, F::Rename}) {
    const auto old = Write("keep.csv", "precious\r\n");
    FailingSteps steps;
    steps.fail = fail;
    EXPECT_FALSE(ExportChirpCsvFile(app, old, steps));
    EXPECT_EQ(Read(old), "precious\r\n");
    EXPECT_EQ(host.Boxes().back().text, "Export of CSV file " + old.string() + " failed!");
    EXPECT_EQ(host.Boxes().back().title, "File Error");
  }
  // Nothing but the two files is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 2);
}

// --- the round trip ---

std::string ExportAfterImport(const std::string& text) {
  TestHost host;
  App app{host};
  FileContext ctx{app};
  ApplyChirpImport(ctx, PlanChirpImport(text, app.Store.Channels, CsvPlacement::ByLocation));
  return BuildChirpCsv(app).text;
}

TEST_F(ChirpCsvTest, ExportImportIntoAnEmptyStoreAndExportAgainGivesTheSameBytes) {
  Ch(0) = Chan(5, 1, 0, 0, 0, "", "zero");
  Ch(3) = Chan(100000000, 4, 0, 0, 0, "", "");
  Ch(7) = Chan(707100, 7, 0, 0, 0, "V", "caf\xE9, \x81 net");
  Ch(8) = Chan(14652500, 0, 0, 0, 0, "V", "  \"Hi\"\ttab  ");
  Ch(12) = Chan(14652000, 2, 3, 120, 5, "VDAR", "Police dispatch, north - west");
  Ch(500) = Chan(44600625, 9, 0, 0, 0, "V", "# not a comment");
  Ch(999) = Chan(999999999, 3, 0, 0, 0, "V", "\xE6\x9D\xB1\xE4\xBA\xAC");
  const std::string first = BuildChirpCsv(app).text;
  EXPECT_EQ(ExportAfterImport(first), first);

  for (const char* name : {"current.csv", "legacy.csv", "spreadsheet.csv", "bad_rows.csv"}) {
    const std::string exported = ExportAfterImport(Fixture(name));
    EXPECT_EQ(ExportAfterImport(exported), exported) << name;
  }
}

}  // namespace
}  // namespace sv::testing
