// The one rule of reception and its three users: the rule's forms agree with each other at
// the range and the clearance, and the coverage field, the crossing search and the readings
// command draw the same line between within and outside round a chain's master, through its
// clearance and out past its range.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "chain/ellipsoid.h"
#include "chain/reception_rule.h"
#include "fix/crossing_search.h"
#include "geodesy/geo_position.h"
#include "map/coverage_field.h"
#include "map/map_projection.h"
#include "rows/row_conversion.h"
#include "stations/chain_catalog.h"

namespace dialgp {
namespace {

TEST(ReceptionRule, ItsFormsAgreeAtTheRangeAndTheClearance) {
  constexpr double kRange = 2000e3;
  struct Case {
    const char* name;
    StationMetres metres;
    bool within;
    std::size_t station;  // the one named when outside
  };
  const Case cases[] = {
      {"well within", {500e3, 800e3, 1200e3}, true, 0},
      {"on the range", {kRange, 800e3, 1200e3}, true, 0},
      {"just beyond the range", {500e3, std::nextafter(kRange, 3e6), 1200e3}, false, 1},
      {"the farthest beyond is named", {2100e3, 800e3, 2300e3}, false, 2},
      {"on the clearance", {500e3, kStationClearanceMetres, 1200e3}, true, 0},
      {"just within the clearance", {500e3, 800e3, 999.9}, false, 2},
      {"at the station", {0.0, 800e3, 1200e3}, false, 0},
      // The clearance is named before any station beyond the range.
      {"within a clearance and beyond the range", {2100e3, 10.0, 1200e3}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Reception reception = ReceptionOf(c.metres, kRange);
    EXPECT_EQ(reception.within, c.within);
    if (!c.within) {
      EXPECT_EQ(reception.station, c.station);
      EXPECT_EQ(reception.metres, c.metres[c.station]);
    }
    EXPECT_EQ(ReceptionMargin(c.metres, kRange) >= 0.0, c.within);
    bool every = true;
    for (double metres : c.metres) every = every && ReachesReception(metres, kRange);
    EXPECT_EQ(every, c.within);
  }
  // With a radius: some position within it may be within, or every one of them is.
  EXPECT_TRUE(ReachesReception(kRange + 10e3, kRange, 10e3));
  EXPECT_FALSE(ReachesReception(kRange + 10e3, kRange, 9e3));
  EXPECT_TRUE(ReachesReception(500.0, kRange, 500.0));
  EXPECT_FALSE(ReachesReception(400.0, kRange, 500.0));
  EXPECT_TRUE(ReachesReception(kRange - 10e3, kRange, -10e3));
  EXPECT_FALSE(ReachesReception(kRange - 10e3, kRange, -11e3));
}

// Positions due south of chain 8000's master (Karachev), from the station itself through its
// clearance and out past the range of Petrozavodsk (W), some 1000 km north of it.
TEST(ReceptionRule, TheCoverageFieldTheCrossingSearchAndReadingsAgree) {
  const std::string data = (std::filesystem::path(DIALGP_SOURCE_DIR) / "data").string();
  ChainCatalog catalog(DatumOf(DatumId::Wgs84), data);
  ASSERT_TRUE(catalog.ok()) << catalog.message();
  std::string message;
  const PreparedChain* chain = catalog.Find(8000, {'W', 'X'}, message);
  ASSERT_NE(chain, nullptr) << message;
  constexpr double kRange = 2000e3;
  const CrossingSearch search(chain->chain, kRange);
  // A pixel is a metre along the ground southward from the master.
  const MapProjection projection({chain->chain.masterLatitude(0) * kDegreesPerRadian,
                                  -chain->chain.masterLongitude(0) * kDegreesPerRadian},
                                 1.0, {0.0, 0.0});
  const double southward[] = {0.0,   300.0,  990.0,  1010.0, 2000.0, 50e3,  500e3,
                              900e3, 1000e3, 1050e3, 1100e3, 1200e3, 1500e3};
  std::size_t within = 0;
  for (double metres : southward) {
    SCOPED_TRACE(std::to_string(metres) + " m south of 8000 M");
    const MapPoint pixel{0.0, metres};
    const CoverageField field =
        SampleCoverage(*chain, projection, {pixel.x, pixel.y, 1.0, 1, 1}, kRange, 0.1);
    const bool inField = field.margin.at(0, 0) >= 0.0;
    const auto position = projection.Inverse(pixel);
    ASSERT_TRUE(position.has_value());
    const bool inSearch = search.InReception(position->latitude / kDegreesPerRadian,
                                             -position->longitude / kDegreesPerRadian);
    const ReadingsWithAccuracy readings = ConvertPositionToReadingsWithAccuracy(
        *chain, position->latitude, position->longitude, {0.0, 0.0}, 0.1);
    const bool inReadings = ReceptionOf(readings.stationMetres, kRange).within;
    EXPECT_EQ(inField, inReadings);
    EXPECT_EQ(inSearch, inReadings);
    within += inReadings ? 1 : 0;
  }
  // Both edges are crossed: the clearance after the first two, the range before the last few.
  EXPECT_GT(within, 4u);
  EXPECT_LT(within, std::size(southward) - 3);
}

}  // namespace
}  // namespace dialgp
