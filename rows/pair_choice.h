// Which chain and which pairs, where: the pair choices of a datum's chains whose three
// stations a receiver at a position hears, and how good a fix each gives there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chain/ellipsoid.h"
#include "fix/fix_accuracy.h"
#include "rows/row_conversion.h"
#include "stations/chain_catalog.h"

namespace dialgp {

// One chain and two of its secondaries, in the order of the file (the order the station
// search finds them in), with the accuracy of a fix at the position.
struct PairChoice {
  std::int32_t gri = 0;
  std::string name;  // the chain's; empty when its records name none
  char pair1 = ' ';
  char pair2 = ' ';
  FixAccuracy accuracy;
};

// True when the position (degrees north and east) lies within reception of the chain's master
// and of its secondaries `secondary1` and `secondary2` (indices into listing.secondaries): no
// farther than `rangeMetres` from each, nor within a station's clearance. Distances on the
// ellipsoid; no chain is prepared, so a screen of many chains is cheap.
[[nodiscard]] bool StationsWithinReception(const Ellipsoid& ellipsoid, const ChainListing& listing,
                                           std::size_t secondary1, std::size_t secondary2,
                                           GeoPosition position, double rangeMetres);

// Every chain of the catalog and pair choice (two secondaries in file order) whose three
// stations lie within reception of the position, each with the crossing angle and the 2drms
// of a fix there for readings of standard deviation `sigma` (microseconds), the lowest error
// first (ties in GRI and letter order). A chain the catalog cannot prepare is passed over.
[[nodiscard]] std::vector<PairChoice> PairChoicesNear(ChainCatalog& catalog, GeoPosition position,
                                                      double rangeMetres, double sigma);

}  // namespace dialgp
