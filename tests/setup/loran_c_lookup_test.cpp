// The LORAN-C lookup: the identifier dialogue, the forward-only searches of the transmitter
// file, the retry questions, the read error and the stop, as in-process transcripts over a
// small transmitter file of two chains.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "chain/ellipsoid.h"
#include "chain/station_setup.h"
#include "setup/select_stations.h"
#include "tests/setup/setup_screens.h"
#include "tests/support/fake_platform.h"

namespace dialgp::testing {
namespace {

constexpr std::string_view kGriMismatch = " GRI DOES NOT MATCH ";
constexpr std::string_view kGriNotFound = " GRI NOT FOUND -ENTER 1 TO TRY AGAIN :";
constexpr std::string_view kSlaveNotFound = " SLAVE NOT FOUND -ENTER 1 TO TRY AGAIN :";
constexpr std::string_view kReadError = " XMITR FILE READ ERROR ";

// WGS-84 and LORAN-C: the questions before the identifiers.
Dialogue LoranCOnWgs84() {
  Dialogue dialogue;
  dialogue.Datum("3").System("1");
  return dialogue;
}

TEST(LoranCLookup, FillsPairOneWithMasterAndFirstSecondaryAndPairTwoWithMasterAndSecond) {
  Dialogue dialogue = LoranCOnWgs84();
  dialogue.Identifier(1, "1111W").Identifier(2, "1111X");
  StationSetup chain;
  Ellipsoid ellipsoid;
  InProcessRun run = RunInProcess([&] { SelectStations(chain, ellipsoid); }, dialogue.input(),
                                  FakeFileSystem({{"FWGS84.", TwoChainFile()}}));
  ASSERT_FALSE(run.ended) << run.output;
  EXPECT_EQ(run.output, dialogue.bytes());

  EXPECT_EQ(chain.pairSystem, (std::array<std::int32_t, 2>{1, 1}));
  EXPECT_EQ(chain.gri, 1111);
  EXPECT_EQ(chain.secondaryLetter, (std::array<char, 2>{'W', 'X'}));
  EXPECT_EQ(chain.codingDelay, (std::array<double, 2>{11000.0, 26000.0}));
  // Slots: master latitude, master longitude, secondary latitude, secondary longitude. The
  // master (10 30 15 N, 20 45 30 W) stands in both pairs.
  using Slots = std::array<double, 4>;
  EXPECT_EQ(chain.stationDegrees[0], (Slots{10.0, 20.0, -0.0, -0.0}));
  EXPECT_EQ(chain.stationMinutes[0], (Slots{30.0, 45.0, 15.0, 5.0}));
  EXPECT_EQ(chain.stationSeconds[0], (Slots{15.0, 30.0, 15.25, 7.5}));
  // 1111W is at 0 degrees south and east: negative zeros.
  EXPECT_TRUE(std::signbit(chain.stationDegrees[0][kSecondaryLatitudeSlot]));
  EXPECT_TRUE(std::signbit(chain.stationDegrees[0][kSecondaryLongitudeSlot]));
  // 1111X has lower-case s and e: north and west.
  EXPECT_EQ(chain.stationDegrees[1], (Slots{10.0, 20.0, 12.0, 21.0}));
  EXPECT_EQ(chain.stationMinutes[1], (Slots{30.0, 45.0, 0.0, 0.0}));
  EXPECT_EQ(chain.stationSeconds[1], (Slots{15.0, 30.0, 0.0, 0.0}));
}

// How a scripted lookup ends.
enum class End { Returned, Stopped, Reported };

struct LookupScenario {
  const char* name;
  std::string file;                        // FWGS84.
  std::function<void(Dialogue&)> script;   // after the datum and system answers
  End end;
  std::array<double, 2> codingDelay{};     // names the two secondary records found
};

void PrintTo(const LookupScenario& scenario, std::ostream* out) { *out << scenario.name; }

const std::string kChain1111 = TransmitterFile({kMaster1111, kWhiskey1111, kXray1111});

const LookupScenario kScenarios[] = {
    {"GriMismatchWritesTheMessageAndAnEmptyLineThenAsksBothAgain", TwoChainFile(),
     [](Dialogue& d) {
       d.Identifier(1, "1111W").Identifier(2, "2222X").Message(kGriMismatch).Message(" ");
       d.Identifier(1, "2222W").Identifier(2, "2222X");
     },
     End::Returned, {12000.0, 27000.0}},
    {"BadGriFieldRestartsAtStationOneSilently", TwoChainFile(),
     [](Dialogue& d) {
       d.Identifier(1, "11a1W");
       d.Identifier(1, "1111W").Identifier(2, "x111X");
       // Three GRI digits put the letter into the fourth GRI column.
       d.Identifier(1, "111W");
       d.Identifier(1, "1111W").Identifier(2, "1111X");
     },
     End::Returned, {11000.0, 26000.0}},
    {"LeadingBlankShiftsTheFieldsSoTheGriLosesItsLastDigit", TwoChainFile(),
     [](Dialogue& d) {
       d.Identifier(1, " 1111W").Identifier(2, " 1111X");  // GRI 111, letter 1, twice
       d.Ask(kGriNotFound, "0").Stop();
     },
     End::Stopped},
    {"GriNotFoundReadsTheWholeFileThenARetrySucceeds", TwoChainFile(),
     [](Dialogue& d) {
       d.Identifier(1, "3333W").Identifier(2, "3333X").Ask(kGriNotFound, "1");
       d.Identifier(1, "2222W").Identifier(2, "2222X");
     },
     End::Returned, {12000.0, 27000.0}},
    {"GriNotFoundAnyOtherAnswerStops", TwoChainFile(),
     [](Dialogue& d) { d.Identifier(1, "3333W").Identifier(2, "3333X").Ask(kGriNotFound, "").Stop(); },
     End::Stopped},
    {"GriNotFoundLetterAnswerEndsWithTheReport", TwoChainFile(),
     [](Dialogue& d) {
       d.Identifier(1, "3333W").Identifier(2, "3333X").Ask(kGriNotFound, "Y");
       d.Report("Data format error in file USER", " 1274, Status  000E");
     },
     End::Reported},
    {"SecondaryNotFoundThenAnyAnswerButOneStops", TwoChainFile(),
     [](Dialogue& d) { d.Identifier(1, "1111W").Identifier(2, "1111Z").Ask(kSlaveNotFound, "2").Stop(); },
     End::Stopped},
    {"SecondaryNotFoundRetrySearchesFromTheFirstRecord", TwoChainFile(),
     [](Dialogue& d) {
       d.Identifier(1, "2222W").Identifier(2, "2222Z").Ask(kSlaveNotFound, "1");
       d.Identifier(1, "1111W").Identifier(2, "1111X");
     },
     End::Returned, {11000.0, 26000.0}},
    {"LowerCaseLetterDoesNotMatchTheFilesCapital", TwoChainFile(),
     [](Dialogue& d) { d.Identifier(1, "1111w").Identifier(2, "1111X").Ask(kSlaveNotFound, "0").Stop(); },
     End::Stopped},
    {"SecondariesAskedOutOfFileOrderAreNotFound", kChain1111,
     [](Dialogue& d) { d.Identifier(1, "1111X").Identifier(2, "1111W").Ask(kSlaveNotFound, "0").Stop(); },
     End::Stopped},
    // Guards the chain's bound: the search used to go on into 2222 and pair 1111's master
    // with 2222's W.
    {"OutOfOrderSecondaryIsNotTakenFromALaterChain", TwoChainFile(),
     [](Dialogue& d) { d.Identifier(1, "1111X").Identifier(2, "1111W").Ask(kSlaveNotFound, "0").Stop(); },
     End::Stopped},
    {"SameLetterTwiceIsNotTakenFromALaterChain", TwoChainFile(),
     [](Dialogue& d) { d.Identifier(1, "1111W").Identifier(2, "1111W").Ask(kSlaveNotFound, "0").Stop(); },
     End::Stopped},
    // A letter only a later chain has: the search ends at that chain's master, and the retry
    // finds the later chain's own pair.
    {"LetterOfAnotherChainOnlyIsNotFoundThenARetrySucceeds",
     TransmitterFile({kMaster1111, kWhiskey1111, kXray1111, kMaster2222, kWhiskey2222, kYankee2222}),
     [](Dialogue& d) {
       d.Identifier(1, "1111W").Identifier(2, "1111Y").Ask(kSlaveNotFound, "1");
       d.Identifier(1, "2222W").Identifier(2, "2222Y");
     },
     End::Returned, {12000.0, 31000.0}},
    {"ReadErrorInARecordTheSecondarySearchReachesStops",
     TransmitterFile({kMaster1111, kUnreadable, kWhiskey1111, kXray1111}),
     [](Dialogue& d) { d.Identifier(1, "1111W").Identifier(2, "1111X").Message(kReadError).Stop(); },
     End::Stopped},
    {"ReadErrorInARecordTheMasterSearchReachesStops",
     TransmitterFile({kMaster1111, kWhiskey1111, kXray1111, kUnreadable, kMaster2222,
                      kWhiskey2222, kXray2222}),
     [](Dialogue& d) { d.Identifier(1, "2222W").Identifier(2, "2222X").Message(kReadError).Stop(); },
     End::Stopped},
    {"UnreadableRecordPastTheLastOneNeededIsNeverSeen",
     TransmitterFile({kMaster1111, kWhiskey1111, kXray1111, kUnreadable}),
     [](Dialogue& d) { d.Identifier(1, "1111W").Identifier(2, "1111X"); },
     End::Returned, {11000.0, 26000.0}},
    {"EndOfConsoleInputAtAnIdentifierEndsWithTheReport", TwoChainFile(),
     [](Dialogue& d) { d.Identifier(1, "1111W").Message(" ENTER STATION " + std::string(12, ' ') + "2 XXXXA ").EndOfInput(); },
     End::Reported},
};

class LoranCLookupScenario : public ::testing::TestWithParam<LookupScenario> {};

TEST_P(LoranCLookupScenario, Transcript) {
  const LookupScenario& scenario = GetParam();
  Dialogue dialogue = LoranCOnWgs84();
  scenario.script(dialogue);
  StationSetup chain;
  Ellipsoid ellipsoid;
  InProcessRun run = RunInProcess([&] { SelectStations(chain, ellipsoid); }, dialogue.input(),
                                  FakeFileSystem({{"FWGS84.", scenario.file}}));
  switch (scenario.end) {
    case End::Returned:
      EXPECT_FALSE(run.ended);
      EXPECT_EQ(run.output, dialogue.bytes());
      EXPECT_EQ(chain.codingDelay, scenario.codingDelay);
      break;
    case End::Stopped:
      EXPECT_TRUE(run.ended);
      EXPECT_EQ(run.output, dialogue.bytes());
      break;
    case End::Reported:
      EXPECT_TRUE(run.ended);
      ExpectEndsWithReport(run.output, dialogue.screen());
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, LoranCLookupScenario, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<LookupScenario>& scenario) {
                           return std::string(scenario.param.name);
                         });

TEST(LoranCLookup, ASecondStationSetupStartsAgainAtTheFirstRecord) {
  // The first lookup leaves FWGS84. positioned after 2222X. The second one finds the chain it
  // asks for only if the datum's file is opened again at its first record; FWGS72. holds the
  // same chain with other coding delays.
  struct Row {
    const char* name;
    const char* secondDatum;
    std::array<double, 2> codingDelay;
  };
  const FakeFileSystem files(
      {{"FWGS84.", TwoChainFile()},
       {"FWGS72.", TransmitterFile({kMaster2222, " 2222W 4100  0.00N  1100  0.00E 12001",
                                    " 2222X 4200  0.00N  1200  0.00E 27001"})}});
  for (const Row& row : {Row{"same datum", "3", {12000.0, 27000.0}},
                         Row{"other datum", "1", {12001.0, 27001.0}}}) {
    SCOPED_TRACE(row.name);
    Dialogue dialogue = LoranCOnWgs84();
    dialogue.Identifier(1, "2222W").Identifier(2, "2222X");
    dialogue.Datum(row.secondDatum).System("1").Identifier(1, "2222W").Identifier(2, "2222X");
    StationSetup chain;
    Ellipsoid ellipsoid;
    InProcessRun run = RunInProcess(
        [&] {
          SelectStations(chain, ellipsoid);
          SelectStations(chain, ellipsoid);
        },
        dialogue.input(), files);
    EXPECT_FALSE(run.ended);
    EXPECT_EQ(run.output, dialogue.bytes());
    EXPECT_EQ(chain.codingDelay, row.codingDelay);
  }
}

}  // namespace
}  // namespace dialgp::testing
