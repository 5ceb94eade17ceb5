// A made-up land-path field for measuring a calibration: a wavy coastline across the Gulf of
// Maine (land to its west), each path's delay growing smoothly with its share over land up
// to 2 us, and a pair's offset the secondary's path delay less the master's. Known marks and
// test points over the area carry the readings a receiver shows there with those offsets, to
// 0.01 us.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "stations/chain_catalog.h"
#include "cli/list_conversion.h"
#include "text/csv_reader.h"
#include "text/number_text.h"
#include "rows/offset_field.h"
#include "rows/row_conversion.h"

namespace dialgp::testing {

// The area the marks and points are spread over, degrees north and east.
inline constexpr double kFieldSouth = 41.6, kFieldNorth = 43.8;
inline constexpr double kFieldWest = -70.9, kFieldEast = -67.6;

// The delay of a path wholly over land, microseconds.
inline constexpr double kLandPathMicroseconds = 2.0;

// The coast's longitude at a latitude: a line running north-east with a bay every 1.3 degrees.
inline double CoastLongitude(double latitude) {
  return -70.3 + 0.9 * (latitude - 42.5) +
         0.25 * std::sin(2.0 * std::numbers::pi * (latitude - 41.0) / 1.3);
}

// How much of land a place is: 1 well west of the coast, 0 well east, smooth across a few km.
inline double Landness(double latitude, double longitude) {
  const double eastKm = (longitude - CoastLongitude(latitude)) * 111.32 *
                        std::cos(latitude * std::numbers::pi / 180.0);
  return 1.0 / (1.0 + std::exp(eastKm / 3.0));
}

// The share over land of the path between two places (degrees), sampled along the chord.
inline double LandShare(double fromLatitude, double fromLongitude, double toLatitude,
                        double toLongitude) {
  constexpr int kSamples = 200;
  double land = 0.0;
  for (int i = 0; i < kSamples; ++i) {
    const double t = (i + 0.5) / kSamples;
    land += Landness(fromLatitude + t * (toLatitude - fromLatitude),
                     fromLongitude + t * (toLongitude - fromLongitude));
  }
  return land / kSamples;
}

// The field's offsets of the chain's pairs at a place: each secondary's path delay less the
// master's.
inline PairOffsets LandPathOffsets(const PreparedChain& chain, double latitude, double longitude) {
  constexpr double kDegrees = 180.0 / std::numbers::pi;
  const auto delay = [&](double stationLatitude, double stationWestLongitude) {
    return kLandPathMicroseconds * LandShare(stationLatitude * kDegrees,
                                             -stationWestLongitude * kDegrees, latitude,
                                             longitude);
  };
  const double master = delay(chain.chain.masterLatitude(0), chain.chain.masterLongitude(0));
  PairOffsets offsets{};
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    offsets[pair] =
        delay(chain.chain.secondaryLatitude(pair), chain.chain.secondaryLongitude(pair)) - master;
  }
  return offsets;
}

struct FieldPoint {
  double latitude = 0.0;  // the true position, degrees north and east
  double longitude = 0.0;
  PairOffsets offsets{};    // the field's there
  PairReadings readings{};  // observed there, to 0.01 us
};

// `count` points uniform over the area, with their readings on the chain.
inline std::vector<FieldPoint> FieldPoints(const PreparedChain& chain, int count,
                                           std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> north(kFieldSouth, kFieldNorth);
  std::uniform_real_distribution<double> east(kFieldWest, kFieldEast);
  std::vector<FieldPoint> points(static_cast<std::size_t>(count));
  for (FieldPoint& point : points) {
    point.latitude = north(random);
    point.longitude = east(random);
    point.offsets = LandPathOffsets(chain, point.latitude, point.longitude);
    point.readings = ConvertPositionToReadings(chain, point.latitude, point.longitude,
                                                      point.offsets);
    for (double& reading : point.readings) reading = std::round(reading * 100.0) / 100.0;
  }
  return points;
}

// The position errors, metres, of the points' readings converted by `dialgp fix` in-process
// with the options (each row started 0.1 degree off its point) against the true positions;
// a row without a fix counts as an infinite error.
inline std::vector<double> FixErrors(ChainCatalog& catalog,
                                     const PreparedChain& chain,
                                     const std::vector<FieldPoint>& points,
                                     const BatchOptions& options,
                                     const OffsetField* calibration) {
  std::string list = "td1,td2,near_lat,near_lon\n";
  for (const FieldPoint& point : points) {
    AppendFixed(list, point.readings[0], 2);
    list += ',';
    AppendFixed(list, point.readings[1], 2);
    list += ',';
    AppendFixed(list, point.latitude + 0.1, 4);
    list += ',';
    AppendFixed(list, point.longitude - 0.1, 4);
    list += '\n';
  }
  std::istringstream input(list);
  std::ostringstream out;
  std::ostringstream notes;
  ListConversion conversion(options, catalog, input, "points", calibration);
  std::string message;
  if (!conversion.Start(message)) return {};
  (void)conversion.Run(out, notes, nullptr);
  std::istringstream written(out.str());
  CsvReader reader(written);
  CsvRecord record;
  std::vector<double> errors;
  if (reader.Read(record) != CsvReader::Next::Record) return errors;  // the header
  // The added lat and lon follow the four input columns.
  for (const FieldPoint& point : points) {
    if (reader.Read(record) != CsvReader::Next::Record) break;
    const auto latitude = ParseNumber(record.fields.at(4));
    const auto longitude = ParseNumber(record.fields.at(5));
    errors.push_back(latitude && longitude
                         ? 1000.0 * KilometresBetween(chain,
                                                             {point.latitude, point.longitude},
                                                             {*latitude, *longitude})
                         : std::numeric_limits<double>::infinity());
  }
  return errors;
}

}  // namespace dialgp::testing
