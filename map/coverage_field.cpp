// Sampling the chain over the map.
#include "map/coverage_field.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "chain/dial_readings.h"
#include "fix/fix_accuracy.h"
#include "geodesy/geodesic_inverse.h"
#include "geodesy/geo_position.h"

namespace dialgp {
namespace {

// The samples across the square searched for the area within reception.
constexpr int kSearchSteps = 160;

}  // namespace

// Puts the master at index 0 and the secondary of pair p at p + 1, the order in which
// StationMetresAt fills its distances. The master's coordinates are read through pair 0.
std::array<StationPlace, kChainStations> StationsOf(const PreparedChain& chain) {
  const ChainModel& setup = chain.chain;
  std::array<StationPlace, kChainStations> stations;
  stations[0] = {'M', chain.stationNames[0], setup.masterLatitude(0), setup.masterLongitude(0), {}};
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    stations[pair + 1] = {chain.letters[pair],
                          chain.stationNames[pair + 1],
                          setup.secondaryLatitude(pair),
                          setup.secondaryLongitude(pair),
                          {}};
  }
  // The degrees are derived from the radians in one place, after all entries are set. The
  // longitude changes sign because the chain counts west as positive and GeoPosition east: 1.5
  // radians west becomes about -85.9 degrees.
  for (StationPlace& station : stations) {
    station.position = {station.latitude * kDegreesPerRadian,
                        -station.longitude * kDegreesPerRadian};
  }
  return stations;
}

std::string StationLabel(const StationPlace& station) {
  if (station.name.empty()) return std::string(1, station.letter);
  return station.name + " (" + station.letter + ")";
}

// Entry k of the result belongs to stations[k], so the array must keep the order of StationsOf.
// The position must be in radians with west positive, like the stations' own fields.
StationMetres StationMetresAt(const PreparedChain& chain,
                              const std::array<StationPlace, kChainStations>& stations,
                              double latitude, double longitude) {
  StationMetres metres{};
  for (std::size_t k = 0; k < stations.size(); ++k) {
    // Inverse also writes an azimuth, which is not used here.
    double azimuth = 0.0;
    chain.chain.ellipsoid().Inverse(stations[k].latitude, stations[k].longitude, latitude,
                                    longitude, metres[k], azimuth);
  }
  return metres;
}

std::optional<PlaneBox> ReceptionBox(const PreparedChain& chain, const MapProjection& projection,
                                     double rangeMetres) {
  const auto stations = StationsOf(chain);
  // Every position within reception lies within the range of each station, so within the
  // range plus the station's distance of the centre.
  double reach = 0.0;
  for (const StationPlace& station : stations) {
    const MapPoint point = projection.Forward(station.position);
    reach = std::max(reach,
                     std::hypot(point.x - projection.origin().x, point.y - projection.origin().y));
  }
  // The sum is in pixels, with the range lengthened by one percent. It is capped at half the
  // circumference of the map's sphere, so that a very long range doesn't spread the fixed number
  // of samples over a needlessly large square.
  reach = std::min(reach + rangeMetres * 1.01 / projection.metresPerPixel(),
                   kMapSphereRadius * std::numbers::pi / projection.metresPerPixel());
  // The square runs from -reach to +reach about the origin, both ends sampled. With a reach of 800
  // pixels the step is 10, and the 161 samples on a side run from -800 to +800.
  const double step = 2.0 * reach / kSearchSteps;
  std::optional<PlaneBox> box;
  for (int row = 0; row <= kSearchSteps; ++row) {
    for (int column = 0; column <= kSearchSteps; ++column) {
      const MapPoint point{projection.origin().x - reach + column * step,
                           projection.origin().y - reach + row * step};
      const auto position = projection.Inverse(point);
      // A point of the plane that matches no position on the sphere is passed over.
      if (!position) continue;
      const double latitude = position->latitude / kDegreesPerRadian;
      const double longitude = -position->longitude / kDegreesPerRadian;
      if (!ReceptionOf(StationMetresAt(chain, stations, latitude, longitude), rangeMetres).within) {
        continue;
      }
      // A position within reception stands for the square of the search around it.
      const PlaneBox around{point.x - step, point.y - step, point.x + step, point.y + step};
      // The first position found sets the box and later ones only widen it, so no starting box has
      // to be invented and an empty search still returns nullopt.
      if (!box) {
        box = around;
      } else {
        box->left = std::min(box->left, around.left);
        box->top = std::min(box->top, around.top);
        box->right = std::max(box->right, around.right);
        box->bottom = std::max(box->bottom, around.bottom);
      }
    }
  }
  return box;
}

CoverageField SampleCoverage(const PreparedChain& chain, const MapProjection& projection,
                             const GridPlacement& placement, double rangeMetres, double sigma) {
  const std::size_t columns = placement.columns;
  const std::size_t rows = placement.rows;
  // Each grid starts with NaN at all its nodes, so a node skipped below simply keeps no value, and
  // the contour tracing leaves out the cells that touch it.
  CoverageField field{placement,
                      NodeGrid(columns, rows),
                      {NodeGrid(columns, rows), NodeGrid(columns, rows)},
                      NodeGrid(columns, rows)};
  // The lowest margin, in metres, at which readings and error are still computed. With cells of 4
  // pixels at 500 metres a pixel it is -4000.
  const double reach = -2.0 * placement.cell * projection.metresPerPixel();
  for (std::size_t row = 0; row < rows; ++row) {
    for (std::size_t column = 0; column < columns; ++column) {
      const auto position = projection.Inverse(
          placement.PixelOf({static_cast<double>(column), static_cast<double>(row)}));
      if (!position) continue;
      const double latitude = position->latitude / kDegreesPerRadian;
      const double longitude = -position->longitude / kDegreesPerRadian;
      // The readings' distances from the stations give the margin of reception too.
      const ReadingsWithGradients readings =
          DialReadingsWithGradientsAt(chain.chain, latitude, longitude);
      // The distances go in as master, secondary of pair 1, secondary of pair 2, the same order as
      // StationsOf.
      const double margin =
          ReceptionMargin({readings.masterDistance[0], readings.secondaryDistance[0],
                           readings.secondaryDistance[1]},
                          rangeMetres);
      // Stored before the test below, so the margin also has values far outside reception, while
      // readings and error stop about two cells beyond the limit.
      field.margin.at(column, row) = margin;
      if (margin < reach) continue;
      for (std::size_t pair = 0; pair < kPairCount; ++pair) {
        field.readings[pair].at(column, row) = readings.readings[pair];
      }
      field.error.at(column, row) = AccuracyOf(readings.gradients, sigma).errorMetres;
    }
  }
  return field;
}

}  // namespace dialgp
