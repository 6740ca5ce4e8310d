#pragma once
// The hit log summed up per channel for `sorvanta --hits [DAYS]`: hits, time held, last heard and
// service, busiest channels first.

#include <filesystem>
#include <string>

#include "platform/date_time.h"

namespace sv {

struct HitSummary {
  std::string text;  // the table and its total line
  bool found = false;  // whether there was a log to read
  // Without one, what is there instead, for the user: "no hit log at PATH ...", or what kind of
  // thing stands where the log should be.
  std::string absence;
};

HitSummary SummariseHitLog(const std::filesystem::path& log, int days, DateTime now);

}  // namespace sv
