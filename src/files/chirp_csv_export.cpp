#include <algorithm>

#include <fmt/format.h>

#include "core/frequency.h"
#include "files/chirp_csv.h"
#include "files/csv_records.h"
#include "platform/cp1252.h"

namespace sv {
namespace {

// CHIRP's name for each of our modes, by index into ModeNames. SSB has no CHIRP mode of its own
// and "n/a" none at all: they go out as the nearest, USB and CHIRP's default FM.
struct ExportMode {
  std::string_view chirp;
  bool exact;
};
constexpr std::array<ExportMode, ModeNames.size()> kExportModes = {{
    {"FM", false},  // n/a
    {"FM", true},
    {"NFM", true},
    {"WFM", true},
    {"AM", true},
    {"LSB", true},
    {"USB", true},
    {"USB", false},  // SSB
    {"CW", true},
    {"FSK", true},
}};

// The service as a UTF-8 name on one line, trimmed as an import trims it, so that a file
// exported again after its own import is the same file.
std::string ExportName(const std::string& service) {
  std::string name = StoredTextToUtf8(service);
  std::ranges::replace_if(name, [](char c) { return c == '\r' || c == '\n' || c == '\t'; }, ' ');
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// CHIRP's own frequency format: megahertz with six decimals.
std::string ChirpFrequency(std::int32_t freq) { return Frequency(freq).HertzMhzText(); }

}  // namespace

ChirpExport BuildChirpCsv(const App& app) {
  ChirpExport out;
  out.text = CsvLine(std::vector<std::string>(kChirpColumns.begin(), kChirpColumns.end()));
  for (int i = 0; i < kChannelCount; ++i) {
    const MemoryChannel& ch = app.Store.Channels[static_cast<std::size_t>(i)];
    if (ch.Freq <= 0) continue;
    const ExportMode& mode = ch.Mode < kExportModes.size() ? kExportModes[ch.Mode] : kExportModes[0];
    out.modesChanged += !mode.exact;
    ++out.channels;
    // What the program has no place for goes out as CHIRP writes an untouched memory: no offset
    // or tone, its default tone and DTCS values, a 5 kHz step and 50 W.
    out.text += CsvLine({
        std::to_string(i),                 // Location
        ExportName(ch.Service),            // Name
        ChirpFrequency(ch.Freq),           // Frequency
        "",                                // Duplex
        "0.000000",                        // Offset
        "",                                // Tone
        "88.5",                            // rToneFreq
        "88.5",                            // cToneFreq
        "023",                             // DtcsCode
        "NN",                              // DtcsPolarity
        "023",                             // RxDtcsCode
        "Tone->Tone",                      // CrossMode
        std::string(mode.chirp),           // Mode
        "5.00",                            // TStep
        ch.Valid != 0 ? "" : "S",          // Skip
        "50W",                             // Power
        "",                                // Comment
        "", "", "", "",                    // URCALL, RPT1CALL, RPT2CALL, DVCODE
    });
  }
  return out;
}

}  // namespace sv
