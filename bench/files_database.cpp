// Loading a 100 000-record service database and a Service Lookup over 1000 channels.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "core/app.h"
#include "dbf_writer.h"
#include "files/file_context.h"
#include "files/service_database.h"
#include "files/sorting.h"
#include "test_host.h"
#include "bench_help.h"

int main(int argc, char** argv) {
  if (sv::bench::AnswerHelp(argc, argv,
                            "Usage: bench_files_database\n"
                            "Loads a 100 000-record service database and runs a Service Lookup over 1000 channels. No options.\n"))
    return 0;
  using Clock = std::chrono::steady_clock;
  sv::testing::DbfFile file;
  file.fields = {{"FREQUENCY", 'C', 12}, {"DESCRIPTIO", 'C', 40}};
  for (int i = 0; i < 100000; ++i)
    file.records.push_back({fmt::format("{:.5f}", 25.0 + i * 0.0125), fmt::format("Service number {}", i)});
  const auto path = std::filesystem::temp_directory_path() / "sv_bench_files_database.dbf";
  std::ofstream(path, std::ios::binary) << file.Bytes();

  sv::TestHost host;
  sv::App app(host);
  sv::ServiceDb db(app);
  app.SetDatabase(db);
  auto t0 = Clock::now();
  db.LoadServiceDatabase(path.string());
  const double loadMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();

  for (int i = 0; i < sv::kChannelCount; ++i) app.Store.Channels[static_cast<std::size_t>(i)].Freq = 2500000 + i * 97 * 1250;
  sv::FileContext ctx(app);
  t0 = Clock::now();
  sv::FillServices(ctx);
  const double lookupMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  std::filesystem::remove(path);

  fmt::print("records loaded      {}\n", db.DbRecordCount);
  fmt::print("load 100000 records {:8.1f} ms (target < 1000 ms)\n", loadMs);
  fmt::print("service lookup 1000 {:8.1f} ms (target < 50 ms), filled: {}\n", lookupMs,
             app.Store.Channels[999].Service.empty() ? "no" : "yes");
  return 0;
}
