#pragma once
// The long operations over all channels, with the Status window's progress and Cancel.

#include "files/file_context.h"

namespace sv {

// Highest frequency first; empty channels last.
void SortChannelsByFrequency(FileContext& ctx);

// "Service Lookup": fills every channel with a frequency and no service text from the database.
void FillServices(FileContext& ctx);

}  // namespace sv
