// The coverage map: a chain's geometry drawn as SVG.
#pragma once

#include <ostream>

#include "stations/chain_catalog.h"

namespace dialgp {

// What a map shows of its chain: reception within rangeKm of each station, and the position
// error of a fix for readings of standard deviation sigma (microseconds).
struct CoverageAsked {
  double rangeKm = 0.0;
  double sigma = 0.0;
};

// Draws the map of `chain`, one of `catalog`'s, into `out`: the same request gives the same
// bytes.
void DrawCoverageMap(const CoverageAsked& asked, const ChainCatalog& catalog,
                     const PreparedChain& chain, std::ostream& out);

}  // namespace dialgp
