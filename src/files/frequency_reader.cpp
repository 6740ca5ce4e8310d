#include "files/frequency_reader.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "files/line_fields.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "platform/regular_file.h"

namespace sv {
namespace {

constexpr double kMaxMhz = 9999.99999;

// The 16-bit store cannot take a channel number from 32768 on; such a field fails the line.
constexpr double kInt16Limit = 32768.0;

void RefreshIf(PanelView& panels, bool shown, void (PanelView::*refresh)()) {
  if (shown) (panels.*refresh)();
}

// Field 1 of both bank lines: the bank number, already checked.
struct BankNumber {
  LineResult result = LineResult::Accepted;
  int bank = -1;
};

BankNumber ReadBankNumber(std::string_view field) {
  const double v = FieldNumber(field);
  if (v < 0) return {LineResult::RangeError};
  const double n = std::trunc(v);
  if (n > 99) return {LineResult::RangeError};
  return {LineResult::Accepted, static_cast<int>(n)};
}

// A channel number field of a scan bank: 0..999.
LineResult ReadBankChannel(std::string_view field, std::int16_t& out) {
  const double v = FieldNumber(field);
  if (v < 0) return LineResult::RangeError;
  const double n = std::trunc(v);
  if (n > 999) return LineResult::RangeError;
  out = static_cast<std::int16_t>(n);
  return LineResult::Accepted;
}

bool SearchFreq(std::string_view field, std::int32_t& out) {
  const double v = FieldNumber(field);
  if (v < 0) return false;
  out = v > kMaxMhz ? kFreqMax : FieldMhzToFreq(field);
  if (out > kFreqMax) out = kFreqMax;
  return true;
}

LineResult ReadChannelFlags(App& app, MemoryChannel& ch, FieldCursor& fields) {
  for (;;) {
    const auto field = fields.Next();
    if (!field) {
      if (fields.Rest() == "DELAY") ch.Delay = kTrue;
      return LineResult::Accepted;
    }
    const std::string word = ToUpperAscii(*field);
    if (!word.empty() && word[0] == 'S') {
      const double level = std::trunc(FieldNumber(std::string_view(word).substr(1)));
      ch.Signal = static_cast<std::uint8_t>(level < 0 ? 0 : level > 13 ? 13 : level);
    } else if (word == "TSTAMP") {
      if (const auto value = fields.Next()) {
        const StampResult stamp = StampFromSeconds(*value, app.EpochDate);
        if (!stamp.ok) return LineResult::Error;
        ch.TimeStamp = stamp.stamp;
      }
    } else if (word == "PL") {
      for (int i = 0; i < 3 && fields.Next(); ++i) {
      }
    } else if (word == "RESUME") {
      ch.Resume = kTrue;
    } else if (word == "VALID") {
      ch.Valid = kTrue;
    } else if (word == "ANTEN") {
      ch.Att = kTrue;
    } else if (word == "DELAY" || word == "NODELAY") {
      if (word == "DELAY") ch.Delay = kTrue;
      ch.Service = std::string(fields.Rest());
      return LineResult::Accepted;
    }
  }
}

// Counts and times: the store holds counts to 32767 and times to the 32-bit range, so a saved
// file reads back whatever the store held.
LineResult ReadTally(std::optional<std::string_view> field, double limit, double& out) {
  if (!field) return LineResult::Error;
  double v = FieldNumber(*field);
  if (v < 0) v = 0;
  v = std::trunc(v);
  if (v > limit) return LineResult::RangeError;
  out = v;
  return LineResult::Accepted;
}

LineResult FillChannel(App& app, MemoryChannel& ch, FieldCursor& fields) {
  const auto freqField = fields.Next();
  if (!freqField) return LineResult::Error;
  const double mhz = FieldNumber(*freqField);
  if (mhz > kMaxMhz) return LineResult::RangeError;
  ch.Freq = mhz < 0 ? 0 : FieldMhzToFreq(*freqField);

  const auto modeField = fields.Next();
  if (!modeField) return LineResult::Error;
  if (FieldNumber(*modeField) >= 9) return LineResult::RangeError;
  ch.Mode = ModeFromName(*modeField);

  double value = 0;
  if (LineResult r = ReadTally(fields.Next(), 32767, value); r != LineResult::Accepted) return r;
  ch.Count = static_cast<std::int16_t>(value);
  if (LineResult r = ReadTally(fields.Next(), 2147483647.0, value); r != LineResult::Accepted) return r;
  ch.Time = static_cast<std::int32_t>(value);

  return ReadChannelFlags(app, ch, fields);
}

}  // namespace

LineResult ReadChannelLine(FileContext& ctx, std::string_view line) {
  App& app = ctx.app;
  FieldCursor fields(line);
  const auto numberField = fields.Next();
  if (!numberField) return LineResult::Error;
  double v = FieldNumber(*numberField);
  if (v < 0) v = 0;
  const double n = std::trunc(v);
  if (n >= kInt16Limit) return LineResult::Error;
  if (n > 999) return LineResult::RangeError;
  const int channel = static_cast<int>(n);
  app.Store.ClearChannel(channel);
  const LineResult result = FillChannel(app, app.Store.Channels[static_cast<std::size_t>(channel)], fields);
  RefreshIf(ctx.views.panels, channel == ctx.views.panels.ShownChannel(), &PanelView::RefreshMemoryPanel);
  return result;
}

LineResult ReadScanBankLine(FileContext& ctx, std::string_view line) {
  App& app = ctx.app;
  FieldCursor fields(line, 1);
  const auto numberField = fields.Next();
  if (!numberField) return LineResult::Accepted;
  const BankNumber number = ReadBankNumber(*numberField);
  if (number.result != LineResult::Accepted) return number.result;
  app.Store.ClearScanBank(number.bank);
  ScanBank& bank = app.Store.ScanBanks[static_cast<std::size_t>(number.bank)];

  const LineResult result = [&] {
    std::optional<std::string_view> field;
    for (std::int16_t* target : {&bank.Start, &bank.Stop}) {
      if (!(field = fields.Next())) break;
      if (LineResult r = ReadBankChannel(*field, *target); r != LineResult::Accepted) return r;
    }
    if (field && (field = fields.Next())) {
      if (FieldNumber(*field) < 0) return LineResult::RangeError;
      bank.Valid = ToFlag(ToUpperAscii(*field) == "SCAN");
      bank.Service = std::string(fields.Rest());
      return LineResult::Accepted;
    }
    // The line ended early: it keeps what it has read.
    if (ToUpperAscii(fields.Rest()) == "SCAN") bank.Valid = kTrue;
    return LineResult::Accepted;
  }();
  RefreshIf(ctx.views.panels, number.bank == ctx.views.panels.ShownScanBank(), &PanelView::RefreshScanPanel);
  return result;
}

LineResult ReadSearchBankLine(FileContext& ctx, std::string_view line) {
  App& app = ctx.app;
  FieldCursor fields(line, 1);
  const auto numberField = fields.Next();
  if (!numberField) return LineResult::Accepted;
  const BankNumber number = ReadBankNumber(*numberField);
  if (number.result != LineResult::Accepted) return number.result;
  app.Store.ClearSearchBank(number.bank);
  SearchBank& bank = app.Store.SearchBanks[static_cast<std::size_t>(number.bank)];

  const LineResult result = [&] {
    std::optional<std::string_view> field;
    bool complete = true;
    for (std::int32_t* target : {&bank.StartFreq, &bank.StopFreq, &bank.Step}) {
      if (!(field = fields.Next())) {
        complete = false;
        break;
      }
      if (!SearchFreq(*field, *target)) return LineResult::RangeError;
    }
    if (complete && (field = fields.Next())) {
      if (FieldNumber(*field) < 0) return LineResult::RangeError;
      bank.Mode = ModeFromName(*field);
      if ((field = fields.Next())) {
        if (FieldNumber(*field) < 0) return LineResult::RangeError;
        bank.Valid = ToFlag(ToUpperAscii(*field) == "SEARCH");
        bank.Service = std::string(fields.Rest());
        return LineResult::Accepted;
      }
    }
    if (ToUpperAscii(fields.Rest()) == "SEARCH") bank.Valid = kTrue;
    return LineResult::Accepted;
  }();
  RefreshIf(ctx.views.panels, number.bank == ctx.views.panels.ShownSearchBank(), &PanelView::RefreshSearchPanel);
  return result;
}

namespace {

// Lines between two looks at a termination asked for by the system.
constexpr int kLinesPerTerminationCheck = 256;
// Faulty records named in the log for one file; a file of nothing else would push every other
// line out of the log, so those after these are only counted.
constexpr int kRecordErrorsNamed = 100;

std::string SizeText(std::size_t bytes) {
  return bytes % (1 << 20) == 0 ? fmt::format("{} MiB", bytes >> 20) : fmt::format("{} bytes", bytes);
}

void ReadLines(FileContext& ctx, RegularFileLines& lines, const std::string& path) {
  App& app = ctx.app;
  int record = 0;
  int errors = 0;
  while (const std::optional<std::string_view> raw = lines.Next()) {
    ++record;
    if (record % kLinesPerTerminationCheck == 0) app.host.HonourTermination();
    const std::string_view line = TrimLeadingBlanks(*raw);
    if (line.empty()) break;
    LineResult result = LineResult::Accepted;
    switch (line[0]) {
      case '*':
        continue;
      case '@':
        result = ReadScanBankLine(ctx, line);
        break;
      case '#':
        result = ReadSearchBankLine(ctx, line);
        break;
      default:
        if (line[0] >= '0' && line[0] <= '9')
          result = ReadChannelLine(ctx, line);
        else
          result = RunFileCommand(ctx, line);
    }
    if (result == LineResult::Accepted || ++errors > kRecordErrorsNamed) continue;
    if (result == LineResult::Error)
      app.LogMessage(fmt::format("Record {} in Error!", record));
    else
      app.LogMessage(fmt::format("Record {} Range Error!", record));
  }
  if (const int more = errors - kRecordErrorsNamed; more > 0)
    app.LogMessage(fmt::format("... {} more error{} in {}", more, more == 1 ? "" : "s", path));
  if (lines.Status() == FileReadStatus::TooLarge)
    app.LogMessage(fmt::format("Frequency file {} grew larger than {} while read: the rest not read", path,
                               SizeText(ctx.maxFileBytes)));
  else if (lines.Status() != FileReadStatus::Ok)
    app.LogMessage(fmt::format("Frequency file {} not read to the end: {}", path, FileStatusReason(lines.Status())));
}

// Opens the file for its lines, or false after logging why it is not read. Anything but a
// regular file is refused before it can block or feed the reader without end; so is a file that
// is already being read further up the chain, and any file beyond the bound of one read.
bool OpenForReading(FileContext& ctx, const std::string& path, RegularFileLines& file) {
  App& app = ctx.app;
  if (ctx.chainDepth > ctx.maxChainDepth) return false;
  if (ctx.filesOpened >= ctx.maxFilesPerRead) {
    if (!ctx.fileLimitReported)
      app.LogMessage(fmt::format("More than {} files in one read: {} and later ones not read", ctx.maxFilesPerRead, path));
    ctx.fileLimitReported = true;
    return false;
  }
  ++ctx.filesOpened;
  const FileReadStatus status =
      file.Open(ResolveFileName(path), ctx.maxFileBytes, [&app] { app.host.HonourTermination(); });
  switch (status) {
    case FileReadStatus::Ok:
      break;
    case FileReadStatus::NotRegular:
      app.LogMessage(path + " is not a regular file");
      return false;
    case FileReadStatus::TooLarge:
      app.LogMessage(fmt::format("Frequency file {} is larger than {}", path, SizeText(ctx.maxFileBytes)));
      return false;
    default:
      app.LogMessage(fmt::format("Could Not Open {}: {}", path, FileStatusReason(status)));
      return false;
  }
  if (ctx.filesBeingRead.contains({file.Device(), file.Inode()})) {
    app.LogMessage("CHAIN loop: " + path + " is already being read");
    return false;
  }
  return true;
}

void ApplyAfterFileRequest(FileContext& ctx) {
  App& app = ctx.app;
  if (app.Queue.AfterFileRequest == app.Queue.Request) return;
  // Requests past the mode buttons are posted; a mode is chosen by its button, as a click would.
  if (ToInt(app.Queue.AfterFileRequest) > ToInt(RequestCode::SetAll)) {
    app.Queue.Request = app.Queue.AfterFileRequest;
    if (app.SignalLevel != 0) app.SignalOff();
  } else {
    ctx.views.modes.SelectModeButton(app.Queue.AfterFileRequest);
  }
}

}  // namespace

std::string PathBesideFile(const FileContext& ctx, const std::string& path) {
  if (ctx.folder.empty() || path.empty()) return path;
  const std::filesystem::path given = ResolveFileName(path);
  if (given.is_absolute()) return path;
  const std::filesystem::path beside = ResolveFileName(path, ctx.folder);
  std::error_code ec;
  return std::filesystem::exists(beside, ec) ? beside.string() : path;
}

void ReadFrequencyFile(FileContext& ctx, const std::string& path) {
  App& app = ctx.app;
  app.host.SetWaitCursor(true);
  app.Queue.AfterFileRequest = app.Queue.Request;
  app.Queue.Pending.Freq = app.Cur.Freq;
  app.Queue.Pending.Mode = app.Cur.Mode;
  app.Queue.Pending.Att = app.Cur.Att;

  if (ctx.chainDepth == 0) {
    ctx.filesOpened = 0;
    ctx.fileLimitReported = false;
    ctx.refusedPaths.clear();
  }
  ++ctx.chainDepth;
  const bool limitReached = ctx.fileLimitReported;
  RegularFileLines lines;
  const bool opened = OpenForReading(ctx, path, lines);
  if (opened) {
    const FileContext::FileId id{lines.Device(), lines.Inode()};
    ctx.filesBeingRead.insert(id);
    app.LogMessage("Processed Frequency File " + path);
    const std::filesystem::path outer = std::exchange(ctx.folder, ResolveFileName(path).parent_path());
    ReadLines(ctx, lines, path);
    ctx.folder = outer;
    ctx.filesBeingRead.erase(id);
  }
  --ctx.chainDepth;
  // A file refused again in the same read (a CHAIN loop), and every file after the bound on
  // files was reached, add nothing to the first message.
  if (!opened && !limitReached && ctx.refusedPaths.insert(path).second)
    app.host.MessageBox({"Could Not Open " + path, "Open Error", MsgButtons::Ok, MsgIcon::Exclamation, MsgResult::Ok});

  if (app.SignalLevel != 0) app.SignalOff();
  ctx.views.panels.RefreshMemoryPanel();
  ctx.views.panels.RefreshScanPanel();
  ctx.views.panels.RefreshSearchPanel();
  ctx.views.tuning.RefreshVfo();
  ctx.views.tuning.ShowStepDigits();
  if (app.SpectrumOpen) ctx.views.spectrum.RedrawSpectrum();
  app.host.SetWaitCursor(false);
  ApplyAfterFileRequest(ctx);
}

}  // namespace sv
