// One row of a batch, converted on a prepared chain: readings to a fix, a position to its
// readings, a known position with observed readings to the offsets. Positions are decimal
// degrees, north and east positive, converted with the full-precision pi/180; readings and
// offsets are microseconds. Offsets (ASF) are observed minus computed readings, per pair.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "stations/chain_catalog.h"
#include "rows/reception.h"
#include "fix/crossing_search.h"
#include "fix/fix_accuracy.h"
#include "fix/solve_fix.h"
#include "geodesy/geo_position.h"

namespace dialgp {

// One reading per pair, in the pairs' reading units (microseconds for LORAN-C): as a
// receiver shows them, or computed at a position.
using PairReadings = std::array<double, kPairCount>;
// One offset (ASF) per pair: the observed reading less the computed one, in the same units.
using PairOffsets = std::array<double, kPairCount>;

struct FixConversion {
  FixOutcome outcome = FixOutcome::PassLimit;
  double latitude = 0.0;   // degrees, north positive; the fix, or where the solver stopped
  double longitude = 0.0;  // degrees, east positive, in (-180, 180]
  std::int32_t passes = 0;
  FixSolution solution;  // the solver's own result, radians, with its last pass
};

// The position whose computed readings plus `offsets` equal `observed`, by the fix solver
// from the start position.
[[nodiscard]] FixConversion ConvertReadingsToFix(const PreparedChain& chain,
                                                 const PairReadings& observed,
                                                 const PairOffsets& offsets, double startLatitude,
                                                 double startLongitude);

// The readings a receiver shows at the position: computed readings plus `offsets`.
[[nodiscard]] PairReadings ConvertPositionToReadings(const PreparedChain& chain, double latitude,
                                                     double longitude, const PairOffsets& offsets);

// The readings at the position, as ConvertPositionToReadings gives them, and the accuracy of
// a fix there for readings of standard deviation `sigma` (microseconds).
struct ReadingsWithAccuracy {
  PairReadings readings{};
  FixAccuracy accuracy;
  StationMetres stationMetres{};  // from the position to the chain's three stations
  // The computed readings' gradients there, microseconds per metre east and north.
  std::array<ReadingGradient, kPairCount> gradients{};
};
[[nodiscard]] ReadingsWithAccuracy ConvertPositionToReadingsWithAccuracy(const PreparedChain& chain,
                                                                         double latitude,
                                                                         double longitude,
                                                                         const PairOffsets& offsets,
                                                                         double sigma);

// Every crossing within the search's reception whose computed readings plus `offsets` equal
// `observed`, nearest the master first.
void FindCrossings(const CrossingSearch& search, const PairReadings& observed,
                   const PairOffsets& offsets, std::vector<Crossing>& crossings);
// The same, with the row's fix from its start among them when it lies within reception: the
// search solves only for the others.
void FindCrossings(const CrossingSearch& search, const PairReadings& observed,
                   const PairOffsets& offsets, const FixConversion& fix,
                   std::vector<Crossing>& crossings);
// The crossing in degrees, its longitude in (-180, 180].
[[nodiscard]] GeoPosition PlaceOf(const Crossing& crossing);

// The accuracy of a converged fix, from the gradients of the solver's last pass.
[[nodiscard]] FixAccuracy AccuracyOf(const PreparedChain& chain, const FixConversion& fix,
                                     double sigma);

// The distance between two positions on the chain's ellipsoid, kilometres.
[[nodiscard]] double KilometresBetween(const PreparedChain& chain, GeoPosition from,
                                       GeoPosition to);

// The offsets at a known position: observed less computed readings.
[[nodiscard]] PairOffsets OffsetsAt(const PreparedChain& chain, double latitude, double longitude,
                                    const PairReadings& observed);

// Why a solution gave no fix, as a row's message.
std::string NoFixMessage(FixOutcome outcome);

}  // namespace dialgp
