#include "files/frequency_writer.h"

#include <cmath>

#include <fmt/format.h>

#include "files/line_fields.h"
#include "platform/file_kind.h"
#include "platform/number_format.h"
#include "platform/paths.h"

namespace sv {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

const char* Word(Flag flag, const char* on, const char* off) { return flag != 0 ? on : off; }

// The entry number a kept line names: the text up to the next blank, to the nearest whole number;
// -1 when no blank follows it.
long long LineNumber(std::string_view text) {
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return -1;
  return RoundHalfEven(LeadingNumber(text.substr(0, blank)));
}

void CopyPass(App& app, std::string_view oldText, std::string& out) {
  for (std::string_view raw : SplitLines(oldText)) {
    const std::string_view line = TrimLeadingBlanks(raw);
    if (line.empty()) return;
    const char kind = line[0];
    if (kind == '*') {
      out.append(line).append(kLineEnd);
    } else if (kind >= '0' && kind <= '9') {
      const long long n = LineNumber(line);
      if (n >= 0 && n < kChannelCount) out.append(WriteChannelLine(app, static_cast<int>(n))).append(kLineEnd);
    } else if (kind == '@' || kind == '#') {
      const long long n = LineNumber(TrimLeadingBlanks(line.substr(1)));
      if (n >= 0 && n < kBankCount)
        out.append(kind == '@' ? WriteScanBankLine(app, static_cast<int>(n)) : WriteSearchBankLine(app, static_cast<int>(n)))
            .append(kLineEnd);
    }
  }
}

// An update leaves entry 0 out unless the old file names it; a new file has it when it holds
// something, as the scan panel edits bank 0 from the start and example files use it.
void FinalPass(App& app, std::string& out, int first) {
  for (int i = first; i < kChannelCount; ++i) {
    const MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(i)];
    if (ch.Freq > 0 && ch.Written == kFalse) out.append(WriteChannelLine(app, i)).append(kLineEnd);
  }
  for (int i = first; i < kBankCount; ++i) {
    const ScanBank& b = app.Store.ScanBanks[static_cast<std::size_t>(i)];
    if (b.Written == kFalse && (b.Start > 0 || b.Stop > 0 || b.Valid != 0))
      out.append(WriteScanBankLine(app, i)).append(kLineEnd);
  }
  for (int i = first; i < kBankCount; ++i) {
    const SearchBank& b = app.Store.SearchBanks[static_cast<std::size_t>(i)];
    if (b.Written == kFalse && b.Step > 0) out.append(WriteSearchBankLine(app, i)).append(kLineEnd);
  }
}

}  // namespace

std::string WriteChannelLine(App& app, int channel) {
  MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(channel)];
  std::string line = fmt::format("{:03d} {} {} {} {} S{} TSTAMP 00000000 PL    0.0  0.0  0.0 ", channel,
                                 FreqToMhzText(ch.Freq), ModeName(ch.Mode), FormatNumber(ch.Count, "00000"),
                                 FormatNumber(ch.Time, "00000"), FormatNumber(ch.Signal, "00"));
  line += Word(ch.Resume, " RESUME ", " NORESUME ");
  line += Word(ch.Valid, " VALID ", " NOTVALID ");
  line += Word(ch.Att, " ANTEN ", " NOANTEN ");
  line += Word(ch.Delay, " DELAY ", " NODELAY ");
  line += ch.Service;
  ch.Written = kTrue;
  return line;
}

std::string WriteScanBankLine(App& app, int bank) {
  ScanBank& b = app.Store.ScanBanks[static_cast<std::size_t>(bank)];
  std::string line = fmt::format("@   {:03d} {} {}{}", bank, FormatNumber(b.Start, "000"), FormatNumber(b.Stop, "000"),
                                 Word(b.Valid, " SCAN ", " NOSCAN "));
  line += b.Service;
  b.Written = kTrue;
  return line;
}

std::string WriteSearchBankLine(App& app, int bank) {
  SearchBank& b = app.Store.SearchBanks[static_cast<std::size_t>(bank)];
  std::string line = fmt::format("#   {:03d}  {}  {}  {} {} {}", bank, FreqToMhzText(b.StartFreq),
                                 FreqToMhzText(b.StopFreq), FreqToMhzText(b.Step), ModeName(b.Mode),
                                 Word(b.Valid, " SEARCH ", " NOSEARCH "));
  line += b.Service;
  b.Written = kTrue;
  return line;
}

std::string BuildFrequencyText(App& app, const std::optional<std::string>& oldText) {
  for (auto& ch : app.Store.Channels) ch.Written = kFalse;
  for (auto& b : app.Store.ScanBanks) b.Written = kFalse;
  for (auto& b : app.Store.SearchBanks) b.Written = kFalse;
  std::string out = "*** updated on " + FormatDateTime(app.host.Now(), "m/d/yy h:mm:ssa/p ");
  out += kLineEnd;
  if (oldText) CopyPass(app, *oldText, out);
  FinalPass(app, out, oldText ? 1 : 0);
  return out;
}

bool SaveFrequencyFile(App& app, const std::filesystem::path& path, SaveSteps& steps) {
  // A device, a FIFO or a dangling link where the file should be is not the user's list.
  if (const std::string problem = WriteTargetProblem(path); !problem.empty()) {
    app.LogMessage("Frequency file " + path.string() + " not written: " + problem);
    app.host.MessageBox({"Create/update of Frequency file failed!", "File Error", MsgButtons::Ok,
                         MsgIcon::Exclamation, MsgResult::Ok});
    return false;
  }
  app.host.SetWaitCursor(true);
  // The name the user gave is the file written, exactly: matching letter case (as the reading side
  // does for names in frequency files) could pick another file and overwrite it.
  const std::filesystem::path target = ReplacedTarget(path);

  const SaveSteps::OldFile old = steps.ReadOld(target);
  // A file that is there but cannot be read would be replaced without its comments.
  const bool saved = (!old.exists || old.text.has_value()) && ReplaceFileText(steps, target, BuildFrequencyText(app, old.text));

  app.host.SetWaitCursor(false);
  if (!saved)
    app.host.MessageBox({"Create/update of Frequency file failed!", "File Error", MsgButtons::Ok,
                         MsgIcon::Exclamation, MsgResult::Ok});
  return saved;
}

}  // namespace sv
