// The WGS 84 to NAD 27 conversion through PROJ: the grid-free transformation it picks at each
// position, its agreement with PROJ's own cs2cs, and the positions it refuses.
#include "stations/nad27_transformation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace dialgp {
namespace {

// Metres per degree of a great circle: within 1% of a degree of latitude anywhere, close
// enough for tolerances.
constexpr double kMetresPerDegree = 111320.0;

// The distance between two nearby positions, in metres.
double MetresBetween(GeoPosition a, GeoPosition b) {
  const double cosLatitude = std::cos(a.latitude * std::numbers::pi / 180.0);
  return std::hypot(
      (a.latitude - b.latitude) * kMetresPerDegree,
      std::remainder(a.longitude - b.longitude, 360.0) * kMetresPerDegree * cosLatitude);
}

// PROJ 9.1.1 with Debian's proj-data, which has no North American grid:
//   echo "lat lon" | cs2cs --no-ballpark -f "%.9f" EPSG:4326 EPSG:4267
// and the same numbers again from the named operation alone, whatever grids are installed:
//   echo "lat lon 0 0" | cct -d 9 -I urn:ogc:def:coordinateOperation:EPSG::CODE
// LORAN-C station sites of the continent, and a position in Mexico. PROJ goes by bounding
// boxes, so a place may get a neighbouring region's operation, as with cs2cs: Williams Lake,
// British Columbia, that of the Northwest Territories, Nunavut and Saskatchewan.
struct ReferenceCase {
  const char* place;
  GeoPosition wgs84;
  GeoPosition nad27;
  const char* transformation;
  double accuracyMetres;
};
const ReferenceCase kReferenceCases[] = {
    {"Seneca, New York",
     {42.714, -76.826},
     {42.714007758, -76.826350045},
     "Inverse of NAD27 to WGS 84 (4)",  // EPSG:1173
     10.0},
    {"Grangeville, Louisiana",
     {30.726, -90.829},
     {30.725792948, -90.828892465},
     "Inverse of NAD27 to WGS 84 (6)",  // EPSG:1175
     7.0},
    {"George, Washington",
     {47.06, -119.74},
     {47.060179701, -119.738870382},
     "Inverse of NAD27 to WGS 84 (6)",  // EPSG:1175
     7.0},
    {"Williams Lake, British Columbia",
     {51.96, -122.37},
     {51.960070216, -122.368810797},
     "Inverse of NAD27 to WGS 84 (13)",  // EPSG:1182
     8.0},
    {"Cape Race, Newfoundland",
     {46.78, -53.17},
     {46.780040073, -53.171025292},
     "Inverse of NAD27 to WGS 84 (12)",  // EPSG:1181
     9.0},
    {"Narrow Cape, Kodiak, Alaska",
     {57.438, -152.37},
     {57.438669304, -152.367969885},
     "Inverse of NAD27 to WGS 84 (7)",  // EPSG:1176
     12.0},
    {"Attu, west of the antimeridian",
     {52.83, 173.18},
     {52.831649560, 173.183008803},
     "Inverse of NAD27 to WGS 84 (22)",  // EPSG:1250
     18.0},
    {"Puerto Rico",
     {18.0, -66.0},
     {17.999321920, -66.000519473},
     "Inverse of NAD27 to WGS 84 (1)",  // EPSG:1170
     16.0},
    {"Mexico City",
     {19.4, -99.1},
     {19.399344724, -99.099691456},
     "Inverse of NAD27 to WGS 84 (18)",  // EPSG:1187
     12.0},
    // Seneca's reference again.
    {"Seneca, its longitude given past 180",
     {42.714, 283.174},
     {42.714007758, -76.826350045},
     "Inverse of NAD27 to WGS 84 (4)",
     10.0},
};

TEST(Wgs84ToNad27, TakesTheGridFreeOperationOfThePlaceAndAgreesWithCs2csToTheMillimetre) {
  for (const ReferenceCase& c : kReferenceCases) {
    SCOPED_TRACE(c.place);
    const Nad27Conversion conversion = Wgs84ToNad27(c.wgs84);
    ASSERT_TRUE(conversion.ok) << conversion.message;
    EXPECT_EQ(conversion.transformation, c.transformation);
    EXPECT_DOUBLE_EQ(conversion.accuracyMetres, c.accuracyMetres);
    EXPECT_LT(MetresBetween(conversion.nad27, c.nad27), 0.001);
    // NAD 27 lies tens of metres from WGS 84 in the conterminous states and up to about
    // 300 m in the Aleutians: a reference that did not move would be PROJ's no-op "ballpark".
    const double shift = MetresBetween(c.wgs84, c.nad27);
    EXPECT_GT(shift, 10.0);
    EXPECT_LT(shift, 300.0);
  }
}

struct RefusedCase {
  const char* place;
  GeoPosition wgs84;
  const char* message;
};
constexpr const char* kOutside = "outside NAD 27's area of use (North America)";
constexpr const char* kOnlyGrids =
    "no transformation to NAD 27 without a grid file covers this position";
const RefusedCase kRefusedCases[] = {
    {"Sylt, Germany", {54.81, 8.29}, kOutside},
    {"Bryansk, Russia", {53.13, 34.91}, kOutside},
    {"Petropavlovsk, Kamchatka", {53.13, 157.70}, kOutside},  // short of NAD 27's 167.65 E
    {"Niijima, Japan", {34.40, 139.27}, kOutside},
    {"Santiago, Chile", {-33.45, -70.67}, kOutside},
    {"Iceland", {64.1, -21.9}, kOutside},
    // Inside NAD 27's bounds, but its only transformations there need a grid (NOAA's for
    // the Pribilofs) or are no-ops (Hawaii, which has a datum of its own; the open sea).
    {"St. Paul, Pribilof Islands", {57.15, -170.25}, kOnlyGrids},
    {"Upolo Point, Hawaii", {20.25, -155.88}, kOnlyGrids},
    {"the antimeridian in the Bering Sea", {52.0, 180.0}, kOnlyGrids},
};

TEST(Wgs84ToNad27, RefusesPositionsItCannotConvertWithoutAGrid) {
  for (const RefusedCase& c : kRefusedCases) {
    SCOPED_TRACE(c.place);
    const Nad27Conversion conversion = Wgs84ToNad27(c.wgs84);
    EXPECT_FALSE(conversion.ok);
    EXPECT_EQ(conversion.message, c.message);
  }
}

}  // namespace
}  // namespace dialgp
