#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "core/frequency.h"
#include "files/chirp_csv.h"
#include "files/csv_records.h"

namespace sv {
namespace {

// The columns the import reads. The rest (offsets, tone frequencies, DTCS codes, steps, power,
// D-STAR calls) have no place in a channel of ours.
enum class Column : std::uint8_t { Location, Name, Frequency, Duplex, Tone, Mode, Skip, Comment };
constexpr std::array<std::string_view, 8> kReadColumns = {"Location", "Name", "Frequency", "Duplex",
                                                          "Tone",     "Mode", "Skip",      "Comment"};

// Columns older CHIRP versions wrote beside today's.
constexpr std::array<std::string_view, 2> kOldChirpColumns = {"Bank", "Bank Index"};

// CHIRP's modes and the nearest of ours. The exact ones come back under the same name on export.
struct ModeMatch {
  std::string_view chirp;
  std::uint8_t mode;
  bool exact;
};
constexpr std::array<ModeMatch, 22> kChirpModes = {{
    {"FM", 1, true},    {"NFM", 2, true},  {"WFM", 3, true},   {"AM", 4, true},    {"LSB", 5, true},
    {"USB", 6, true},   {"CW", 8, true},   {"FSK", 9, true},   {"NAM", 4, false},  {"DV", 2, false},
    {"DMR", 2, false},  {"DN", 2, false},  {"P25", 2, false},  {"PKT", 1, false},  {"Auto", 1, false},
    {"CWR", 8, false},  {"NCW", 8, false}, {"NCWR", 8, false}, {"RTTY", 9, false}, {"RTTYR", 9, false},
    {"FSKR", 9, false}, {"DIG", 6, false},  // data modes on the short waves ride on USB
}};

// The free channels are taken from 1 up: channel 0 is left out of a frequency file unless the
// file being updated names it, so a channel put there could be lost on the next save.
constexpr int kFirstFreeChannel = 1;

// Past this many rows the import cannot be placed: at most kChannelCount rows take the channel
// their Location names, and fewer channels than that are free for the rest. Rows beyond it are
// counted, not kept.
constexpr std::size_t kKeptRows = 2 * kChannelCount;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

std::int64_t DigitsValue(std::string_view digits) {
  std::int64_t v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

struct Header {
  std::array<std::int64_t, kReadColumns.size()> index{};
  std::size_t width = 0;

  std::int64_t operator[](Column c) const { return index[static_cast<std::size_t>(c)]; }
  bool Has(Column c) const { return (*this)[c] >= 0; }

  // One name of the header line, in the order of the line.
  void ReadName(std::size_t i, std::string_view name, CsvImportPlan& plan) {
    name = Trimmed(name);
    width = i + 1;
    // A name given twice is read from its first column, as CHIRP reads it.
    for (std::size_t c = 0; c < kReadColumns.size(); ++c)
      if (index[c] < 0 && SameName(name, kReadColumns[c])) index[c] = static_cast<std::int64_t>(i);
    const auto known = [&](std::string_view n) { return SameName(name, n); };
    if (std::ranges::any_of(kChirpColumns, known) || std::ranges::any_of(kOldChirpColumns, known)) return;
    if (plan.unknownColumnCount++ < kListedNotes) plan.unknownColumns.emplace_back(name);
  }
};

// The fields of one record that the import reads, and what it needs to know of the rest.
struct RecordFields {
  int line = 0;
  std::size_t count = 0;
  bool comment = false;
  bool allEmpty = true;
  std::array<std::string, kReadColumns.size()> values;
};

// A frequency as CHIRP reads it: megahertz with up to six decimals, or with " MHz" or " kHz"
// (whole kilohertz) after it; empty is no frequency. In hertz; nullopt when it is none of these.
std::optional<std::int64_t> ChirpHertz(std::string_view text) {
  text = Trimmed(text);
  if (text.empty()) return 0;
  if (text.ends_with(" MHz")) return ChirpHertz(text.substr(0, text.find(' ')));
  if (text.ends_with(" kHz")) {
    const std::string_view khz = text.substr(0, text.find(' '));
    if (!AllDigits(khz) || khz.size() > 12) return std::nullopt;
    return DigitsValue(khz) * 1000;
  }
  const std::size_t point = text.find('.');
  std::string_view mhz = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  if (point != std::string_view::npos && mhz.empty()) mhz = "0";
  if (!AllDigits(mhz) || mhz.size() > 9) return std::nullopt;
  if (fraction.size() > 6 || (!fraction.empty() && !AllDigits(fraction))) return std::nullopt;
  std::int64_t hz = DigitsValue(mhz) * 1000000;
  std::int64_t scale = 100000;
  for (char c : fraction) {
    hz += (c - '0') * scale;
    scale /= 10;
  }
  return hz;
}

std::string StoreModeName(std::uint8_t mode) { return std::string(Trimmed(ModeName(mode))); }

// Text for the service: a line break (CR LF, LF or CR) or a tab would break the frequency file's
// line, so each becomes one blank.
std::string ServicePart(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += c == '\r' || c == '\n' || c == '\t' ? ' ' : c;
  }
  return std::string(Trimmed(out));
}

enum class Where : std::uint8_t { Location, NoLocation, OutOfRange };

// A row that can be imported, before its channel is chosen.
struct Row {
  int line = 0;
  CsvImportedChannel channel;
  Where where = Where::NoLocation;
  std::int64_t location = -1;
  std::string locationText;
  bool tone = false;
  bool duplex = false;
  bool modeChanged = false;
  bool placed = false;  // it takes the channel its Location names
  std::vector<std::string> notes;
};

class Planner : public CsvRecordVisitor {
 public:
  Planner(const std::array<MemoryChannel, kChannelCount>& store, CsvPlacement placement, CsvImportPlan& plan)
      : store_(store), placement_(placement), plan_(plan) {
    header_.index.fill(-1);
  }

  void BeginRecord(int line) override {
    record_.line = line;
    record_.count = 0;
    record_.comment = false;
    record_.allEmpty = true;
    for (std::string& v : record_.values) v.clear();
  }

  void Field(std::size_t index, std::string_view text) override {
    if (index == 0) record_.comment = text.starts_with('#');
    if (record_.comment || refused_) return;
    if (!headerRead_) return header_.ReadName(index, text, plan_);
    if (!Trimmed(text).empty()) record_.allEmpty = false;
    for (std::size_t c = 0; c < kReadColumns.size(); ++c)
      if (header_.index[c] == static_cast<std::int64_t>(index)) record_.values[c] = text;
  }

  void EndRecord(std::size_t fields) override {
    record_.count = fields;
    if (record_.comment || refused_) return;
    if (!headerRead_) {
      headerRead_ = true;
      if (!header_.Has(Column::Frequency)) return Refuse("the header has no Frequency column: not a CHIRP CSV file");
      if (placement_ == CsvPlacement::ByLocation && !header_.Has(Column::Location))
        Note(0, "no Location column: every row put in a free channel");
      return;
    }
    if (!record_.allEmpty) ReadRow();
  }

  // After the last record.
  void Finish() {
    if (refused_) return;
    if (!headerRead_) return Refuse("the file holds no header line: not a CHIRP CSV file");
    if (rowCount_ == 0) return Refuse("no row holds a channel");
    Place();
  }

 private:
  const std::string& Field(Column column) const { return record_.values[static_cast<std::size_t>(column)]; }

  // Only the first notes by line are kept: each source of notes gives them in the order of the
  // lines, so those cut can never be among the first.
  void Note(int line, std::string text) {
    ++plan_.noteCount;
    plan_.notes.push_back({line, std::move(text)});
    if (plan_.notes.size() >= 2 * kListedNotes) {
      std::ranges::stable_sort(plan_.notes, {}, &CsvNote::line);
      plan_.notes.resize(kListedNotes);
    }
  }

  void Skip(int line, std::string why) {
    ++plan_.skipped;
    Note(line, "skipped: " + why);
  }

  void Refuse(std::string why) {
    refused_ = true;
    plan_.accepted = false;
    plan_.refusal = std::move(why);
    plan_.channels.clear();
  }

  void ReadRow() {
    const int line = record_.line;
    // Python's reader gives short rows to CHIRP, which refuses them; so does this import.
    if (record_.count < header_.width)
      return Skip(line, fmt::format("{} fields where the header has {}", record_.count, header_.width));

    Row row;
    row.line = line;
    std::vector<std::string>& notes = row.notes;

    const std::string_view freqText = Trimmed(Field(Column::Frequency));
    const std::optional<std::int64_t> hz = ChirpHertz(freqText);
    if (!hz) return Skip(line, fmt::format("Frequency \"{}\" is not a frequency in MHz", freqText));
    const Frequency freq = Frequency::FromHertz(*hz);
    if (freq.Steps() == 0) return Skip(line, "no frequency");
    if (freq.Steps() > kFreqMax) return Skip(line, fmt::format("Frequency {} is above 9999.99999 MHz", freqText));
    if (freq.Hertz() != *hz) notes.push_back(fmt::format("Frequency {} rounded to 10 Hz", freqText));
    row.channel.freq = freq.Steps();

    const std::string_view modeText = Trimmed(Field(Column::Mode));
    if (!modeText.empty()) {
      const auto match =
          std::ranges::find_if(kChirpModes, [&](const ModeMatch& m) { return SameName(m.chirp, modeText); });
      if (match == kChirpModes.end())
        return Skip(line, fmt::format("Mode \"{}\" is not one of CHIRP's modes", modeText));
      row.channel.mode = match->mode;
      if (!match->exact) {
        row.modeChanged = true;
        notes.push_back(fmt::format("Mode {} taken as {}", modeText, StoreModeName(match->mode)));
      }
    }  // no mode: CHIRP's own default, FM

    const std::string_view skipText = Trimmed(Field(Column::Skip));
    if (SameName(skipText, "S")) {
      row.channel.valid = false;
    } else if (SameName(skipText, "P")) {
      notes.push_back("Skip P (priority scan) taken as a channel to scan");
    } else if (!skipText.empty()) {
      return Skip(line, fmt::format("Skip \"{}\" is not S or P", skipText));
    }

    if (header_.Has(Column::Location)) {
      const std::string_view locationText = Trimmed(Field(Column::Location));
      if (locationText.empty()) {
        row.where = Where::NoLocation;
      } else {
        const bool negative = locationText.starts_with('-');
        const bool sign = negative || locationText.starts_with('+');
        const std::string_view digits = sign ? locationText.substr(1) : locationText;
        if (!AllDigits(digits)) return Skip(line, fmt::format("Location \"{}\" is not a whole number", locationText));
        const std::int64_t n = digits.size() > 9 ? kChannelCount : DigitsValue(digits);
        row.location = negative ? -n : n;
        row.locationText = std::string(locationText);
        row.where = row.location >= 0 && row.location < kChannelCount ? Where::Location : Where::OutOfRange;
      }
    }

    const std::string name = ServicePart(Field(Column::Name));
    const std::string comment = ServicePart(Field(Column::Comment));
    row.channel.service = name.empty() || comment.empty() ? name + comment : name + " - " + comment;

    // Tone modes and duplex are counted as dropped; "off" (transmit inhibited) loses nothing on a
    // receiver.
    row.tone = !Trimmed(Field(Column::Tone)).empty();
    const std::string_view duplex = Trimmed(Field(Column::Duplex));
    row.duplex = !duplex.empty() && !SameName(duplex, "off");
    Keep(std::move(row));
  }

  // Which rows take the channel their Location names is known as they come, the first row to
  // name it winning; so is the count of the rest, which is all a refusal needs.
  void Keep(Row row) {
    ++rowCount_;
    if (placement_ == CsvPlacement::ByLocation && row.where == Where::Location) {
      int& taker = takenBy_[static_cast<std::size_t>(row.location)];
      if (taker == 0) {
        taker = row.line;
        row.channel.channel = static_cast<int>(row.location);
        row.placed = true;
      }
    }
    if (!row.placed) ++homeless_;
    if (rowCount_ <= kKeptRows) {
      rows_.push_back(std::move(row));
    } else if (!rows_.empty()) {
      rows_.clear();
      rows_.shrink_to_fit();
    }
  }


  // Rows whose Location names a channel of ours take it, the first row to name it winning; the
  // others take the free channels in the order of the file.
  void Place() {
    const auto& takenBy = takenBy_;
    std::vector<int> free;
    for (int i = kFirstFreeChannel; i < kChannelCount; ++i)
      if (store_[static_cast<std::size_t>(i)].Freq == 0 && takenBy[static_cast<std::size_t>(i)] == 0) free.push_back(i);
    if (homeless_ > free.size())
      return Refuse(fmt::format("{} rows need a free channel and the store has {} free", homeless_, free.size()));

    std::vector<Row*> homeless;
    for (Row& row : rows_)
      if (!row.placed) homeless.push_back(&row);

    for (std::size_t i = 0; i < homeless.size(); ++i) {
      Row& row = *homeless[i];
      row.channel.channel = free[i];
      if (placement_ == CsvPlacement::FreeChannels || !header_.Has(Column::Location)) continue;
      ++plan_.placedInFreeChannels;
      const int to = free[i];
      switch (row.where) {
        case Where::NoLocation:
          Note(row.line, fmt::format("no Location: put in channel {}", to));
          break;
        case Where::OutOfRange:
          Note(row.line, fmt::format("Location {} is outside 0-999: put in channel {}", row.locationText, to));
          break;
        case Where::Location:
          Note(row.line, fmt::format("Location {} is taken by line {}: put in channel {}", row.locationText,
                                     takenBy[static_cast<std::size_t>(row.location)], to));
          break;
      }
    }
    if (!header_.Has(Column::Location) && placement_ == CsvPlacement::ByLocation)
      plan_.placedInFreeChannels = static_cast<int>(homeless.size());
    if (placement_ == CsvPlacement::FreeChannels && !homeless.empty())
      Note(0, fmt::format("every row put in a free channel, from channel {} to {}", free.front(),
                          free[homeless.size() - 1]));

    plan_.accepted = true;
    for (Row& row : rows_) {
      plan_.channels.push_back(row.channel);
      plan_.tonesDropped += row.tone;
      plan_.duplexDropped += row.duplex;
      plan_.modesChanged += row.modeChanged;
      for (std::string& note : row.notes) Note(row.line, std::move(note));
    }
    std::ranges::stable_sort(plan_.notes, {}, &CsvNote::line);
    if (plan_.notes.size() > kListedNotes) plan_.notes.resize(kListedNotes);
  }

  const std::array<MemoryChannel, kChannelCount>& store_;
  CsvPlacement placement_;
  CsvImportPlan& plan_;
  Header header_;
  bool headerRead_ = false;
  bool refused_ = false;
  RecordFields record_;
  std::vector<Row> rows_;
  std::size_t rowCount_ = 0;
  std::size_t homeless_ = 0;
  std::array<int, kChannelCount> takenBy_{};  // the line of the row that takes the channel
};

}  // namespace

CsvImportPlan PlanChirpImport(std::string_view text, const std::array<MemoryChannel, kChannelCount>& channels,
                              CsvPlacement placement) {
  CsvImportPlan plan;
  Planner planner(channels, placement, plan);
  const CsvScanError scan = ScanCsvRecords(text, planner);
  if (!scan.error.empty()) {
    // A file that cannot be read as a whole says only that.
    CsvImportPlan refused;
    refused.refusal = fmt::format("line {}: {}", scan.errorLine, scan.error);
    return refused;
  }
  planner.Finish();
  return plan;
}

void ApplyChirpImport(FileContext& ctx, const CsvImportPlan& plan) {
  App& app = ctx.app;
  if (!plan.accepted) return;
  for (const CsvImportedChannel& in : plan.channels) {
    app.Store.ClearChannel(in.channel);
    MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(in.channel)];
    ch.Freq = in.freq;
    ch.Mode = in.mode;
    ch.Valid = ToFlag(in.valid);
    ch.Service = in.service;
  }
  // A signal held on a channel that has just been replaced is let go, as opening a file does.
  if (app.SignalLevel != 0) app.SignalOff();
  ctx.views.panels.RefreshMemoryPanel();
}

}  // namespace sv
