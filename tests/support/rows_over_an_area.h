// Logbook rows as --chain auto meets them: random positions over an area, each within
// reception of a random chain and pair choice of a transmitter file, with that pair's
// readings to 0.01 us as a receiver shows them and a start some way off, for the tests and
// the benchmark of the chain choice.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "stations/chain_catalog.h"
#include "rows/reception.h"
#include "rows/row_conversion.h"

namespace dialgp::testing {

// An area in degrees north and east.
struct Area {
  double south, north, west, east;
};

// North America and the North Atlantic.
inline constexpr Area kNorthAmericaAndTheAtlantic{15.0, 72.0, -170.0, -5.0};

struct AreaRow {
  const PreparedChain* chain = nullptr;  // the chain and pairs the readings are of
  double latitude = 0.0;                        // the true position, degrees north and east
  double longitude = 0.0;
  PairReadings readings{};
  GeoPosition start;
};

// The chain and pair choices (pairs in file order) of the catalog whose master lies in the
// area.
inline std::vector<const PreparedChain*> PairChoicesIn(ChainCatalog& catalog,
                                                              const Area& area) {
  std::vector<const PreparedChain*> choices;
  for (const ChainListing& listing : catalog.chains()) {
    for (std::size_t i = 0; i < listing.secondaries.size(); ++i) {
      for (std::size_t j = i + 1; j < listing.secondaries.size(); ++j) {
        std::string message;
        const PreparedChain* chain =
            catalog.Find(listing.gri, {listing.secondaries[i], listing.secondaries[j]}, message);
        if (chain == nullptr) continue;
        const double latitude = chain->chain.masterLatitude(0) * 180.0 / std::numbers::pi;
        const double longitude = -chain->chain.masterLongitude(0) * 180.0 / std::numbers::pi;
        if (latitude >= area.south && latitude <= area.north && longitude >= area.west &&
            longitude <= area.east) {
          choices.push_back(chain);
        }
      }
    }
  }
  return choices;
}

// `count` rows over the area, each at a position within `rangeKm` of its pair choice's three
// stations, with a start up to `startKm` off it.
inline std::vector<AreaRow> RowsOverAnArea(ChainCatalog& catalog, const Area& area,
                                           int count, double rangeKm, double startKm,
                                           std::uint32_t seed) {
  const std::vector<const PreparedChain*> choices = PairChoicesIn(catalog, area);
  std::vector<AreaRow> rows;
  if (choices.empty()) return rows;
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> choice(0, choices.size() - 1);
  // Uniform over the sphere within the area's band of latitude.
  std::uniform_real_distribution<double> sine(std::sin(area.south * std::numbers::pi / 180.0),
                                              std::sin(area.north * std::numbers::pi / 180.0));
  std::uniform_real_distribution<double> east(area.west, area.east);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  while (static_cast<int>(rows.size()) < count) {
    AreaRow row;
    row.chain = choices[choice(random)];
    for (int attempt = 0; attempt < 1000; ++attempt) {
      row.latitude = std::asin(sine(random)) * 180.0 / std::numbers::pi;
      row.longitude = east(random);
      const ReadingsWithAccuracy at = ConvertPositionToReadingsWithAccuracy(
          *row.chain, row.latitude, row.longitude, {0.0, 0.0}, 0.1);
      if (!ReceptionOf(at.stationMetres, rangeKm * 1000.0).within) continue;
      for (std::size_t pair = 0; pair < 2; ++pair) {
        row.readings[pair] = std::round(at.readings[pair] * 100.0) / 100.0;
      }
      // A start uniform over the disc of startKm about the position.
      const double distance = startKm * std::sqrt(unit(random)) / 111.2;  // degrees of arc
      const double bearing = 2.0 * std::numbers::pi * unit(random);
      row.start.latitude = row.latitude + distance * std::cos(bearing);
      row.start.longitude =
          row.longitude +
          distance * std::sin(bearing) / std::cos(row.latitude * std::numbers::pi / 180.0);
      rows.push_back(row);
      break;
    }
  }
  return rows;
}

}  // namespace dialgp::testing
