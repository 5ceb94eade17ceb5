// The chain catalog: catalogs of different files side by side, each reading its own; one
// destroyed leaves nothing behind, and none touches the dialogue's record facility; a pair's
// records, names and published delays found by the station search whatever the order of the
// letters asked; a record read whole.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "chain/ellipsoid.h"
#include "recordio/record_io.h"
#include "setup/select_stations.h"
#include "setup/transmitter_record.h"
#include "stations/chain_catalog.h"
#include "stations/transmitter_record_text.h"
#include "tests/support/fake_platform.h"
#include "tests/support/scratch_folder.h"

namespace dialgp {
namespace {

using testing::ScratchFolder;

constexpr const Datum& kWgs84 = kDatums[2];
const std::string kShippedData = DIALGP_SOURCE_DIR "/data";

// A chain's name that fills all 64 columns a master's record gives it.
constexpr std::string_view kLongChainName =
    "Made-up chain of the test, with a name as long as its 64 columns";
static_assert(kLongChainName.size() == kChainNameWidth);

ArcPosition Degrees(std::int64_t latitude, std::int64_t longitude) {
  return {latitude * kHundredthsPerDegree, longitude * kHundredthsPerDegree};
}

// An FWGS84. of one made-up chain 8000, whose stations, names and delays are none of the
// shipped chain 8000's.
std::string MadeUpChain8000() {
  return FormatTransmitterRecord(8000, 'M', Degrees(50, 10), 0.0, std::nullopt, "Testville",
                                 kLongChainName) +
         FormatTransmitterRecord(8000, 'W', Degrees(52, 8), 11000.0, 11802.5, "Westport") +
         FormatTransmitterRecord(8000, 'X', Degrees(49, 14), 21000.0, std::nullopt, "Xford");
}

const PreparedChain& Found(ChainCatalog& catalog, std::array<char, kPairCount> letters,
                           EmissionDelaySource source = EmissionDelaySource::Computed) {
  std::string message;
  const PreparedChain* chain = catalog.Find(8000, letters, message, source);
  if (chain == nullptr) throw std::runtime_error(catalog.path() + ": " + message);
  return *chain;
}

using Names = std::array<std::string, 1 + kPairCount>;
using Delays = std::array<double, kPairCount>;
using Latitudes = std::array<double, kPairCount>;

// The latitudes of pair 1's and pair 2's secondaries, degrees to the thousandth.
Latitudes SecondaryLatitudes(const PreparedChain& prepared) {
  constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
  Latitudes latitudes{};
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    latitudes[pair] =
        std::round(prepared.chain.secondaryLatitude(pair) * kDegreesPerRadian * 1000.0) / 1000.0;
  }
  return latitudes;
}

// Two catalogs read interleaved: each finds its own file's stations, whichever was opened last.
TEST(ChainCatalog, CatalogsOfTwoFilesSideBySideEachReadItsOwn) {
  ScratchFolder folder;
  folder.Write("FWGS84.", MadeUpChain8000());
  ChainCatalog shipped(kWgs84, kShippedData);
  ChainCatalog madeUp(kWgs84, folder.path().string());
  ASSERT_TRUE(shipped.ok()) << shipped.message();
  ASSERT_TRUE(madeUp.ok()) << madeUp.message();
  EXPECT_EQ(madeUp.ChainsText(), "8000 (W X)");
  EXPECT_NE(shipped.ChainsText(), madeUp.ChainsText());

  // The shipped catalog after the made-up one was opened, and so on in turn.
  const PreparedChain& shippedWX = Found(shipped, {'W', 'X'});
  const PreparedChain& madeUpWX = Found(madeUp, {'W', 'X'});
  const PreparedChain& shippedYZ = Found(shipped, {'Y', 'Z'});
  const PreparedChain& madeUpXW = Found(madeUp, {'X', 'W'});
  EXPECT_EQ(shippedWX.stationNames, (Names{"Karachev (near Bryansk)", "Petrozavodsk", "Slonim (Belarus)"}));
  EXPECT_EQ(SecondaryLatitudes(shippedWX), (Latitudes{61.759, 53.132}));
  EXPECT_EQ(madeUpWX.stationNames, (Names{"Testville", "Westport", "Xford"}));
  EXPECT_EQ(SecondaryLatitudes(madeUpWX), (Latitudes{52.0, 49.0}));
  EXPECT_EQ(shippedYZ.stationNames, (Names{"Karachev (near Bryansk)", "Simferopol", "Syzran"}));
  EXPECT_EQ(SecondaryLatitudes(shippedYZ), (Latitudes{44.889, 53.288}));
  EXPECT_EQ(madeUpXW.stationNames, (Names{"Testville", "Xford", "Westport"}));
  EXPECT_EQ(SecondaryLatitudes(madeUpXW), (Latitudes{49.0, 52.0}));
  EXPECT_NE(shippedWX.chain.masterLatitude(0), madeUpWX.chain.masterLatitude(0));
}

// A catalog destroyed leaves nothing behind: the one opened before it reads on, and one opened
// after it reads as well.
TEST(ChainCatalog, OneDestroyedLeavesTheOthersAsTheyWere) {
  ScratchFolder folder;
  folder.Write("FWGS84.", MadeUpChain8000());
  ChainCatalog madeUp(kWgs84, folder.path().string());
  ASSERT_TRUE(madeUp.ok()) << madeUp.message();
  {
    ChainCatalog shipped(kWgs84, kShippedData);
    ASSERT_TRUE(shipped.ok()) << shipped.message();
    EXPECT_EQ(Found(shipped, {'W', 'X'}).stationNames[1], "Petrozavodsk");
  }
  const PreparedChain& madeUpWX = Found(madeUp, {'W', 'X'});
  EXPECT_EQ(madeUpWX.stationNames, (Names{"Testville", "Westport", "Xford"}));
  EXPECT_EQ(SecondaryLatitudes(madeUpWX), (Latitudes{52.0, 49.0}));
  ChainCatalog after(kDatums[0], kShippedData);
  ASSERT_TRUE(after.ok()) << after.message();
  EXPECT_EQ(Found(after, {'W', 'X'}).stationNames[1], "Petrozavodsk");
}

// A catalog opened and destroyed while the dialogue has its transmitter file open changes
// nothing of the dialogue's: its unit reads its next record, and nothing reaches its screen.
TEST(ChainCatalog, LeavesTheDialoguesRecordFacilityAlone) {
  std::array<std::int32_t, 2> gris{};
  std::string name;
  const auto run = testing::RunInProcess(
      [&] {
        OpenUnit(kTransmitterUnit, "FWGS84.");
        TransmitterRecord record;
        ASSERT_EQ(ReadTransmitterRecord(record), IoOutcome::Done);
        gris[0] = record.gri;
        {
          ChainCatalog catalog(kWgs84, kShippedData);
          ASSERT_TRUE(catalog.ok()) << catalog.message();
          name = Found(catalog, {'W', 'X'}).stationNames[1];
        }
        ASSERT_EQ(ReadTransmitterRecord(record), IoOutcome::Done);
        gris[1] = record.gri;
      },
      "", testing::FakeFileSystem({{"FWGS84.", std::string(" 7970M\r\n 9960M\r\n")}}));
  EXPECT_FALSE(run.ended);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(gris, (std::array<std::int32_t, 2>{7970, 9960}));
  EXPECT_EQ(name, "Petrozavodsk");
}

// Letters asked against the file's order give the same records as in it, pairs exchanged:
// the names and, with published delays chosen, each secondary's own published delay.
TEST(ChainCatalog, LettersAgainstTheFileOrderGetTheSecondariesOwnRecords) {
  ChainCatalog catalog(kWgs84, kShippedData);
  ASSERT_TRUE(catalog.ok()) << catalog.message();
  const PreparedChain& inOrder = Found(catalog, {'W', 'X'}, EmissionDelaySource::Published);
  const PreparedChain& against = Found(catalog, {'X', 'W'}, EmissionDelaySource::Published);
  EXPECT_EQ(inOrder.publishedEmissionDelay,
            (std::array<std::optional<double>, kPairCount>{13217.21, 27125.0}));
  EXPECT_EQ(against.publishedEmissionDelay,
            (std::array<std::optional<double>, kPairCount>{27125.0, 13217.21}));
  EXPECT_EQ(against.emissionDelaySource,
            (std::array{EmissionDelaySource::Published, EmissionDelaySource::Published}));
  EXPECT_EQ(against.chain.pairs().emissionDelay, (Delays{27125.0, 13217.21}));
  EXPECT_EQ(against.stationNames,
            (Names{"Karachev (near Bryansk)", "Slonim (Belarus)", "Petrozavodsk"}));
}

// A record is read whole, as it was written: a chain's name in all 64 of its columns, though
// a line of a file unit keeps 132 columns.
TEST(ChainCatalog, ReadsTheWholeRecord) {
  ScratchFolder folder;
  folder.Write("FWGS84.", MadeUpChain8000());
  ChainCatalog catalog(kWgs84, folder.path().string());
  ASSERT_TRUE(catalog.ok()) << catalog.message();
  ASSERT_EQ(catalog.chains().size(), 1u);
  EXPECT_EQ(catalog.chains()[0].name, kLongChainName);
}

// A record that cannot be read refuses the file, named by its line.
TEST(ChainCatalog, ARecordThatCannotBeReadIsNamedByItsLine) {
  ScratchFolder folder;
  folder.Write("FWGS84.", MadeUpChain8000() + "\r\n 8000Y  4X 30.00N\r\n");
  ChainCatalog catalog(kWgs84, folder.path().string());
  EXPECT_FALSE(catalog.ok());
  EXPECT_EQ(catalog.message(), folder.path().string() + "/FWGS84.:5: this record cannot be read");
  EXPECT_TRUE(catalog.chains().empty());
}

}  // namespace
}  // namespace dialgp
