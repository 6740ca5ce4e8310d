#pragma once
// The frequency file reader: one interpreter per line kind, and the reading of a whole file with
// the request it asks for at the end.

#include <cstdint>
#include <string>
#include <string_view>

#include "files/file_context.h"

namespace sv {

enum class LineResult : std::int16_t { Accepted = 0, Error = 1, RangeError = 2 };

// Each takes one line with its leading blanks removed (a bank line with its "@" or "#").
LineResult ReadChannelLine(FileContext& ctx, std::string_view line);
LineResult ReadScanBankLine(FileContext& ctx, std::string_view line);
LineResult ReadSearchBankLine(FileContext& ctx, std::string_view line);
LineResult RunFileCommand(FileContext& ctx, std::string_view line);

// Reads a file (names are matched without regard to letter case when the exact one is missing),
// then redraws and applies the request the file asked for.
void ReadFrequencyFile(FileContext& ctx, const std::string& path);

}  // namespace sv
