// What the coverage map shows, sampled over the picture: the margin of reception, the two
// pairs' readings and the position error of a fix, at the nodes of a square grid of pixels.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "chain/reception_rule.h"
#include "stations/chain_catalog.h"
#include "map/coverage_contours.h"
#include "map/map_projection.h"

namespace dialgp {

// The master and the two pairs' secondaries.
inline constexpr std::size_t kChainStations = 3;

struct StationPlace {
  char letter = 'M';
  std::string name;        // the transmitter file's name of the station, or empty
  double latitude = 0.0;   // radians, north positive
  double longitude = 0.0;  // radians, WEST positive, as the chain model holds it
  GeoPosition position;    // degrees, north and east positive
};

// The master first, then the secondaries of pair 1 and pair 2.
std::array<StationPlace, kChainStations> StationsOf(const PreparedChain& chain);

// A station's label: its name and letter, "Seneca (M)", or the letter alone without a name.
std::string StationLabel(const StationPlace& station);

// Metres along the chain's ellipsoid from a position (radians, west positive) to each of the
// stations.
StationMetres StationMetresAt(const PreparedChain& chain,
                              const std::array<StationPlace, kChainStations>& stations,
                              double latitude, double longitude);

// The part of the plane of `projection`, in its pixels, that holds the positions within
// reception for rangeMetres: found on a search of a square around the stations, each
// position found standing for the search's square around it. nullopt when none is found.
std::optional<PlaneBox> ReceptionBox(const PreparedChain& chain, const MapProjection& projection,
                                     double rangeMetres);

// The grid: nodes at pixels (left + column cell, top + row cell).
struct GridPlacement {
  double left = 0.0;
  double top = 0.0;
  double cell = 1.0;
  std::size_t columns = 0;
  std::size_t rows = 0;

  MapPoint PixelOf(MapPoint gridPoint) const {
    return {left + gridPoint.x * cell, top + gridPoint.y * cell};
  }
};

struct CoverageField {
  GridPlacement placement;
  // Metres: the reception's margin (ReceptionMargin); 0 on the limit of reception, positive
  // within it.
  NodeGrid margin;
  // Where the margin is at least -2 cells (so that a line or a band reaches the limit), the
  // readings of pair 1 and pair 2 (microseconds) and the 2drms error (metres, infinite where
  // the lines of position run parallel).
  std::array<NodeGrid, kPairCount> readings;
  NodeGrid error;
};

CoverageField SampleCoverage(const PreparedChain& chain, const MapProjection& projection,
                             const GridPlacement& placement, double rangeMetres, double sigma);

}  // namespace dialgp
