// The generator of the shipped transmitter files: the station table reader, the choice of
// complete chains, the WGS 84 to WGS 72 shift against PROJ, and the record text.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "chain/ellipsoid.h"
#include "setup/select_stations.h"
#include "setup/transmitter_record.h"
#include "tests/support/fake_platform.h"
#include "tools/complete_chains.h"
#include "tools/station_table.h"
#include "tools/transmitter_file.h"
#include "tools/wgs72_transformation.h"

namespace dialgp::tools {
namespace {

const std::filesystem::path kStationTable =
    std::filesystem::path(DIALGP_SOURCE_DIR) / "data" / "loran_c_stations.csv";

std::vector<StationRow> ShippedTable() {
  std::ifstream in(kStationTable);
  return ReadStationTable(in);
}

// Runs the same reader over text, so a test can spell out just the rows it needs after the header.
std::vector<StationRow> Table(const std::string& text) {
  std::istringstream in(text);
  return ReadStationTable(in);
}

// Seventeen columns, which a row must match in number. The header ends in CR LF while some rows
// below end in LF alone, so the reader has to take both.
constexpr const char* kHeader =
    "gri,chain_name,letter,station_name,role,lat_deg,lat_min,lat_sec,lat_hemi,lon_deg,lon_min,"
    "lon_sec,lon_hemi,datum_of_coordinates,coding_delay_us,emission_delay_us,source\r\n";

TEST(StationTable, ReadsQuotedFieldsWithCommasAndDoubledQuotes) {
  const std::vector<StationRow> rows = Table(
      std::string(kHeader) +
      "9930,\"East, historical\",X,Cape Race,secondary,46,46,32.58,N,53,10,27.65,W,"
      "\"says \"\"WGS 84\"\"\",,,\"a, b\"\r\n");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].chainName, "East, historical");
  EXPECT_EQ(rows[0].datumOfCoordinates, "says \"WGS 84\"");
  // An absent delay stays empty text, which keeps it apart from a delay of zero.
  EXPECT_EQ(rows[0].emissionDelay, "");
  EXPECT_EQ(rows[0].source, "a, b");
}

TEST(StationTable, RejectsAWrongHeaderAndARowOfTheWrongLength) {
  EXPECT_THROW(Table("gri,letter\n"), std::runtime_error);
  EXPECT_THROW(Table(std::string(kHeader) + "8000,Chain,M\n"), std::runtime_error);
  // The quote is never closed, so the commas after it do not separate fields.
  EXPECT_THROW(Table(std::string(kHeader) + "8000,\"open,M" + std::string(15, ',') + "\n"),
               std::runtime_error);
}

TEST(CompleteChains, TheShippedTableGivesTheTwoChaykaChains) {
  const std::vector<Chain> chains = SelectCompleteChains(ShippedTable());
  ASSERT_EQ(chains.size(), 2u);
  EXPECT_EQ(chains[0].gri, 7950);
  EXPECT_EQ(chains[0].master.letter, 'M');
  ASSERT_EQ(chains[0].secondaries.size(), 2u);  // Y and Z lack positions
  EXPECT_EQ(chains[0].secondaries[0].letter, 'W');
  EXPECT_EQ(chains[0].secondaries[1].letter, 'X');
  EXPECT_FALSE(chains[0].secondaries[1].publishedCodingDelay);
  EXPECT_EQ(chains[1].gri, 8000);
  std::string letters;
  for (const ChainStation& station : chains[1].secondaries) letters += station.letter;
  EXPECT_EQ(letters, "WXYZ");
  // 53 07 50.6 N, 34 54 44.8 E in hundredths of an arc-second.
  EXPECT_EQ(chains[1].master.wgs84.latitudeHundredths, 53 * 360000 + 7 * 6000 + 5060);
  // North and east are positive. Whole hundredths compare exactly: 12240000 + 324000 + 4480 =
  // 12568480.
  EXPECT_EQ(chains[1].master.wgs84.longitudeHundredths, 34 * 360000 + 54 * 6000 + 4480);
}

TEST(CompleteChains, LeavesOutWhatIsNotCompleteAndRefusesTwoChainsOfOneGri) {
  // The master has no delay in either column and is still complete. A secondary needs one of the
  // two: W has a coding delay, X an emission delay.
  const std::string master = "1000,A,M,m,master,10,0,0.5,N,20,0,0.5,W,,,,s\n";
  const std::string w = "1000,A,W,w,secondary,11,0,0.5,S,21,0,0.5,E,,11000,,s\n";
  const std::string x = "1000,A,X,x,secondary,12,0,0.5,N,22,0,0.5,W,,,26000.5,s\n";
  // Y has a delay but gives its seconds without a decimal, and that alone keeps it out. Z has the
  // decimals but no delay.
  const std::string yWholeSeconds = "1000,A,Y,y,secondary,13,0,1,N,23,0,1,W,,33000,,s\n";
  const std::string zNoDelay = "1000,A,Z,z,secondary,14,0,0.5,N,24,0,0.5,W,,,,s\n";
  const std::string h = kHeader;

  // The rows are shuffled, with X ahead of its master, since the choice may not depend on the
  // table's order.
  const std::vector<Chain> chains =
      SelectCompleteChains(Table(h + x + master + yWholeSeconds + w + zNoDelay));
  ASSERT_EQ(chains.size(), 1u);
  ASSERT_EQ(chains[0].secondaries.size(), 2u);
  EXPECT_EQ(chains[0].secondaries[0].letter, 'W');  // letter order, whatever the table's
  // The parts are added before the sign goes on: 11 degrees 0.5 seconds south is -(3960000 + 50) =
  // -3960050.
  EXPECT_EQ(chains[0].secondaries[0].wgs84.latitudeHundredths, -(11 * 360000 + 50));
  EXPECT_EQ(chains[0].secondaries[1].letter, 'X');
  EXPECT_EQ(chains[0].secondaries[1].wgs84.longitudeHundredths, -(22 * 360000 + 50));

  EXPECT_TRUE(SelectCompleteChains(Table(h + master + w)).empty());  // one secondary
  EXPECT_TRUE(SelectCompleteChains(Table(h + w + x)).empty());       // no master
  // The same GRI in a second chain name: both complete, only one can be shipped.
  std::string other = master + w + x;
  // The new name is as long as the old, so positions in the text hold, and the search goes on from
  // the replaced part, which no longer matches.
  for (std::size_t at = other.find(",A,"); at != std::string::npos; at = other.find(",A,", at)) {
    other.replace(at, 3, ",B,");
  }
  // A transmitter record carries the GRI and the letter but no chain name, so two chains of one
  // GRI could not be told apart in the file.
  EXPECT_THROW(SelectCompleteChains(Table(h + master + w + x + other)), std::runtime_error);
}

TEST(TransmitterFileText, NadTakesNoChainSinceThereIsNoConversionToIt) {
  const std::vector<Chain> chains = SelectCompleteChains(ShippedTable());
  // An empty list gives empty text without an exception; it is a chain to convert that is refused.
  EXPECT_EQ(BuildTransmitterFile({}, kDatums[1]).text, "");
  EXPECT_THROW(BuildTransmitterFile(chains, kDatums[1]), std::runtime_error);
}

// PROJ 9.1.1, `cs2cs -f "%.10f" EPSG:4326 EPSG:4322` (latitude, longitude, height 0): the
// shipped stations, then points in the other hemispheres, at the origin and near the pole.
struct ProjCase {
  double latitude84;
  double longitude84;
  double latitude72;
  double longitude72;
};
// Longitude falls by 0.0001538889 degrees, 0.554 arc-seconds, in every row. The latitude shift
// changes with latitude, from 0.0000406966 degrees at the equator to 0.0000003831 at 89.5, so the
// rows are spread widely in latitude.
constexpr ProjCase kProjCases[] = {
    {53.130722222222, 34.912444444444, 53.1306962250, 34.9122905556},
    {61.759000000000, 33.694555555556, 61.7589793858, 33.6944016667},
    {53.132000000000, 25.396111111111, 53.1319740035, 25.3959572222},
    {44.888938888889, 33.873275000000, 44.8889083908, 33.8731211111},
    {53.288222222222, 48.114833333333, 53.2881963175, 48.1146794444},
    {51.078558333333, 142.701375000000, 51.0785311524, 142.7012211111},
    {53.130072222222, 157.696972222222, 53.1300462246, 157.6968183333},
    {44.532844444444, 131.641277777778, 44.5328137677, 131.6411238889},
    {-33.9, 18.4, -33.9000319967, 18.3998461111},
    {64.1, -21.9, 64.0999809473, -21.9001538889},
    {0.0, 0.0, -0.0000406966, -0.0001538889},
    {-45.0, -170.0, -45.0000268229, -170.0001538889},
    {89.5, 100.0, 89.4999996169, 99.9998461111},
};

TEST(Wgs72Transformation, AgreesWithProjToTheMillimetre) {
  constexpr double kMillimetre = 0.001;  // measured: within 0.01 mm of the printed values
  // One unit in the tenth printed decimal is about 0.011 mm at this scale, well under the limit.
  constexpr double kMetresPerDegree = 111700.0;  // at most, along a meridian
  for (const ProjCase& c : kProjCases) {
    SCOPED_TRACE(std::to_string(c.latitude84) + " " + std::to_string(c.longitude84));
    const GeographicPosition wgs72 = Wgs84ToWgs72({c.latitude84, c.longitude84});
    // A degree of longitude shrinks towards the pole, to about 975 m at 89.5 degrees, so the
    // difference is scaled to distance on the ground.
    const double cosLatitude = std::cos(c.latitude72 * 3.14159265358979 / 180.0);
    EXPECT_LT(std::fabs(wgs72.latitude - c.latitude72) * kMetresPerDegree, kMillimetre);
    EXPECT_LT(std::fabs(wgs72.longitude - c.longitude72) * kMetresPerDegree * cosLatitude,
              kMillimetre);
  }
}

TEST(TransmitterRecordText, HasThe37ColumnsThatTheLookupReads) {
  // 0 05 04.99 S, 120 00 00.01 W; 5 59 59.99 N, 1 02 03.04 E.
  const ArcPosition southWest{-(5 * 6000 + 499), -(120 * 360000 + 1)};
  const ArcPosition northEast{5 * 360000 + 59 * 6000 + 5999, 1 * 360000 + 2 * 6000 + 304};
  // The columns are GRI 5 and letter 1, then degrees, minutes, seconds and hemisphere of 3, 2, 6,
  // 1 for latitude and 4, 2, 6, 1 for longitude, and delay 6: 37 before the CR LF. Minutes are
  // filled with zeros, the other numbers with blanks.
  const std::string first = FormatTransmitterRecord(7950, 'W', southWest, 11000.0);
  const std::string second = FormatTransmitterRecord(123, 'M', northEast, 0.0);
  EXPECT_EQ(first, " 7950W  005  4.99S 12000  0.01W 11000\r\n");
  EXPECT_EQ(second, "  123M  559 59.99N   102  3.04E     0\r\n");
  // Refused are a delay of six digits, one that is not whole, and a GRI of five digits.
  EXPECT_THROW(FormatTransmitterRecord(7950, 'X', southWest, 100000.0), std::runtime_error);
  EXPECT_THROW(FormatTransmitterRecord(7950, 'X', southWest, 30003.5), std::runtime_error);
  EXPECT_THROW(FormatTransmitterRecord(10000, 'X', southWest, 0.0), std::runtime_error);

  TransmitterRecord read[2];
  testing::InProcessRun run = testing::RunInProcess(
      [&] {
        OpenUnit(kTransmitterUnit, "FWGS84.");
        for (TransmitterRecord& record : read) {
          // A failed ASSERT leaves the lambda, not the test, so the checks after the run are still
          // made.
          ASSERT_EQ(ReadTransmitterRecord(record), IoOutcome::Done);
        }
      },
      "", testing::FakeFileSystem({{"FWGS84.", first + second}}));
  EXPECT_FALSE(run.ended);
  EXPECT_EQ(read[0].gri, 7950);
  EXPECT_EQ(read[0].stationLetter, 'W');
  // Zero degrees compare equal to 0.0 whatever their sign; the direction is held by the hemisphere
  // letter.
  EXPECT_EQ(read[0].position.latitudeDegrees, 0.0);
  EXPECT_EQ(read[0].position.latitudeMinutes, 5.0);
  EXPECT_EQ(read[0].position.latitudeSeconds, 4.99);
  EXPECT_EQ(read[0].position.latitudeHemisphere, 'S');
  EXPECT_EQ(read[0].position.longitudeDegrees, 120.0);
  EXPECT_EQ(read[0].position.longitudeSeconds, 0.01);
  EXPECT_EQ(read[0].position.longitudeHemisphere, 'W');
  EXPECT_EQ(read[0].codingDelay, 11000.0);
  // The second record shows that one read takes one record and leaves the next in place. Its 59
  // minutes 59.99 seconds are the largest values those columns take.
  EXPECT_EQ(read[1].gri, 123);
  EXPECT_EQ(read[1].position.latitudeMinutes, 59.0);
  EXPECT_EQ(read[1].position.latitudeSeconds, 59.99);
  EXPECT_EQ(read[1].position.longitudeDegrees, 1.0);
  EXPECT_EQ(read[1].position.longitudeMinutes, 2.0);
  EXPECT_EQ(read[1].position.longitudeSeconds, 3.04);
  EXPECT_EQ(read[1].position.longitudeHemisphere, 'E');
}

}  // namespace
}  // namespace dialgp::tools
