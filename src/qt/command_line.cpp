#include "qt/command_line.h"

#include "remote/listen_address.h"

namespace sv {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "--save FILE" or "--save=FILE". An empty name is refused here: it would only fail at exit
    // (--save), or quietly stand for the default file (--config).
    auto value = [&](const std::string& option, std::optional<std::filesystem::path>& into) {
      std::string name;
      if (arg == option) {
        if (i + 1 < args.size()) name = args[++i];
      } else {
        name = arg.substr(option.size() + 1);
      }
      if (name.empty())
        line.error = option + " needs a file name";
      else
        into = name;
    };
    if (arg == "--headless")
      line.headless = true;
    else if (arg == "--help" || arg == "-h")
      line.help = true;
    else if (arg == "--version")
      line.version = true;
    else if (arg == "--config" || arg.starts_with("--config="))
      value("--config", line.config);
    else if (arg == "--save" || arg.starts_with("--save="))
      value("--save", line.save);
    else if (arg == "--export-csv" || arg.starts_with("--export-csv="))
      value("--export-csv", line.exportCsv);
    else if (arg == "--audio-input" || arg.starts_with("--audio-input="))
      value("--audio-input", line.audioInput);
    else if (arg == "--import-csv" || arg.starts_with("--import-csv=")) {
      std::optional<std::filesystem::path> file;
      value("--import-csv", file);
      if (file) line.importCsv.push_back(*file);
    }
    else if (arg == "--hits" || arg.starts_with("--hits=")) {
      // DAYS is optional: a following word that is not a number is a file or another option.
      std::string days = arg == "--hits" ? std::string() : arg.substr(7);
      if (arg == "--hits" && i + 1 < args.size() && !args[i + 1].empty() &&
          args[i + 1].find_first_not_of("0123456789") == std::string::npos)
        days = args[++i];
      line.hitsDays = 7;
      if (!days.empty()) {
        if (days.size() > 5 || days.find_first_not_of("0123456789") != std::string::npos || std::stoi(days) < 1)
          line.error = "--hits " + days + ": DAYS must be a whole number from 1 to 99999";
        else
          line.hitsDays = std::stoi(days);
      }
    }
    else if (arg == "--web-token")
      line.webToken = true;
    else if (arg == "--web" || arg.starts_with("--web=")) {
      std::string where;
      if (arg == "--web") {
        if (i + 1 >= args.size()) {
          line.error = "--web needs [ADDRESS:]PORT";
          break;
        }
        where = args[++i];
      } else {
        where = arg.substr(6);
      }
      std::string why;
      if (ParseListenAddress(where, why))
        line.web = where;
      else
        line.error = "--web " + where + ": " + why;
    }
    else if (arg == "--rigctld" || arg.starts_with("--rigctld=")) {
      std::string where;
      if (arg == "--rigctld") {
        if (i + 1 >= args.size()) {
          line.error = "--rigctld needs [ADDRESS:]PORT";
          break;
        }
        where = args[++i];
      } else {
        where = arg.substr(10);
      }
      std::string why;
      if (ParseListenAddress(where, why))
        line.rigctld = where;
      else
        line.error = "--rigctld " + where + ": " + why;
    } else if (arg.starts_with("-") && arg != "-")
      line.error = "unknown option " + arg;
    else
      line.files.emplace_back(arg);
    if (!line.error.empty()) break;
  }
  return line;
}

std::string UsageText() {
  return "Usage: sorvanta [--headless] [--config FILE] [--save FILE] [--rigctld [ADDRESS:]PORT]\n"
         "                [--web [ADDRESS:]PORT] [--web-token]\n"
         "                [--import-csv FILE.csv] [--export-csv FILE.csv] [--audio-input FILE]\n"
         "                [FILE.frq ...]\n"
         "       sorvanta --hits [DAYS]\n"
         "\n"
         "Drives a scanner radio over a serial port: front panel, memory channels, scan and\n"
         "search banks, hit logging, frequency files and a service database.\n"
         "\n"
         "  --headless      run without windows: log lines go to standard output, message\n"
         "                  boxes to standard error (answered with their default button)\n"
         "  --config FILE   use FILE as the configuration instead of\n"
         "                  $XDG_CONFIG_HOME/sorvanta/SORVANTA.INI\n"
         "  --save FILE     at exit, save channels and banks into the frequency file FILE\n"
         "  --rigctld [ADDRESS:]PORT\n"
         "                  serve Hamlib's rigctld protocol on PORT (address 127.0.0.1\n"
         "                  unless given), so other programs can read and tune the radio\n"
         "  --web [ADDRESS:]PORT\n"
         "                  serve the receiver's web page on PORT (address 127.0.0.1 unless\n"
         "                  given; any other address asks every request for the access token)\n"
         "  --web-token     print the web page's access token (made when there is none)\n"
         "  --import-csv FILE.csv\n"
         "                  after the frequency files, import the channels of a CHIRP CSV\n"
         "                  file as File > Import CSV does (may be given more than once)\n"
         "  --export-csv FILE.csv\n"
         "                  at exit, after --save, write the channels into FILE.csv in\n"
         "                  CHIRP's CSV layout as File > Export CSV does\n"
         "  --audio-input FILE\n"
         "                  record hits from FILE (a file or named pipe of signed 16-bit\n"
         "                  mono samples at 48 kHz) instead of the sound server's input\n"
         "  FILE.frq ...    frequency files read after start-up, one after the other\n"
         "  --hits [DAYS]   print the hits of the last DAYS days (7 unless given) from the\n"
         "                  hit log, per channel, and exit\n"
         "  --help          show this text\n"
         "  --version       show the version\n"
         "\n"
         "SIGINT and SIGTERM end the program as File > Exit does (configuration written).\n";
}

bool DisplayAvailable(const char* qpaPlatform, const char* display, const char* waylandDisplay) {
  auto set = [](const char* v) { return v != nullptr && v[0] != '\0'; };
  return set(qpaPlatform) || set(display) || set(waylandDisplay);
}

std::string NoDisplayText() {
  return "sorvanta: no display (DISPLAY and WAYLAND_DISPLAY are not set); "
         "to scan without windows run: sorvanta --headless [FILE.frq ...]\n";
}

}  // namespace sv
