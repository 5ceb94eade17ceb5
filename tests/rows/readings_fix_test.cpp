// The fix from three to five readings: round trips over the shipped chains with three or
// more secondaries, with and without a start; the covariance that a further reading shrinks
// and that two readings share with the two-reading accuracy; and which readings the
// leave-one-out test names, or cannot tell apart, when some are off.
#include "rows/readings_fix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "chain/ellipsoid.h"
#include "fix/crossing_search.h"
#include "fix/reading_agreement.h"
#include "stations/chain_catalog.h"

namespace dialgp::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kShippedData = fs::path(DIALGP_SOURCE_DIR) / "data";
constexpr double kSigma = 0.1;
// A fix from exact readings lies within this of the position they were computed at.
constexpr double kRoundTripMetres = 1.0;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

ChainCatalog& Catalog() {
  static ChainCatalog catalog(kDatums[2], kShippedData.string());
  return catalog;
}

const ReadingChain& PairsOf(std::int32_t gri, const std::string& letters) {
  std::string message;
  const ReadingChain* pairs = Catalog().FindReadingChain(gri, letters, message);
  EXPECT_NE(pairs, nullptr) << message;
  return *pairs;
}

// The crossing searches of a test, one per two-pair chain, as the batch commands keep them.
class Searches {
 public:
  PairsSearch For(const ReadingChain& pairs) {
    return [this, &pairs](std::size_t first, std::size_t second) -> const CrossingSearch* {
      std::string message;
      const PreparedChain* chain =
          Catalog().Find(pairs.gri, {pairs.letters[first], pairs.letters[second]}, message);
      if (chain == nullptr) return nullptr;
      std::unique_ptr<CrossingSearch>& search = searches_[chain];
      if (!search) {
        search = std::make_unique<CrossingSearch>(chain->chain, 2000.0e3);
      }
      return search.get();
    };
  }

 private:
  std::map<const PreparedChain*, std::unique_ptr<CrossingSearch>> searches_;
};

// An area of a chain whose stations all read well: its centre and how far from it positions
// are drawn, degrees.
struct Area {
  std::int32_t gri;
  const char* letters;
  double latitude, longitude, spread;
};
constexpr Area kAreas[] = {
    {9960, "WXY", 42.5, -70.0, 2.0},   {9960, "WXYZ", 42.0, -72.0, 2.0},
    {8970, "WXY", 43.0, -85.0, 2.0},   {7980, "WXYZ", 29.0, -86.0, 2.0},
    {9610, "VWXYZ", 32.5, -97.0, 2.0}, {8000, "WXY", 55.0, 37.0, 2.0},
    {7970, "WXYZ", 62.0, 5.0, 2.0},
};

double Metres(const ReadingChain& pairs, const GeoPosition& from, const GeoPosition& to) {
  return KilometresBetween(*pairs.first, from, to) * 1000.0;
}

TEST(ReadingsFix, RoundTripsOverChainsOfThreeToFiveReadings) {
  std::mt19937 random(20261225);
  Searches searches;
  for (const Area& area : kAreas) {
    const ReadingChain& pairs = PairsOf(area.gri, area.letters);
    SCOPED_TRACE(PairsText(pairs));
    std::uniform_real_distribution<double> offset(-area.spread, area.spread);
    const std::vector<double> none(pairs.count, 0.0);
    int fixes = 0;
    for (int i = 0; i < 30; ++i) {
      const GeoPosition truth{area.latitude + offset(random), area.longitude + offset(random)};
      const PairsReadings at = ReadingsOnPairs(pairs, truth, none, kSigma, 2000.0);
      if (!at.reception.within || at.accuracy.errorMetres > 1000.0) continue;
      SCOPED_TRACE(std::to_string(truth.latitude) + "," + std::to_string(truth.longitude));
      const GeoPosition start{truth.latitude + 0.15, truth.longitude - 0.15};
      for (const std::optional<GeoPosition>& from :
           {std::optional<GeoPosition>(start), std::optional<GeoPosition>()}) {
        const ReadingsFix fix =
            FixFromReadings(pairs, {at.readings.data(), pairs.count}, none,
                            AllReadings(pairs.count), from, kSigma, 2000.0, searches.For(pairs));
        ASSERT_EQ(fix.status, ReadingsFix::Status::Fix) << fix.message;
        EXPECT_LT(Metres(pairs, truth, fix.place), kRoundTripMetres);
        for (std::size_t k = 0; k < pairs.count; ++k) EXPECT_NEAR(fix.residuals[k], 0.0, 1e-4);
        // The accuracy is that of every reading at the position.
        EXPECT_NEAR(fix.accuracy.errorMetres, at.accuracy.errorMetres,
                    1e-3 * at.accuracy.errorMetres);
      }
      ++fixes;
    }
    EXPECT_GE(fixes, 10) << "too few positions of the area read well";
  }
}

TEST(ReadingsFix, AFurtherReadingShrinksTheErrorAndTwoReadingsShareTheTwoReadingAccuracy) {
  const ReadingChain& pairs = PairsOf(9610, "VWXYZ");
  const std::vector<double> none(pairs.count, 0.0);
  const PairsReadings at = ReadingsOnPairs(pairs, {32.5, -97.0}, none, kSigma, 2000.0);
  std::array<ReadingGradient, kMostReadings> gradients{};
  const double latitude = 32.5 * kRadiansPerDegree;
  const double longitude = 97.0 * kRadiansPerDegree;
  for (std::size_t k = 0; k < pairs.count; ++k) {
    gradients[k] =
        PairReadingAt(pairs.first->chain.ellipsoid(), pairs.pairs[k], latitude, longitude).gradient;
  }
  double previous = std::numeric_limits<double>::infinity();
  for (std::size_t count = 2; count <= 5; ++count) {
    const FixAccuracy accuracy = AccuracyOfReadings({gradients.data(), count}, kSigma);
    EXPECT_LT(accuracy.errorMetres, previous) << count << " readings";
    previous = accuracy.errorMetres;
  }
  EXPECT_DOUBLE_EQ(previous, at.accuracy.errorMetres);
  const FixAccuracy two =
      AccuracyOf(std::array<ReadingGradient, 2>{gradients[0], gradients[1]}, kSigma);
  const FixAccuracy many = AccuracyOfReadings({gradients.data(), 2}, kSigma);
  EXPECT_NEAR(many.errorMetres, two.errorMetres, 1e-9 * two.errorMetres);
  EXPECT_DOUBLE_EQ(many.crossingDegrees, two.crossingDegrees);
}

// Readings at a position with some of them moved: which the test names off, or that it
// cannot tell.
struct AgreementCase {
  const char* name;
  std::int32_t gri;
  const char* letters;
  GeoPosition position;
  std::map<std::size_t, double> moved;  // reading -> microseconds added
  std::vector<std::size_t> named;       // the readings named off
  bool undecided;
};

TEST(ReadingsFix, NamesTheReadingsThatTheOthersPutOff) {
  const GeoPosition maine{42.5, -70.2};
  const GeoPosition texas{32.5, -97.0};
  const AgreementCase cases[] = {
      {"three that agree", 9960, "WXY", maine, {}, {}, false},
      {"three within their noise", 9960, "WXY", maine, {{0, 0.05}, {2, -0.05}}, {}, false},
      // One reading more than a fix needs: any of the three may be the one that is off.
      {"three, one a digit off", 9960, "WXY", maine, {{2, 10.0}}, {}, true},
      {"three, one a tenth too far", 9960, "WXY", maine, {{1, 1.0}}, {}, true},
      {"four, the third a digit off", 9960, "WXYZ", maine, {{2, 10.0}}, {2}, false},
      // 13682.80 logged as 13688.20.
      {"four, the first's digits swapped", 9960, "WXYZ", maine, {{0, 5.4}}, {0}, false},
      // Off by less than four standard deviations of what the others allow: not told.
      {"four, one a little off", 9960, "WXYZ", maine, {{3, 0.3}}, {}, false},
      {"four, two off", 9960, "WXYZ", maine, {{0, 10.0}, {2, 10.0}}, {}, true},
      {"five that agree", 9610, "VWXYZ", texas, {}, {}, false},
      {"five, one off", 9610, "VWXYZ", texas, {{2, 5.0}}, {2}, false},
      {"five, two off", 9610, "VWXYZ", texas, {{2, 5.0}, {4, 10.0}}, {2, 4}, false},
  };
  Searches searches;
  for (const AgreementCase& row : cases) {
    SCOPED_TRACE(row.name);
    const ReadingChain& pairs = PairsOf(row.gri, row.letters);
    const std::vector<double> none(pairs.count, 0.0);
    PairsReadings at = ReadingsOnPairs(pairs, row.position, none, kSigma, 2000.0);
    for (const auto& [reading, microseconds] : row.moved) at.readings[reading] += microseconds;
    const ReadingsFix fix =
        FixFromReadings(pairs, {at.readings.data(), pairs.count}, none, AllReadings(pairs.count),
                        row.position, kSigma, 2000.0, searches.For(pairs));
    EXPECT_EQ(fix.status == ReadingsFix::Status::Ambiguous, row.undecided) << fix.message;
    EXPECT_EQ(fix.readingLeftOut, !row.named.empty()) << fix.message;
    for (std::size_t reading : row.named) {
      const std::string name =
          "reading " + std::to_string(reading + 1) + " (" + pairs.letters[reading] + ") is ";
      EXPECT_NE(fix.message.find(name), std::string::npos) << fix.message;
      // The residual of a reading left out is how far it is off.
      EXPECT_NEAR(fix.residuals[reading], row.moved.at(reading), 0.05);
    }
    if (!row.named.empty()) {
      // Left out, the others give the position back.
      EXPECT_LT(Metres(pairs, row.position, fix.place), kRoundTripMetres) << fix.message;
    }
  }
}

TEST(ReadingsFix, ThreeReadingsThatDisagreeAreAlikeToTheLeaveOneOutTest) {
  // To first order every reading of three that disagree lies the same number of standard
  // deviations from what the other two give: the test names none.
  const ReadingChain& pairs = PairsOf(9960, "WXY");
  const std::vector<double> none(pairs.count, 0.0);
  PairsReadings at = ReadingsOnPairs(pairs, {42.5, -70.2}, none, kSigma, 2000.0);
  at.readings[2] += 2.0;
  const PreparedChain& first = *pairs.first;
  const ReadingsFit fit =
      FitReadings(first.chain.ellipsoid(), {pairs.pairs.data(), 3}, {at.readings.data(), 3},
                  AllReadings(3), 42.5 * kRadiansPerDegree, 70.2 * kRadiansPerDegree);
  ASSERT_EQ(fit.outcome, FixOutcome::Converged);
  std::array<LeftOutReading, kMostReadings> left{};
  EXPECT_FALSE(ReadingsAgree(first.chain.ellipsoid(), {pairs.pairs.data(), 3},
                             {at.readings.data(), 3}, fit, kSigma, left));
  const double sigmas = std::fabs(left[0].difference) / left[0].allowed;
  EXPECT_GT(sigmas, kOutlierSigmas);
  for (std::size_t k = 1; k < 3; ++k) {
    EXPECT_NEAR(std::fabs(left[k].difference) / left[k].allowed, sigmas, 0.01 * sigmas);
  }
  // The reading moved is the one whose difference is what it was moved by.
  EXPECT_NEAR(left[2].difference, 2.0, 0.01);
}

TEST(ReadingsFix, AReadingOutsideItsPairsSpanIsLeftOutAndTwoLeftMakeTheFix) {
  const ReadingChain& pairs = PairsOf(9960, "WXY");
  const std::vector<double> none(pairs.count, 0.0);
  const GeoPosition maine{42.5, -70.2};
  PairsReadings at = ReadingsOnPairs(pairs, maine, none, kSigma, 2000.0);
  Searches searches;
  at.readings[2] += 20000.0;
  ReadingsFix fix = FixFromReadings(pairs, {at.readings.data(), 3}, none, AllReadings(3),
                                    std::nullopt, kSigma, 2000.0, searches.For(pairs));
  EXPECT_EQ(fix.status, ReadingsFix::Status::Fix);
  EXPECT_TRUE(fix.readingLeftOut);
  EXPECT_NE(fix.message.find("is outside what pair Y can read"), std::string::npos);
  EXPECT_LT(Metres(pairs, maine, fix.place), kRoundTripMetres);
  // With a second one outside, no fix is left: the row is an error naming the first.
  at.readings[0] -= 20000.0;
  fix = FixFromReadings(pairs, {at.readings.data(), 3}, none, AllReadings(3), maine, kSigma, 2000.0,
                        searches.For(pairs));
  EXPECT_EQ(fix.status, ReadingsFix::Status::Error);
  EXPECT_EQ(fix.message.rfind("td1 ", 0), 0u) << fix.message;
}

}  // namespace
}  // namespace dialgp::testing
