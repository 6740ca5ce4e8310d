// The program alert tests have a rule run: it writes what it was given (its arguments, the
// SORVANTA_* variables, whether its standard input is at its end) to the file named by its first
// argument, and then does what its second asks: "ok", "fail" (a line on standard error and exit
// status 3), "sleep MS" (noting its start and end in the file, for counting runs at once),
// "hang" (noting its process id, then sleeping for a minute).

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

extern char** environ;

namespace {

void Append(const char* file, const std::string& text) {
  const int fd = ::open(file, O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) return;
  (void)::write(fd, text.data(), text.size());
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const char* out = argv[1];
  const std::string what = argv[2];
  if (what == "hang") {
    Append(out, "pid " + std::to_string(::getpid()) + "\n");
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
  }
  if (what == "sleep") {
    Append(out, "start\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(argc > 3 ? std::atoi(argv[3]) : 1000));
    Append(out, "end\n");
    return 0;
  }
  std::string text;
  for (int n = 0; n < argc; ++n) text += "arg[" + std::to_string(n) + "]=" + argv[n] + "\x1f";
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "SORVANTA_", 9) == 0) text += std::string(*e) + "\x1f";
  char c = 0;
  text += ::read(0, &c, 1) == 0 ? "stdin=eof\x1f" : "stdin=open\x1f";
  Append(out, text + "\n");
  if (what == "fail") {
    std::fputs("boom: the probe was told to fail\nsecond line\n", stderr);
    return 3;
  }
  return 0;
}
