// Planning a CSV import of files of the largest size the import reads (16 MiB) that are not
// channel lists, each in a process of its own: the peak memory of the process, as a multiple of
// the file, and the time the plan takes, beside a list of 999 channels for scale.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include <fmt/format.h>

#include "core/app.h"
#include "files/chirp_csv.h"
#include "test_host.h"
#include "bench_help.h"

namespace {

constexpr std::size_t kFileBytes = std::size_t{16} << 20;

struct Shape {
  const char* what;
  std::function<std::string()> make;
};

std::string Repeat(std::string_view header, std::string_view line) {
  std::string text(header);
  while (text.size() + line.size() <= kFileBytes) text += line;
  return text;
}

// The child's peak resident memory in MiB, and the plan's time in ms.
void Measure(const Shape& shape) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    const std::string text = shape.make();
    sv::TestHost host;
    sv::App app(host);
    const auto t0 = std::chrono::steady_clock::now();
    const sv::CsvImportPlan plan = sv::PlanChirpImport(text, app.Store.Channels, sv::CsvPlacement::ByLocation);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const std::string summary = sv::ChirpImportSummary(plan, "big.csv");
    const std::string line = fmt::format("{:.1f} {} {} {}", ms, text.size(), summary.size(), plan.accepted ? 1 : 0);
    (void)!::write(pipeFds[1], line.data(), line.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  char buffer[256] = {};
  const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer - 1);
  ::close(pipeFds[0]);
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  double ms = 0;
  unsigned long long bytes = 0, summary = 0;
  int accepted = 0;
  if (n <= 0 || std::sscanf(buffer, "%lf %llu %llu %d", &ms, &bytes, &summary, &accepted) != 4) {
    fmt::print("{}: the child failed\n", shape.what);
    return;
  }
  const double peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  const double fileMiB = static_cast<double>(bytes) / (1 << 20);
  fmt::print("{:<34} {:6.1f} MiB file: peak {:7.1f} MiB ({:4.1f}x the file), plan {:7.1f} ms, summary {} bytes, {}\n",
             shape.what, fileMiB, peakMiB, peakMiB / fileMiB, ms, summary, accepted ? "imported" : "refused");
}

}  // namespace

int main(int argc, char** argv) {
  if (sv::bench::AnswerHelp(argc, argv,
                            "Usage: bench_csv_import\n"
                            "Plans CSV imports of 16 MiB files that are not channel lists (one-field lines, commas,\n"
                            "bad rows, unknown columns), each in a child process, and prints the peak memory as a\n"
                            "multiple of the file and the time taken. No options.\n"))
    return 0;
  const Shape shapes[] = {
      {"999 channels (for scale)",
       [] {
         std::string text = "Location,Name,Frequency,Mode\r\n";
         for (int i = 1; i < 1000; ++i) text += fmt::format("{},Channel {},146.{:03d},FM\r\n", i, i, i % 1000);
         return text;
       }},
      {"one-field lines", [] { return Repeat("", "1\n"); }},
      {"nothing but commas", [] { return std::string(kFileBytes, ','); }},
      {"rows that are not channels", [] { return Repeat("Location,Frequency\r\n", "1,x\r\n"); }},
      {"rows of one frequency", [] { return Repeat("Frequency\r\n", "146.52\r\n"); }},
      {"a header of unknown columns", [] { return Repeat("Frequency", ",a") + "\r\n146.52\r\n"; }},
  };
  for (const Shape& shape : shapes) Measure(shape);
}
