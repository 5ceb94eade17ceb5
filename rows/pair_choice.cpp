// The pair choices near a position: first the stations' distances, which need no chain
// prepared, then the accuracy of each choice that passes, from the readings' gradients.
#include "rows/pair_choice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>

#include "chain/ellipsoid.h"
#include "chain/reception_rule.h"
#include "geodesy/geo_position.h"

namespace dialgp {
namespace {

double MetresBetween(const Ellipsoid& ellipsoid, GeoPosition position,
                     const ListedStation& station) {
  // The geodesic takes west-positive longitudes; both are turned alike.
  double metres = 0.0;
  // Inverse fills in an azimuth too; only the distance is used here.
  double azimuth = 0.0;
  ellipsoid.Inverse(position.latitude * kRadiansPerDegree, -position.longitude * kRadiansPerDegree,
                    station.latitude * kRadiansPerDegree, -station.longitude * kRadiansPerDegree,
                    metres, azimuth);
  return metres;
}

}  // namespace

bool StationsWithinReception(const Ellipsoid& ellipsoid, const ChainListing& listing,
                             std::size_t secondary1, std::size_t secondary2, GeoPosition position,
                             double rangeMetres) {
  // Returns at the first station out of reception. The indices count listing.secondaries but are
  // used on listing.stations, so the two lists must run in the same order; at() throws for an
  // index past the end.
  for (const ListedStation* station :
       {&listing.master, &listing.stations.at(secondary1), &listing.stations.at(secondary2)}) {
    const double metres = MetresBetween(ellipsoid, position, *station);
    if (!ReachesReception(metres, rangeMetres)) return false;
  }
  return true;
}

std::vector<PairChoice> PairChoicesNear(ChainCatalog& catalog, GeoPosition position,
                                        double rangeMetres, double sigma) {
  const Ellipsoid ellipsoid = EllipsoidOf(catalog.datum());
  std::vector<PairChoice> choices;
  for (const ChainListing& listing : catalog.chains()) {
    for (std::size_t first = 0; first < listing.secondaries.size(); ++first) {
      // Starting after `first` takes each pair once and never a station with itself: W, X, Y give
      // WX, WY and XY. A chain with fewer than two secondaries gives nothing.
      for (std::size_t second = first + 1; second < listing.secondaries.size(); ++second) {
        if (!StationsWithinReception(ellipsoid, listing, first, second, position, rangeMetres)) {
          continue;
        }
        const std::array<char, kPairCount> letters{listing.secondaries[first],
                                                   listing.secondaries[second]};
        std::string message;
        // Find needs somewhere to put its reason, but here a chain that cannot be prepared is
        // skipped and the text dropped.
        const PreparedChain* chain = catalog.Find(listing.gri, letters, message);
        if (chain == nullptr) continue;
        // Computed with zero offsets; only the accuracy is taken from the result.
        const ReadingsWithAccuracy at = ConvertPositionToReadingsWithAccuracy(
            *chain, position.latitude, position.longitude, {0.0, 0.0}, sigma);
        choices.push_back({listing.gri, listing.name, letters[0], letters[1], at.accuracy});
      }
    }
  }
  // Lines that run parallel have an infinite error, or none that is a number: they sort last.
  const auto error = [](const PairChoice& choice) {
    // A NaN compares false with everything, which would break the strict ordering std::stable_sort
    // requires, so it is turned into infinity before comparing.
    const double metres = choice.accuracy.errorMetres;
    return std::isnan(metres) ? std::numeric_limits<double>::infinity() : metres;
  };
  std::stable_sort(choices.begin(), choices.end(), [&](const PairChoice& a, const PairChoice& b) {
    // Error decides first, then GRI, then the letters. Errors of 120 m on 9960, 80 m on 9960 and
    // 80 m on 7980 come out as 7980, 9960 with 80 m, then 9960 with 120 m.
    return std::tuple(error(a), a.gri, a.pair1, a.pair2) <
           std::tuple(error(b), b.gri, b.pair1, b.pair2);
  });
  return choices;
}

}  // namespace dialgp
