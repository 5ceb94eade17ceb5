// A pair's span of readings held against the readings themselves: every position within
// reception of every shipped chain and pair choice, on every datum, reads within its pairs'
// spans, so that the span never refuses a reading that some position shows.
#include "rows/reading_span.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "stations/chain_catalog.h"
#include "rows/reception.h"
#include "rows/row_conversion.h"
#include "chain/ellipsoid.h"

namespace dialgp {
namespace {

TEST(ReadingSpan, HoldsEveryReadingWithinReception) {
  constexpr double kRangeMetres = 2000.0e3;
  std::mt19937 random(20261225);
  for (const Datum& datum : kDatums) {
    ChainCatalog catalog(datum, DIALGP_SOURCE_DIR "/data");
    ASSERT_TRUE(catalog.ok()) << catalog.message();
    for (const ChainListing& listing : catalog.chains()) {
      for (std::size_t i = 0; i < listing.secondaries.size(); ++i) {
        for (std::size_t j = i + 1; j < listing.secondaries.size(); ++j) {
          std::string message;
          const PreparedChain* chain = catalog.Find(
              listing.gri, {listing.secondaries[i], listing.secondaries[j]}, message);
          ASSERT_NE(chain, nullptr) << message;
          SCOPED_TRACE(std::string(datum.name) + " " + std::to_string(listing.gri) + " " +
                       chain->letters[0] + chain->letters[1]);
          const ReadingSpan spans[] = {PairReadingSpan(*chain, 0), PairReadingSpan(*chain, 1)};
          // About the master, in degrees north and east.
          const double latitude = chain->chain.masterLatitude(0) * 180.0 / 3.141592653589793;
          const double longitude = -chain->chain.masterLongitude(0) * 180.0 / 3.141592653589793;
          std::uniform_real_distribution<double> north(std::max(-89.0, latitude - 20.0),
                                                       std::min(89.0, latitude + 20.0));
          std::uniform_real_distribution<double> east(longitude - 40.0, longitude + 40.0);
          int within = 0;
          for (int k = 0; k < 4000; ++k) {
            const double lat = north(random);
            const double lon = std::remainder(east(random), 360.0);
            const ReadingsWithAccuracy at =
                ConvertPositionToReadingsWithAccuracy(*chain, lat, lon, {0.0, 0.0}, 0.1);
            if (!ReceptionOf(at.stationMetres, kRangeMetres).within) continue;
            ++within;
            for (std::size_t pair = 0; pair < 2; ++pair) {
              EXPECT_GE(at.readings[pair], spans[pair].low) << lat << "," << lon;
              EXPECT_LE(at.readings[pair], spans[pair].high) << lat << "," << lon;
            }
          }
          ASSERT_GT(within, 100);
        }
      }
    }
  }
}

}  // namespace
}  // namespace dialgp
