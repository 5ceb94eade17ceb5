// The page's picture of a converted list: the chain's stations and baselines, each converted
// point, and both pairs' lines of position through it, on the coverage map's projection.
#pragma once

#include <string>
#include <vector>

#include "batch/chain_catalog.h"
#include "batch/map_projection.h"

namespace dialgp::web {

struct PlotPoint {
  batch::GeoPosition position;  // degrees, north and east positive
  std::string label;            // the row's number in the list
  std::string status;           // the row's status: fix, ok, ambiguous, ...
  bool alternative = false;     // the other crossing of an ambiguous row
};

// An SVG picture, `width` pixels wide, framed on the points and the stations.
std::string PlotSvg(const batch::PreparedChain& chain, const std::vector<PlotPoint>& points,
                    double width = 720.0);

}  // namespace dialgp::web
