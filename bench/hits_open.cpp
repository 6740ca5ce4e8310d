// Opening the Hits window on a hit log of 1 000 000 lines (seven days of a busy scanner), or as
// many as --lines gives: the time to the first rows shown, the longest stall of the event loop
// while the rest loads (each slice is read between yields), the time to the whole log and the
// memory the rows take. The window and its view are real, on Qt's offscreen platform.

#include <unistd.h>

#include <QApplication>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "core/app.h"
#include "platform/date_time.h"
#include "qt/qt_host.h"
#include "qt/view/hits_view.h"
#include "ui/main_window.h"
#include "bench_help.h"

int main(int argc, char** argv) {
  if (sv::bench::AnswerHelp(argc, argv,
                            "Usage: bench_hits_open [--lines N] [--sorted]\n"
                            "Opens the Hits window on a hit log of N lines (1 000 000 unless given; offscreen) and prints\n"
                            "the time to the first rows, the longest stall, the time to the whole log and the memory\n"
                            "per row. --sorted sorts the table by service before the log loads, so each slice falls\n"
                            "among the rows already shown.\n"))
    return 0;
  int lines = 1'000'000;
  bool sortedFirst = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--lines" && i + 1 < argc)
      lines = std::max(1, std::stoi(argv[++i]));
    else if (arg == "--sorted")
      sortedFirst = true;
  }
  auto residentKiB = [] {
    std::ifstream status("/proc/self/statm");
    long pages = 0, resident = 0;
    status >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
  };
  using namespace sv;
  using Clock = std::chrono::steady_clock;
  using std::chrono::duration;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);

  const int kLines = lines;
  const auto path = std::filesystem::temp_directory_path() / "sv_bench_hits.csv";
  {
    struct Channel {
      int number;
      const char* mhz;
      const char* mode;
      const char* service;
    };
    const Channel channels[] = {{12, "118.10000", "AM", "Tower"},         {16, "156.80000", "FM", "Marine 16 calling"},
                                {3, "146.52000", "FM", "2 m FM calling"}, {41, "162.55000", "FM", "NOAA weather"},
                                {8, "154.28000", "FM", "Fire dispatch"},  {55, "453.22500", "FMn", "\"Taxi, Blue Cab\""}};
    const DateTime now = ToLocalDateTime(std::chrono::system_clock::now());
    const auto span = std::chrono::days{7} - std::chrono::minutes{1};
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "start,duration_s,channel,frequency_mhz,mode,strongest,service\n";
    std::string text;
    for (int i = 0; i < kLines; ++i) {
      const DateTime at = now - span + std::chrono::duration_cast<std::chrono::milliseconds>(span) * i / kLines;
      const Channel& c = channels[static_cast<std::size_t>(i * 7 % 6)];
      text += fmt::format("{}+01:00,{}.{},{},{},{},{},{}\n", FormatDateTime(at, "yyyy-mm-ddThh:nn:ss"), i % 60, i % 10,
                          c.number, c.mhz, c.mode, i % 12, c.service);
      if (text.size() > (1 << 20)) {
        out << text;
        text.clear();
      }
    }
    out << text;
  }
  const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);

  QtHost host(QtHost::Mode::Desktop);
  App app(host);
  MainWindow window(app);
  app.SetDisplay(window);
  window.hits.logPath = path;
  view::HitsView hitsView(window.hits);

  if (sortedFirst) window.hits.SortBy(HitColumn::Service, false);
  const long residentBefore = residentKiB();
  const auto t0 = Clock::now();
  window.FindMenu("ViewHits")->Click();
  double firstRows = -1;
  double longestStall = 0;
  std::size_t yields = 0;
  auto last = Clock::now();
  while (window.hits.Loading() || window.hits.RowCount() == 0) {
    host.Yield();
    ++yields;
    const auto t = Clock::now();
    longestStall = std::max(longestStall, duration<double, std::milli>(t - last).count());
    last = t;
    if (firstRows < 0 && window.hits.RowCount() > 0 && hitsView.Table()->model()->rowCount() > 0)
      firstRows = duration<double, std::milli>(t - t0).count();
    if (t - t0 > std::chrono::seconds{600}) break;
  }
  const double whole = duration<double, std::milli>(Clock::now() - t0).count();
  fmt::print("hit log of {} lines ({:.1f} MiB){}: first rows shown after {:.0f} ms, whole log after {:.0f} ms\n",
             kLines, megabytes, sortedFirst ? ", sorted by service while it loads" : "", firstRows, whole);
  fmt::print("{} rows, {} damaged lines; {} yields while loading, longest stall of the loop {:.0f} ms\n",
             window.hits.RowCount(), window.hits.DamagedLines(), yields, longestStall);
  fmt::print("total line: {}\n", window.hits.Total.Caption());
  const long residentAfter = residentKiB();
  fmt::print("resident memory grew by {:.1f} MiB while loading: {:.0f} bytes a row\n",
             static_cast<double>(residentAfter - residentBefore) / 1024,
             static_cast<double>(residentAfter - residentBefore) * 1024 / std::max<std::size_t>(window.hits.RowCount(), 1));

  const auto s0 = Clock::now();
  window.hits.Filter.SetText("tower");
  const double filter = duration<double, std::milli>(Clock::now() - s0).count();
  const auto s1 = Clock::now();
  window.hits.SortBy(HitColumn::Service, false);
  const double sort = duration<double, std::milli>(Clock::now() - s1).count();
  fmt::print("filter 'tower': {} rows in {:.0f} ms; sort by service: {:.0f} ms\n", window.hits.RowCount(), filter, sort);
  std::filesystem::remove(path);
}
