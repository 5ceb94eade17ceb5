// The LORAN-C chains of the shipped transmitter files, as station setup reads them, and the
// published emission delays of the station table the files are made from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "chain/ellipsoid.h"
#include "chain/station_setup.h"
#include "setup/transmitter_record.h"

namespace dialgp::testing {

// One chain of a transmitter file: its master record and the secondary records after it
// that carry the same GRI, in file order.
struct ShippedChain {
  std::int32_t gri = 0;
  TransmitterRecord master;
  std::vector<TransmitterRecord> secondaries;
};

// The chains of a transmitter file, and whether every record of it could be read.
struct ShippedFile {
  std::vector<ShippedChain> chains;
  bool readToEnd = false;
};

// Reads every record of the transmitter file connected to the transmitter unit, grouping
// them into chains, until the end of the file or a record that cannot be read. The caller
// connects the platform and opens the unit.
ShippedFile ReadChainsFromTransmitterUnit();

// The chains of one transmitter file on disk, read through the record facility on a fake
// platform.
ShippedFile ReadShippedChains(const std::filesystem::path& file);

// The LORAN-C chain setup that the lookup makes of a chain and two of its secondaries
// (indices into `secondaries`), before the precomputation.
StationSetup ChainOf(const ShippedChain& chain, std::size_t secondary1, std::size_t secondary2);

// The datum of a transmitter file name ("FWGS84." and so on).
std::optional<Datum> DatumOfFile(const std::string& fileName);

// A published emission delay of the station table (loran_c_stations.csv), in microseconds.
struct PublishedEmissionDelay {
  std::int32_t gri = 0;
  char letter = ' ';
  double microseconds = 0.0;
};
std::vector<PublishedEmissionDelay> ReadPublishedEmissionDelays(const std::filesystem::path& csv);

// The shipped data folder of the source tree.
std::filesystem::path ShippedDataDirectory();

}  // namespace dialgp::testing
