#include "integration_fixture.h"

#include <fstream>

namespace sv::testing {

namespace fs = std::filesystem;

QCoreApplication& QtApp() {
  static int argc = 1;
  static char name[] = "test_integration";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

fs::path WriteSimulatorConfig(const fs::path& dir, const RadioSim& sim, const std::string& radio) {
  fs::create_symlink(sim.Link(), dir / "com1");
  const fs::path ini = dir / "SORVANTA.INI";
  std::ofstream(ini) << "[Radio0]\nNAME=Simulator\nBAUD=4\nBITS=8\nSTOP=1\nPORT=1\nFLOW=0\n" << radio
                     << "MAXCHAN=99\nMINCHAN=0\nTIMEOUT=100\nMAXFREQ=99900000\nMINFREQ=50000\n"
                        "[GLOBALS]\nRADIOSEL=0\n";
  return ini;
}

}  // namespace sv::testing
