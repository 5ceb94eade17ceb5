// The page's picture of a converted list: the coast, a labelled graticule, the chain's
// stations and baselines, each converted point, and both pairs' lines of position through it,
// on the coverage map's projection, framed on the points.
#pragma once

#include <string>
#include <vector>

#include "stations/chain_catalog.h"
#include "map/map_projection.h"

namespace dialgp {

struct PlotPoint {
  GeoPosition position;  // degrees, north and east positive
  std::string label;            // the row's number in the list
  std::string status;           // the row's status: fix, ok, ambiguous, ...
  bool alternative = false;     // the other crossing of an ambiguous row
};

// The smallest and largest width of the picture, pixels; the page asks for its own width.
inline constexpr double kLeastPlotWidth = 280.0;
inline constexpr double kGreatestPlotWidth = 1200.0;

// An SVG picture, `width` pixels wide (within the bounds above). The view is the points'
// extent with a margin, and the stations with it where they fit without crowding the points
// into a corner; a point far from the others (more than three times as far from their middle
// as most are) is left out of the view. Whatever lies outside the view, point or station, is
// shown by an arrow at the edge pointing to it, and a note says how many points do.
std::string PlotSvg(const PreparedChain& chain, const std::vector<PlotPoint>& points,
                    double width = 720.0);

}  // namespace dialgp
