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

// The published figures carry land paths that the seawater correction does not model, and
// the files hold whole-microsecond coding delays.
constexpr double kPublishedMicroseconds = 1.0;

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
        Ellipsoid ellipsoid{datum->semiMajorAxis, datum->semiMinorAxis, 0.0};
        ChainSetup chain = ChainOf(shipped, i, i);
        PrepareChain(chain, ellipsoid);
        const PublishedEmissionDelay* reference =
            FindPublished(published, shipped.gri, secondary.stationLetter);
        if (reference == nullptr) {
          std::printf("%-8s %5d %6c %10.0f %12.3f %12s\n", fileName, shipped.gri,
                      secondary.stationLetter, secondary.codingDelay, chain.emissionDelay[0],
                      "none");
          continue;
        }
        ++compared;
        const double difference = chain.emissionDelay[0] - reference->microseconds;
        std::printf("%-8s %5d %6c %10.0f %12.3f %12.2f %+9.3f%s\n", fileName, shipped.gri,
                    secondary.stationLetter, secondary.codingDelay, chain.emissionDelay[0],
                    reference->microseconds, difference,
                    std::fabs(difference) > kPublishedMicroseconds ? "  above 1 us" : "");
        EXPECT_LE(std::fabs(difference), kPublishedMicroseconds);
      }
    }
  }
  EXPECT_GT(compared, 0) << "no shipped secondary has a published emission delay";
}

}  // namespace
}  // namespace dialgp::testing
