/*
 * Turns a finished CsvImportPlan into the text shown to the user. The first sentence says whether
 * anything was imported; the counts of an accepted plan follow, each on its own line and left out
 * when zero. Unread columns and notes come last, for refused plans too, and are cut at
 * kListedNotes with the remainder given as a number.
 */
#include <algorithm>

#include <fmt/format.h>

#include "files/chirp_csv.h"

namespace sv {
namespace {

std::string Counted(std::size_t n, std::string_view thing) {
  // Adds a plain "s" for every count but 1, so 0 gives "0 channels"; it suits only nouns with a
  // regular plural.
  return fmt::format("{} {}{}", n, thing, n == 1 ? "" : "s");
}

}  // namespace

std::string ChirpImportSummary(const CsvImportPlan& plan, const std::string& path) {
  std::string text;
  if (!plan.accepted) {
    text = fmt::format("Nothing imported from {}: {}.", path, plan.refusal);
  } else {
    text = fmt::format("Imported {} from {}.", Counted(plan.channels.size(), "channel"), path);
    if (plan.placedInFreeChannels > 0) text += fmt::format("\n{} put in free channels.", plan.placedInFreeChannels);
    if (plan.skipped > 0) text += fmt::format("\n{} skipped.", Counted(static_cast<std::size_t>(plan.skipped), "row"));
    // Either count brings the line, which then names both, so one of them may read "0 channels".
    if (plan.tonesDropped > 0 || plan.duplexDropped > 0)
      text += fmt::format("\nDropped, having no place here: tones on {}, duplex and offset on {}.",
                          Counted(static_cast<std::size_t>(plan.tonesDropped), "channel"),
                          Counted(static_cast<std::size_t>(plan.duplexDropped), "channel"));
    if (plan.modesChanged > 0)
      text += fmt::format("\n{} the program lacks taken as the nearest.",
                          Counted(static_cast<std::size_t>(plan.modesChanged), "mode"));
  }
  if (!plan.unknownColumns.empty()) {
    text += "\nColumns not read:";
    const std::size_t listed = std::min(plan.unknownColumns.size(), kListedNotes);
    for (std::size_t i = 0; i < listed; ++i) text += (i == 0 ? " " : ", ") + plan.unknownColumns[i];
    // The plan may count more columns than it keeps names for. With 40 counted, 25 kept and 10
    // listed, the text ends in "and 30 more".
    const std::size_t all = std::max(plan.unknownColumnCount, plan.unknownColumns.size());
    if (all > listed) text += fmt::format(" and {} more", all - listed);
    text += '.';
  }
  // Every note starts with its own line break, so this one leaves an empty line before them.
  if (!plan.notes.empty()) text += '\n';
  const std::size_t listed = std::min(plan.notes.size(), kListedNotes);
  for (std::size_t i = 0; i < listed; ++i) {
    const CsvNote& note = plan.notes[i];
    // A note whose line is 0 belongs to no single line and goes without the prefix.
    text += note.line > 0 ? fmt::format("\nLine {}: {}", note.line, note.text) : "\n" + note.text;
  }
  const std::size_t all = std::max(plan.noteCount, plan.notes.size());
  if (all > listed) text += fmt::format("\n... and {} more.", all - listed);
  return text;
}

}  // namespace sv
