// The records of imported chains: the record text with its published emission delay, read
// back as the lookup reads it; the coding delays worked back from emission delays and the
// faults of disagreeing delays; a file's chains replaced in place; the WGS 84 to WGS 72 shift
// against PROJ.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "chain/ellipsoid.h"
#include "setup/select_stations.h"
#include "setup/transmitter_record.h"
#include "stations/chain_records.h"
#include "stations/transmitter_file_text.h"
#include "stations/transmitter_record_text.h"
#include "stations/wgs72_transformation.h"
#include "tests/support/fake_platform.h"

namespace dialgp {
namespace {

constexpr const Datum& kWgs72 = kDatums[0];
constexpr const Datum& kNad = kDatums[1];
constexpr const Datum& kWgs84 = kDatums[2];

ArcPosition Dms(int latD, int latM, double latS, int lonD, int lonM, double lonS) {
  const auto hundredths = [](int d, int m, double s) {
    const std::int64_t magnitude = std::llabs(d) * kHundredthsPerDegree + m * kHundredthsPerMinute +
                                   std::llround(s * 100.0);
    return d < 0 ? -magnitude : magnitude;
  };
  return {hundredths(latD, latM, latS), hundredths(lonD, lonM, lonS)};
}

TEST(TransmitterRecordText, HasThe37ColumnsThatTheLookupReadsAndThenThePublishedDelay) {
  // 0 05 04.99 S, 120 00 00.01 W; 5 59 59.99 N, 1 02 03.04 E.
  const ArcPosition southWest{-(5 * 6000 + 499), -(120 * 360000 + 1)};
  const ArcPosition northEast{5 * 360000 + 59 * 6000 + 5999, 1 * 360000 + 2 * 6000 + 304};
  const std::string first = FormatTransmitterRecord(7950, 'W', southWest, 11000.0, 14506.5);
  const std::string second = FormatTransmitterRecord(123, 'M', northEast, 0.0);
  EXPECT_EQ(first, " 7950W  005  4.99S 12000  0.01W 11000  14506.50\r\n");
  EXPECT_EQ(second, "  123M  559 59.99N   102  3.04E     0\r\n");
  EXPECT_THROW(FormatTransmitterRecord(7950, 'X', southWest, 100000.0), std::invalid_argument);
  EXPECT_THROW(FormatTransmitterRecord(7950, 'X', southWest, 30003.5), std::invalid_argument);
  EXPECT_THROW(FormatTransmitterRecord(10000, 'X', southWest, 0.0), std::invalid_argument);
  EXPECT_THROW(FormatTransmitterRecord(7950, 'X', southWest, 0.0, 100000.0),
               std::invalid_argument);

  TransmitterRecord read[2];
  testing::InProcessRun run = testing::RunInProcess(
      [&] {
        OpenUnit(kTransmitterUnit, "FWGS84.");
        for (TransmitterRecord& record : read) {
          ASSERT_EQ(ReadTransmitterRecord(record), IoOutcome::Done);
        }
      },
      "", testing::FakeFileSystem({{"FWGS84.", first + second}}));
  EXPECT_FALSE(run.ended);
  EXPECT_EQ(read[0].gri, 7950);
  EXPECT_EQ(read[0].stationLetter, 'W');
  EXPECT_EQ(read[0].position.latitudeDegrees, 0.0);
  EXPECT_EQ(read[0].position.latitudeMinutes, 5.0);
  EXPECT_EQ(read[0].position.latitudeSeconds, 4.99);
  EXPECT_EQ(read[0].position.latitudeHemisphere, 'S');
  EXPECT_EQ(read[0].position.longitudeDegrees, 120.0);
  EXPECT_EQ(read[0].position.longitudeSeconds, 0.01);
  EXPECT_EQ(read[0].position.longitudeHemisphere, 'W');
  EXPECT_EQ(read[0].codingDelay, 11000.0);
  EXPECT_EQ(read[1].gri, 123);
  EXPECT_EQ(read[1].position.latitudeMinutes, 59.0);
  EXPECT_EQ(read[1].position.latitudeSeconds, 59.99);
  EXPECT_EQ(read[1].position.longitudeDegrees, 1.0);
  EXPECT_EQ(read[1].position.longitudeMinutes, 2.0);
  EXPECT_EQ(read[1].position.longitudeSeconds, 3.04);
  EXPECT_EQ(read[1].position.longitudeHemisphere, 'E');
}

// Chain 8000 with W as published (both delays) and X given its emission delay only.
StationChain Chain8000() {
  StationChain chain;
  chain.gri = 8000;
  chain.master = {'M', "Karachev", Dms(53, 7, 50.6, 34, 54, 44.8), {}, {}, 2};
  chain.secondaries = {
      {'W', "Petrozavodsk", Dms(61, 45, 32.4, 33, 41, 40.4), 10000.0, 13217.21, 3},
      {'X', "Slonim", Dms(53, 7, 55.2, 25, 23, 46.0), std::nullopt, 27125.0, 4},
  };
  return chain;
}

TEST(ChainRecords, CodingDelaysAreGivenOrWorkedBackFromTheEmissionDelay) {
  const StationChain chain = Chain8000();
  EXPECT_FALSE(DelayFault(chain));
  const DatumRecords wgs84 = BuildDatumRecords(chain, kWgs84);
  EXPECT_EQ(wgs84.text,
            " 8000M 5307 50.60N  3454 44.80E     0           Karachev\r\n"
            " 8000W 6145 32.40N  3341 40.40E 10000  13217.21 Petrozavodsk\r\n"
            " 8000X 5307 55.20N  2523 46.00E 25000  27125.00 Slonim\r\n");
  ASSERT_EQ(wgs84.delays.size(), 2u);
  // 27125.00 less the baseline delay of 2124.846 us is 25000.154: 25000 whole.
  EXPECT_NEAR(wgs84.delays[1].baselineDelay, 2124.846, 0.0005);
  EXPECT_EQ(wgs84.delays[1].codingDelay, 25000.0);
  EXPECT_TRUE(wgs84.notes.empty());

  // On WGS 72 the stations move by about 10 m: other seconds, the same delays.
  const DatumRecords wgs72 = BuildDatumRecords(chain, kWgs72);
  EXPECT_EQ(wgs72.Records(), 3u);
  EXPECT_NE(wgs72.text, wgs84.text);
  EXPECT_EQ(wgs72.delays[1].codingDelay, 25000.0);

  // Russia is outside NAD 27's area of use: no record goes into FNAD.
  const DatumRecords nad = BuildDatumRecords(chain, kNad);
  EXPECT_EQ(nad.text, "");
  ASSERT_EQ(nad.notes.size(), 1u);
  EXPECT_NE(nad.notes[0].find("8000 M (Karachev)"), std::string::npos) << nad.notes[0];
}

TEST(ChainRecords, DelaysThatDisagreeByMoreThanAMicrosecondAreAFault) {
  struct Case {
    std::optional<double> coding;
    std::optional<double> emission;
    bool fault;
  };
  const Case cases[] = {
      {10000.0, 13217.21, false},   // as published, 0.06 us apart
      {10000.0, 13218.10, false},   // 0.95 us apart
      {10000.0, 13218.21, true},    // 1.06 us apart
      {10000.0, 13127.21, true},    // a digit mistyped
      {std::nullopt, 3000.0, true}, // less than the baseline delay
  };
  for (const Case& c : cases) {
    StationChain chain = Chain8000();
    chain.secondaries[0].codingDelay = c.coding;
    chain.secondaries[0].emissionDelay = c.emission;
    const std::optional<StationFault> fault = DelayFault(chain);
    ASSERT_EQ(fault.has_value(), c.fault) << *c.emission;
    if (!fault) continue;
    EXPECT_EQ(fault->line, 3);
    EXPECT_EQ(fault->text.find("8000 W (Petrozavodsk): "), 0u) << fault->text;
    // The three figures: the emission delay, the coding delay (when given), the baseline delay.
    char emission[32];
    std::snprintf(emission, sizeof emission, "%.2f", *c.emission);
    EXPECT_NE(fault->text.find(emission), std::string::npos) << fault->text;
    EXPECT_NE(fault->text.find("3217.151"), std::string::npos) << fault->text;
    if (c.coding) {
      EXPECT_NE(fault->text.find("10000"), std::string::npos) << fault->text;
    }
  }
}

TEST(TransmitterFileText, ChainsAreReplacedInPlaceAndOtherLinesKept) {
  const std::string file =
      " 7950M 5104 42.81N 14242  4.95E     0\r\n"
      " 7950W 5307 48.26N 15741 49.10E 11000\r\n"
      "\r\n"
      " 8000M 5307 50.60N  3454 44.80E     0\r\n"
      " 8000W 6145 32.40N  3341 40.40E 10000\r\n"
      " 9960M a hand-written line\n"
      " x bad  line without an end";
  EXPECT_EQ(ChainsInFile(file), (std::vector<std::int32_t>{7950, 8000, 9960}));
  const std::string records = " 8000M new\r\n 8000X new\r\n";
  EXPECT_EQ(WithChain(file, 8000, records),
            " 7950M 5104 42.81N 14242  4.95E     0\r\n"
            " 7950W 5307 48.26N 15741 49.10E 11000\r\n"
            "\r\n"
            " 8000M new\r\n 8000X new\r\n"
            " 9960M a hand-written line\n"
            " x bad  line without an end\r\n");
  EXPECT_EQ(WithChain("", 1234, records), records);
  EXPECT_EQ(WithChain(file, 1234, "").size(), file.size() + 2);
}

// PROJ 9.1.1, `cs2cs -f "%.10f" EPSG:4326 EPSG:4322` (latitude, longitude, height 0): the
// shipped stations, then points in the other hemispheres, at the origin and near the pole.
struct ProjCase {
  double latitude84;
  double longitude84;
  double latitude72;
  double longitude72;
};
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
  constexpr double kMetresPerDegree = 111700.0;  // at most, along a meridian
  for (const ProjCase& c : kProjCases) {
    SCOPED_TRACE(std::to_string(c.latitude84) + " " + std::to_string(c.longitude84));
    const GeoPosition wgs72 = Wgs84ToWgs72({c.latitude84, c.longitude84});
    const double cosLatitude = std::cos(c.latitude72 * 3.14159265358979 / 180.0);
    EXPECT_LT(std::fabs(wgs72.latitude - c.latitude72) * kMetresPerDegree, kMillimetre);
    EXPECT_LT(std::fabs(wgs72.longitude - c.longitude72) * kMetresPerDegree * cosLatitude,
              kMillimetre);
  }
}

}  // namespace
}  // namespace dialgp
