#pragma once
// Channel lists in CHIRP's CSV layout, the way listeners pass them between programs. CHIRP's
// generic CSV driver names the columns in a header line; its versions differ in which columns
// they write and in what order, so columns are found by name.
//
// An import is planned against the store first and applied only when the file as a whole can be
// taken, so a file that cannot be read, or that needs more free channels than the store has,
// changes nothing. A row that cannot be read is skipped and named in the summary.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/app.h"
#include "core/records.h"
#include "files/file_context.h"
#include "files/save_steps.h"

namespace sv {

// Every column CHIRP writes, in its order, as its latest versions write the header.
inline constexpr std::array<std::string_view, 21> kChirpColumns = {
    "Location",  "Name",       "Frequency", "Duplex", "Offset", "Tone",    "rToneFreq",
    "cToneFreq", "DtcsCode",   "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode",   "TStep",
    "Skip",      "Power",      "Comment",   "URCALL", "RPT1CALL", "RPT2CALL", "DVCODE"};

enum class CsvPlacement : std::uint8_t {
  ByLocation,    // a row goes to the channel its Location names, when it names one of ours
  FreeChannels,  // every row goes to a channel without a frequency; the rest stay as they are
};

struct CsvNote {
  int line = 0;  // line of the file; 0 for a note about the whole file
  std::string text;
};

struct CsvImportedChannel {
  int channel = 0;
  std::int32_t freq = 0;
  std::uint8_t mode = 1;
  bool valid = true;
  std::string service;
};

// Notes and unknown column names beyond this many are counted, not kept: the summary must still
// fit on a screen, and a file of nothing but commas must not cost a name per comma.
inline constexpr std::size_t kListedNotes = 100;

struct CsvImportPlan {
  bool accepted = false;   // false: nothing is to change, for the reason in `refusal`
  std::string refusal;
  std::vector<CsvImportedChannel> channels;  // in the order of the rows
  int placedInFreeChannels = 0;              // rows whose Location could not be followed
  int skipped = 0;                           // rows not imported
  int tonesDropped = 0;                      // imported rows that had a tone or DTCS setting
  int duplexDropped = 0;                     // imported rows that had a transmit offset
  int modesChanged = 0;                      // imported rows whose mode the program lacks
  std::vector<std::string> unknownColumns;   // header names CHIRP does not write, the first kListedNotes
  std::size_t unknownColumnCount = 0;        // all of them
  std::vector<CsvNote> notes;                // in the order of the file's lines, the first kListedNotes
  std::size_t noteCount = 0;                 // all of them
};

// The channels that are about to take the rows; `channels` is the store as it stands.
CsvImportPlan PlanChirpImport(std::string_view text, const std::array<MemoryChannel, kChannelCount>& channels,
                              CsvPlacement placement);

// Puts an accepted plan's channels into the store and redraws what shows them.
void ApplyChirpImport(FileContext& ctx, const CsvImportPlan& plan);

// What an import did (or why it did nothing), row by row, for the user.
std::string ChirpImportSummary(const CsvImportPlan& plan, const std::string& path);

struct ChirpExport {
  std::string text;
  int channels = 0;
  int modesChanged = 0;  // channels whose mode CHIRP lacks, written as the nearest it has
};

// Every channel with a frequency, in channel order, under CHIRP's full header.
ChirpExport BuildChirpCsv(const App& app);

// File > Import CSV: reads the file and imports it; the summary goes to a message box and one
// line to the message log. Returns whether anything was imported.
bool ImportChirpCsvFile(FileContext& ctx, const std::filesystem::path& path, CsvPlacement placement);

// File > Export CSV: writes the file as a save does (the target is the old file or the new one,
// never a part); a failure shows a message box. Returns whether the file was written.
bool ExportChirpCsvFile(App& app, const std::filesystem::path& path, SaveSteps& steps);
bool ExportChirpCsvFile(App& app, const std::filesystem::path& path);

}  // namespace sv
