#include <fmt/format.h>

#include "files/chirp_csv.h"
#include "platform/file_kind.h"
#include "platform/paths.h"
#include "platform/regular_file.h"

namespace sv {
namespace {

// A thousand channels fill about 100 KiB; anything near this bound is not a channel list.
constexpr std::size_t kMaxCsvBytes = std::size_t{16} << 20;

}  // namespace

bool ImportChirpCsvFile(FileContext& ctx, const std::filesystem::path& path, CsvPlacement placement) {
  App& app = ctx.app;
  const std::string name = path.string();
  app.host.SetWaitCursor(true);
  const FileText file = ReadRegularFile(ResolveFileName(name), kMaxCsvBytes, [&app] { app.host.HonourTermination(); });
  CsvImportPlan plan;
  switch (file.status) {
    case FileReadStatus::Ok:
      plan = PlanChirpImport(file.text, app.Store.Channels, placement);
      break;
    case FileReadStatus::NotRegular:
      plan.refusal = "it is not a regular file";
      break;
    case FileReadStatus::TooLarge:
      plan.refusal = fmt::format("it is larger than {} MiB", kMaxCsvBytes >> 20);
      break;
    default:
      plan.refusal = "it cannot be opened";
      break;
  }
  ApplyChirpImport(ctx, plan);
  app.host.SetWaitCursor(false);

  if (plan.accepted)
    app.LogMessage(fmt::format("Imported CSV file {}: {} channels, {} rows skipped", name, plan.channels.size(),
                               plan.skipped));
  else
    app.LogMessage(fmt::format("CSV file {} not imported", name));
  app.host.MessageBox({ChirpImportSummary(plan, name), "Import CSV", MsgButtons::Ok,
                       plan.accepted ? MsgIcon::Information : MsgIcon::Exclamation, MsgResult::Ok});
  return plan.accepted;
}

bool ExportChirpCsvFile(App& app, const std::filesystem::path& path, SaveSteps& steps) {
  const std::string problem = WriteTargetProblem(path);
  if (!problem.empty()) app.LogMessage("CSV file " + path.string() + " not written: " + problem);
  app.host.SetWaitCursor(true);
  const ChirpExport out = BuildChirpCsv(app);
  const bool written = problem.empty() && ReplaceFileText(steps, ReplacedTarget(path), out.text);
  app.host.SetWaitCursor(false);
  if (!written) {
    app.host.MessageBox({"Export of CSV file " + path.string() + " failed!", "File Error", MsgButtons::Ok,
                         MsgIcon::Exclamation, MsgResult::Ok});
    return false;
  }
  std::string line = fmt::format("Exported {} channels to CSV file {}", out.channels, path.string());
  if (out.modesChanged > 0)
    line += fmt::format(" ({} in a mode CHIRP lacks, written as the nearest)", out.modesChanged);
  app.LogMessage(line);
  return true;
}

bool ExportChirpCsvFile(App& app, const std::filesystem::path& path) {
  SaveSteps steps;
  return ExportChirpCsvFile(app, path, steps);
}

}  // namespace sv
