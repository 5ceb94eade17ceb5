// The emission delay that the chain precomputation derives for each secondary of the shipped
// transmitter files (coding delay plus the corrected baseline time), against the emission
// delay published for that station.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "chain/prepare_chain.h"
#include "tests/fix/shipped_chains.h"

namespace dialgp::testing {
namespace {

// The handbook's figures (every chain but the two CHAYKA ones) agree with the coding delay
// plus the computed baseline delay to 0.005 us for most secondaries and 0.11 us at worst (9970
// Y, a baseline of 6685 us): the model and an outside source hold each other up.
constexpr double kHandbookMicroseconds = 0.12;
// The CHAYKA chains' figures come from other sources, and 7950 X's coding delay is worked back
// from its emission delay to the whole microsecond: 0.47 us at worst.
constexpr double kChaykaMicroseconds = 0.5;
constexpr std::int32_t kChaykaChains[] = {7950, 8000};

double ToleranceFor(std::int32_t gri) {
  for (std::int32_t chayka : kChaykaChains) {
    if (gri == chayka) return kChaykaMicroseconds;
  }
  return kHandbookMicroseconds;
}

const PublishedEmissionDelay* FindPublished(const std::vector<PublishedEmissionDelay>& published,
                                            std::int32_t gri, char letter) {
  for (const PublishedEmissionDelay& delay : published) {
    if (delay.gri == gri && delay.letter == letter) return &delay;
  }
  return nullptr;
}

TEST(ShippedEmissionDelay, AgreesWithThePublishedFigures) {
  const std::vector<PublishedEmissionDelay> published =
      ReadPublishedEmissionDelays(ShippedDataDirectory() / "loran_c_stations.csv");
  ASSERT_FALSE(published.empty());
  int compared = 0;
  std::printf("%-8s %5s %6s %10s %12s %12s %9s\n", "file", "GRI", "letter", "CD (us)",
              "ED computed", "ED published", "diff");
  for (const char* fileName : {"FWGS72.", "FNAD.", "FWGS84."}) {
    const std::optional<Datum> datum = DatumOfFile(fileName);
    ASSERT_TRUE(datum.has_value());
    const ShippedFile file = ReadShippedChains(ShippedDataDirectory() / fileName);
    EXPECT_TRUE(file.readToEnd) << fileName << " has a record that cannot be read";
    for (const ShippedChain& shipped : file.chains) {
      for (std::size_t i = 0; i < shipped.secondaries.size(); ++i) {
        const TransmitterRecord& secondary = shipped.secondaries[i];
        SCOPED_TRACE(std::string(fileName) + " " + std::to_string(shipped.gri) +
                     secondary.stationLetter);
        const Ellipsoid ellipsoid = EllipsoidOf(*datum);
        const ChainModel chain = PrepareChain(ChainOf(shipped, i, i), ellipsoid);
        const PublishedEmissionDelay* reference =
            FindPublished(published, shipped.gri, secondary.stationLetter);
        if (reference == nullptr) {
          std::printf("%-8s %5d %6c %10.0f %12.3f %12s\n", fileName, shipped.gri,
                      secondary.stationLetter, secondary.codingDelay, chain.emissionDelay(0),
                      "none");
          continue;
        }
        ++compared;
        const double difference = chain.emissionDelay(0) - reference->microseconds;
        const double tolerance = ToleranceFor(shipped.gri);
        std::printf("%-8s %5d %6c %10.0f %12.3f %12.2f %+9.3f%s\n", fileName, shipped.gri,
                    secondary.stationLetter, secondary.codingDelay, chain.emissionDelay(0),
                    reference->microseconds, difference,
                    std::fabs(difference) > tolerance ? "  beyond the tolerance" : "");
        EXPECT_LE(std::fabs(difference), tolerance);
      }
    }
  }
  EXPECT_GT(compared, 0) << "no shipped secondary has a published emission delay";
}

}  // namespace
}  // namespace dialgp::testing
