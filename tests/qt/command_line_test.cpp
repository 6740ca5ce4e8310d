// Whether the desktop program has a display to open its windows on, and the options it takes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qt/command_line.h"

namespace sv {
namespace {

TEST(DisplayAvailable, AnyOfPlatformX11OrWayland) {
  struct Case {
    const char* qpa;
    const char* display;
    const char* wayland;
    bool available;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, false}, {"", "", "", false},         {nullptr, ":0", nullptr, true},
      {nullptr, nullptr, "wayland-0", true}, {"offscreen", nullptr, nullptr, true}, {"", "localhost:10.0", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DisplayAvailable(c.qpa, c.display, c.wayland), c.available)
        << (c.qpa ? c.qpa : "-") << " " << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-");
}

TEST(DisplayAvailable, TheMessageIsOneLineNamingTheHeadlessRun) {
  const std::string text = NoDisplayText();
  EXPECT_EQ(text.find('\n'), text.size() - 1);
  EXPECT_NE(text.find("no display"), std::string::npos);
  EXPECT_NE(text.find("sorvanta --headless"), std::string::npos);
}

TEST(ParseCommandLine, NetworkPortOption) {
  struct Case {
    std::vector<std::string> args;
    const char* rigctld;  // nullptr: not set
    const char* error;    // part of the refusal, nullptr when accepted
  };
  const Case cases[] = {
      {{"--rigctld", "4532"}, "4532", nullptr},
      {{"--rigctld=0.0.0.0:4532"}, "0.0.0.0:4532", nullptr},
      {{"--headless", "--rigctld", "[::1]:4532", "a.frq"}, "[::1]:4532", nullptr},
      {{"a.frq"}, nullptr, nullptr},
      {{"--rigctld"}, nullptr, "--rigctld needs [ADDRESS:]PORT"},
      {{"--rigctld", "70000"}, nullptr, "--rigctld 70000: the port must be"},
      {{"--rigctld=host.example:1"}, nullptr, "not an IPv4 address"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.rigctld.has_value(), c.rigctld != nullptr) << c.args[0];
    if (c.rigctld != nullptr && line.rigctld) {
      EXPECT_EQ(*line.rigctld, c.rigctld);
    }
    if (c.error == nullptr)
      EXPECT_EQ(line.error, "") << c.args[0];
    else
      EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
  }
  EXPECT_NE(UsageText().find("--rigctld [ADDRESS:]PORT"), std::string::npos);
}

TEST(ParseCommandLine, CsvImportsInOrderAndOneExport) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> imports;
    const char* exportCsv;  // nullptr: not set
    const char* error;      // nullptr when accepted
  };
  const Case cases[] = {
      {{"--import-csv", "a.csv"}, {"a.csv"}, nullptr, nullptr},
      {{"--import-csv=a.csv", "x.frq", "--import-csv", "b.csv"}, {"a.csv", "b.csv"}, nullptr, nullptr},
      {{"--export-csv", "out.csv"}, {}, "out.csv", nullptr},
      {{"--export-csv=one.csv", "--export-csv=two.csv"}, {}, "two.csv", nullptr},
      {{"--headless", "--import-csv", "in.csv", "--export-csv", "out.csv", "--save", "s.frq"}, {"in.csv"}, "out.csv",
       nullptr},
      {{"--import-csv"}, {}, nullptr, "--import-csv needs a file name"},
      {{"--import-csv="}, {}, nullptr, "--import-csv needs a file name"},
      {{"--export-csv"}, {}, nullptr, "--export-csv needs a file name"},
      {{"--export-csv", ""}, {}, nullptr, "--export-csv needs a file name"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    std::vector<std::string> imports;
    for (const auto& path : line.importCsv) imports.push_back(path.string());
    EXPECT_EQ(imports, c.imports) << c.args[0];
    EXPECT_EQ(line.exportCsv.has_value(), c.exportCsv != nullptr) << c.args[0];
    if (c.exportCsv != nullptr && line.exportCsv) {
      EXPECT_EQ(line.exportCsv->string(), c.exportCsv);
    }
    EXPECT_EQ(line.error, c.error ? c.error : "") << c.args[0];
  }
  // A CSV is not a frequency file: it never lands among them.
  EXPECT_EQ(ParseCommandLine({"--import-csv", "a.csv", "x.frq"}).files, std::vector<std::filesystem::path>{"x.frq"});
  EXPECT_NE(UsageText().find("--import-csv FILE.csv"), std::string::npos);
  EXPECT_NE(UsageText().find("--export-csv FILE.csv"), std::string::npos);
}

TEST(ParseCommandLine, HitsOptionWithItsOptionalDays) {
  struct Case {
    std::vector<std::string> args;
    int days;             // 0: not set
    const char* file;     // a frequency file left over, or nullptr
    const char* error;    // part of the refusal, nullptr when accepted
  };
  const Case cases[] = {
      {{"--hits"}, 7, nullptr, nullptr},
      {{"--hits", "30"}, 30, nullptr, nullptr},
      {{"--hits=2"}, 2, nullptr, nullptr},
      {{"--hits", "week.frq"}, 7, "week.frq", nullptr},
      {{"--hits", "0"}, 0, nullptr, "DAYS must be"},
      {{"--hits=x"}, 0, nullptr, "DAYS must be"},
      {{"--hits", "123456"}, 0, nullptr, "DAYS must be"},
      {{}, 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    const std::string what = c.args.empty() ? "(none)" : c.args.back();
    if (c.error) {
      EXPECT_NE(line.error.find(c.error), std::string::npos) << what << ": " << line.error;
      continue;
    }
    EXPECT_TRUE(line.error.empty()) << what << ": " << line.error;
    EXPECT_EQ(line.hitsDays.value_or(0), c.days) << what;
    EXPECT_EQ(line.files.size(), c.file ? 1u : 0u) << what;
  }
}

// An empty file name, in either spelling of the option, is refused before anything runs: an
// empty --save would fail only at exit, and an empty --config would quietly mean the default.
TEST(ParseCommandLine, FileOptionsNeedAName) {
  struct Case {
    std::vector<std::string> args;
    const char* config;  // nullptr: not set
    const char* save;
    const char* error;  // the refusal, nullptr when accepted
  };
  const Case cases[] = {
      {{"--config", "a.ini", "--save", "b.frq"}, "a.ini", "b.frq", nullptr},
      {{"--config=a.ini", "--save=b.frq"}, "a.ini", "b.frq", nullptr},
      {{"--config"}, nullptr, nullptr, "--config needs a file name"},
      {{"--config", ""}, nullptr, nullptr, "--config needs a file name"},
      {{"--config="}, nullptr, nullptr, "--config needs a file name"},
      {{"--save"}, nullptr, nullptr, "--save needs a file name"},
      {{"--save", ""}, nullptr, nullptr, "--save needs a file name"},
      {{"--save="}, nullptr, nullptr, "--save needs a file name"},
      {{"--headless", "--save=", "a.frq"}, nullptr, nullptr, "--save needs a file name"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(line.config.has_value(), c.config != nullptr) << shown;
    if (c.config != nullptr && line.config) {
      EXPECT_EQ(*line.config, c.config) << shown;
    }
    EXPECT_EQ(line.save.has_value(), c.save != nullptr) << shown;
    if (c.save != nullptr && line.save) {
      EXPECT_EQ(*line.save, c.save) << shown;
    }
    EXPECT_EQ(line.error, c.error != nullptr ? c.error : "") << shown;
  }
}

// The web page's address for this run, checked as the rigctld port's is, and the token option.
TEST(ParseCommandLine, WebOptions) {
  struct Case {
    std::vector<std::string> args;
    const char* web;    // nullptr: not set
    const char* error;  // part of the refusal, nullptr when accepted
  };
  const Case cases[] = {
      {{"--web", "8080"}, "8080", nullptr},
      {{"--web", "0.0.0.0:8080"}, "0.0.0.0:8080", nullptr},
      {{"--web=127.0.0.1:8080"}, "127.0.0.1:8080", nullptr},
      {{"--headless", "--web", "[::1]:8080", "a.frq"}, "[::1]:8080", nullptr},
      {{"--web"}, nullptr, "--web needs [ADDRESS:]PORT"},
      {{"--web", "x"}, nullptr, "--web x: "},
      {{"--web", "70000"}, nullptr, "--web 70000: "},
      {{"--web="}, nullptr, "--web : "},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(line.web.value_or("(unset)"), c.web != nullptr ? c.web : "(unset)") << shown;
    if (c.error != nullptr) {
      EXPECT_NE(line.error.find(c.error), std::string::npos) << shown << ": " << line.error;
    } else {
      EXPECT_EQ(line.error, "") << shown;
    }
  }
  EXPECT_TRUE(ParseCommandLine({"--web-token"}).webToken);
  EXPECT_FALSE(ParseCommandLine({"--web", "8080"}).webToken);
  EXPECT_NE(UsageText().find("--web [ADDRESS:]PORT"), std::string::npos);
  EXPECT_NE(UsageText().find("--web-token"), std::string::npos);
}

}  // namespace
}  // namespace sv
