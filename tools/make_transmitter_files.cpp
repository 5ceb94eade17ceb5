// make_transmitter_files: writes the transmitter files FWGS72., FNAD. and FWGS84. from the
// sourced LORAN-C station table, and prints how each secondary's coding delay was found.
//
//   make_transmitter_files data/loran_c_stations.csv data
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "chain/ellipsoid.h"
#include "tools/complete_chains.h"
#include "tools/station_table.h"
#include "tools/transmitter_file.h"

namespace {

// The value with `decimals` decimals (a sign with showSign), or "-" when there is none.
std::string Optional(const std::optional<double>& value, int decimals, bool showSign = false) {
  if (!value) return "-";
  char text[32];
  std::snprintf(text, sizeof text, showSign ? "%+.*f" : "%.*f", decimals, *value);
  return text;
}

// One line per shipped secondary: published emission and coding delays, the baseline delay,
// the coding delay shipped and what is left of the published emission delay.
void PrintDelays(const dialgp::Datum& datum, const dialgp::tools::TransmitterFile& file) {
  for (const auto& d : file.delays) {
    std::optional<double> residual;
    if (d.publishedEmissionDelay) {
      residual = *d.publishedEmissionDelay - (d.codingDelay + d.baselineDelay);
    }
    std::printf("%-8s %4d%c  ED %9s  CD %8s  BD %9.3f  shipped CD %5.0f  ED-(CD+BD) %6s\n",
                std::string(datum.transmitterFile).c_str(), d.gri, d.letter,
                Optional(d.publishedEmissionDelay, 2).c_str(),
                Optional(d.publishedCodingDelay, 2).c_str(), d.baselineDelay, d.codingDelay,
                Optional(residual, 3, true).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_transmitter_files STATION_TABLE OUTPUT_FOLDER\n";
    return 2;
  }
  try {
    std::ifstream table(argv[1]);
    if (!table) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    const std::vector<dialgp::tools::Chain> chains =
        dialgp::tools::SelectCompleteChains(dialgp::tools::ReadStationTable(table));
    for (const dialgp::Datum& datum : dialgp::kDatums) {
      // NAD 27 is a North American datum and no North American chain is complete; its file
      // ships without a chain so that manual entry on NAD still finds the file it opens.
      const bool nad = datum.transmitterFile == "FNAD.";
      const dialgp::tools::TransmitterFile file = dialgp::tools::BuildTransmitterFile(
          nad ? std::vector<dialgp::tools::Chain>() : chains, datum);
      const std::string path = std::string(argv[2]) + "/" + std::string(datum.transmitterFile);
      std::ofstream out(path, std::ios::binary);
      out << file.text;
      if (!out) throw std::runtime_error("cannot write " + path);
      PrintDelays(datum, file);
    }
  } catch (const std::exception& error) {
    std::cerr << "make_transmitter_files: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
