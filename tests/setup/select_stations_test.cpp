// The datum step, the system question and manual station entry: in-process transcripts of
// the dialogue and the StationSetup and Ellipsoid fields they leave.
#include "setup/select_stations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chain/ellipsoid.h"
#include "chain/prepare_chain.h"
#include "chain/station_setup.h"
#include "tests/setup/setup_screens.h"
#include "tests/support/fake_platform.h"

namespace dialgp::testing {
namespace {

// Each test scripts one conversation with a Dialogue, which gathers the typed lines and the screen
// they should produce, then passes those lines to SelectStations through RunInProcess with an
// in-memory set of datum files. The captured output is compared with the script, and the
// StationSetup and Ellipsoid that the call filled are inspected. Runs that return normally must
// match the screen byte for byte, while runs that end inside the call are matched up to their
// closing report. The script has to be built in the order the questions appear, because input and
// screen grow together.
constexpr TypedStation kBlankStation = {"", "", "", "", "", "", "", "", ""};

// The three files are empty because these tests never search them; they only have to exist so that
// the open in the datum step succeeds.
FakeFileSystem AllDatumFiles() {
  return FakeFileSystem({{"FWGS72.", ""}, {"FNAD.", ""}, {"FWGS84.", ""}});
}

TEST(DatumStep, OutOfRangeAnswersBringTheQuestionBackWithNothingElse) {
  // 0, 4 and 9 are out of range; a blank column 1 and an empty line read as 0; of 25 only
  // the 2 counts.
  Dialogue dialogue;
  // Each rejected answer adds one more copy of the question to the expected screen. The last
  // answer, 25, is read as 2 and is the one that lets the dialogue move on.
  for (const char* answer : {"0", "4", "9", " 1", "", "25"}) dialogue.Datum(answer);
  // Nothing is typed here, so the run ends at this read. Reaching the system question at all shows
  // that the datum was accepted.
  dialogue.SystemQuestion().EndOfInput();
  StationSetup chain;
  Ellipsoid ellipsoid;
  InProcessRun run =
      RunInProcess([&] { SelectStations(chain, ellipsoid); }, dialogue.input(), AllDatumFiles());
  EXPECT_TRUE(run.ended);
  ExpectEndsWithReport(run.output, dialogue.screen());
  // These are the axes of answer 2, so none of the rejected answers left its mark on the
  // ellipsoid.
  EXPECT_EQ(ellipsoid.semiMajorAxis(), 6378206.4);
  EXPECT_EQ(ellipsoid.semiMinorAxis(), 6356583.8);
}

struct DatumRow {
  const char* answer;
  const char* file;
  double semiMajorAxis;
  double semiMinorAxis;
};

const DatumRow kDatumRows[] = {
    {"1", "FWGS72.", 6378135.0, 6356750.52},
    {"2", "FNAD.", 6378206.4, 6356583.8},
    {"3", "FWGS84.", 6378137.0, 6356752.3142},
};

TEST(DatumStep, EachAnswerSetsItsAxesAndOpensItsOwnFile) {
  for (const DatumRow& row : kDatumRows) {
    SCOPED_TRACE(row.file);
    // Only the row's file exists: the step goes on to the system question.
    Dialogue found;
    found.Datum(row.answer).SystemQuestion().EndOfInput();
    StationSetup chain;
    Ellipsoid ellipsoid;
    InProcessRun run = RunInProcess([&] { SelectStations(chain, ellipsoid); }, found.input(),
                                    FakeFileSystem({{std::string(row.file), ""}}));
    ExpectEndsWithReport(run.output, found.screen());
    EXPECT_EQ(ellipsoid.semiMajorAxis(), row.semiMajorAxis);
    EXPECT_EQ(ellipsoid.semiMinorAxis(), row.semiMinorAxis);

    // Every file but the row's exists: the run ends at the open, before the system question,
    // even when the user means to type the stations in.
    FakeFileSystem withoutOwn;
    // Leaving out just the row's own file shows that the step opens that name and does not settle
    // for another datum's file.
    for (const DatumRow& other : kDatumRows) {
      if (std::string_view(other.file) != row.file) withoutOwn.Add(other.file, "");
    }
    Dialogue missing;
    missing.Datum(row.answer).Report(std::string("File not found error in file ") + row.file,
                                     " 1004, Status  000A");
    Ellipsoid untouched;
    // The extra "2" would choose LORAN-A at the system question. It is typed but absent from the
    // expected screen, and the count of one read below proves it was never taken.
    run = RunInProcess([&] { SelectStations(chain, untouched); }, missing.input() + "2\n",
                       withoutOwn);
    EXPECT_TRUE(run.ended);
    ExpectEndsWithReport(run.output, missing.screen());
    EXPECT_EQ(run.reads, 1);
    // The axes are still zero after the failed open, so a datum whose file is missing leaves the
    // ellipsoid as it was.
    EXPECT_EQ(untouched.semiMajorAxis(), 0.0);
  }
}

// A chain as an earlier LORAN-C station setup leaves it.
StationSetup AfterLoranCSetup() {
  StationSetup chain;
  chain.pairSystem = {1, 1};
  chain.gri = 7777;
  chain.secondaryLetter = {'W', 'X'};
  chain.codingDelay = {1.0, 2.0};
  // Every slot of both pairs gets 9.0, a value none of the typed positions produce, so a slot that
  // manual entry forgets to overwrite or clear shows up in the checks.
  for (auto* field : {&chain.stationDegrees, &chain.stationMinutes, &chain.stationSeconds}) {
    for (auto& pair : *field) pair.fill(9.0);
  }
  return chain;
}

TEST(ManualEntry, StationNBecomesTheOnlyStationOfPairN) {
  // Station 1: 30 S with seconds typed without a point (50 is 0.50), 0 E with a typed point
  // (50. is fifty). Station 2: lower-case s and e leave it north and west.
  const TypedStation station1 = {"30", "15", "50", "S", "0", "45", "50.", "E", "11000"};
  // Seconds without a point take their last two digits as decimals, so 1234 is 12.34, while 7.5
  // keeps its typed point. The empty longitude minutes read as zero.
  const TypedStation station2 = {"12", "5", "1234", "s", "120", "", "7.5", "e", "26000"};
  Dialogue dialogue;
  dialogue.Datum("3").System("2").Station(1, station1).Station(2, station2);
  StationSetup chain = AfterLoranCSetup();
  Ellipsoid ellipsoid;
  InProcessRun run =
      RunInProcess([&] { SelectStations(chain, ellipsoid); }, dialogue.input(), AllDatumFiles());
  // A run that ended early would leave the earlier setup's values in place, so the field checks
  // stop here and show the screen instead.
  ASSERT_FALSE(run.ended) << run.output;
  EXPECT_EQ(run.output, dialogue.bytes());

  EXPECT_EQ(chain.pairSystem, (std::array<std::int32_t, 2>{2, 2}));
  // South is carried by the sign of the degrees alone; the minutes and seconds stay positive.
  EXPECT_EQ(chain.stationDegrees[0][kMasterLatitudeSlot], -30.0);
  EXPECT_EQ(chain.stationMinutes[0][kMasterLatitudeSlot], 15.0);
  EXPECT_EQ(chain.stationSeconds[0][kMasterLatitudeSlot], 0.5);
  // This comparison also holds for negative zero, so it cannot tell east from west; the sign bit
  // check after it does.
  EXPECT_EQ(chain.stationDegrees[0][kMasterLongitudeSlot], 0.0);
  EXPECT_TRUE(std::signbit(chain.stationDegrees[0][kMasterLongitudeSlot]));  // still east
  EXPECT_EQ(chain.stationMinutes[0][kMasterLongitudeSlot], 45.0);
  EXPECT_EQ(chain.stationSeconds[0][kMasterLongitudeSlot], 50.0);
  EXPECT_EQ(chain.stationDegrees[1][kMasterLatitudeSlot], 12.0);
  EXPECT_EQ(chain.stationMinutes[1][kMasterLatitudeSlot], 5.0);
  EXPECT_EQ(chain.stationSeconds[1][kMasterLatitudeSlot], 12.34);
  EXPECT_EQ(chain.stationDegrees[1][kMasterLongitudeSlot], 120.0);
  EXPECT_EQ(chain.stationMinutes[1][kMasterLongitudeSlot], 0.0);
  EXPECT_EQ(chain.stationSeconds[1][kMasterLongitudeSlot], 7.5);
  EXPECT_EQ(chain.codingDelay, (std::array<double, 2>{11000.0, 26000.0}));

  // The earlier setup's secondaries are gone: both pairs are single-station pairs.
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    // Secondary degrees must be positive zero. Comparing with 0.0 would let negative zero through,
    // which stands for a south or east hemisphere, hence the separate sign bit check.
    for (StationSlot slot : {kSecondaryLatitudeSlot, kSecondaryLongitudeSlot}) {
      EXPECT_EQ(chain.stationDegrees[pair][slot], 0.0);
      EXPECT_FALSE(std::signbit(chain.stationDegrees[pair][slot]));
      EXPECT_EQ(chain.stationMinutes[pair][slot], 0.0);
      EXPECT_EQ(chain.stationSeconds[pair][slot], 0.0);
    }
  }
  // The cleared secondaries matter because of what follows them: the prepared chain has to
  // recognise both pairs as single-station pairs, with no emission delay, although coding delays
  // of 11000 and 26000 were typed.
  const ChainModel model = PrepareChain(chain, ellipsoid);
  EXPECT_TRUE(IsSingleStationPair(model, 0));
  EXPECT_TRUE(IsSingleStationPair(model, 1));
  EXPECT_EQ(model.pairs().emissionDelay, (std::array<double, 2>{0.0, 0.0}));

  // Manual entry keeps what only the lookup sets.
  EXPECT_EQ(chain.gri, 7777);
  EXPECT_EQ(chain.secondaryLetter, (std::array<char, 2>{'W', 'X'}));
}

TEST(ManualEntry, EveryAnswerButOneIsStoredAsTypedForBothPairs) {
  struct Row {
    const char* answer;
    std::int32_t pairSystem;
  };
  // Only column 1 counts: "31" gives 3, while " 1" has a blank there and gives 0. The answer left
  // out is 1, which leads to the lookup instead. Values outside the menu, such as 7, are stored
  // without a question being repeated.
  for (const Row& row : {Row{"2", 2}, Row{"3", 3}, Row{"7", 7}, Row{"0", 0}, Row{"", 0},
                         Row{" 1", 0}, Row{"31", 3}}) {
    SCOPED_TRACE(std::string("answer '") + row.answer + "'");
    Dialogue dialogue;
    // Blank answers are accepted for all nine questions of a station, so the dialogue runs to its
    // end whatever the system.
    dialogue.Datum("1").System(row.answer).Station(1, kBlankStation).Station(2, kBlankStation);
    StationSetup chain;
    Ellipsoid ellipsoid;
    InProcessRun run = RunInProcess([&] { SelectStations(chain, ellipsoid); }, dialogue.input(),
                                    AllDatumFiles());
    EXPECT_FALSE(run.ended);
    EXPECT_EQ(run.output, dialogue.bytes());
    EXPECT_EQ(chain.pairSystem, (std::array<std::int32_t, 2>{row.pairSystem, row.pairSystem}));
  }
}

TEST(ManualEntry, ABadCharacterInANumericAnswerEndsTheRunWithTheReport) {
  const std::string dataFormat = "Data format error in file USER";
  {
    SCOPED_TRACE("system answer");
    Dialogue dialogue;
    // A letter in the numeric system answer ends the run at once; unlike an out-of-range datum, it
    // does not bring the question back.
    dialogue.Datum("1").System("L").Report(dataFormat, " 1274, Status  000E");
    InProcessRun run = RunInProcess(
        [&] {
          StationSetup chain;
          Ellipsoid ellipsoid;
          SelectStations(chain, ellipsoid);
        },
        dialogue.input(), AllDatumFiles());
    ExpectEndsWithReport(run.output, dialogue.screen());
  }
  {
    SCOPED_TRACE("latitude seconds");
    Dialogue dialogue;
    dialogue.Datum("1").System("3");
    // The questions are written out one by one because Station would add all nine, and the run
    // must stop at the third. The degrees and minutes are valid, so only the "1x" can cause the
    // report.
    dialogue.Message("ENTER STATION POSITION  1")
        .Ask(" LATITUDE DEGREES ", "10")
        .Ask("          MINUTES ", "5")
        .Ask("          SECONDS ", "1x")
        .Report(dataFormat, " 1236, Status  000E");
    // The twenty spare empty lines keep the input from running out, so the report has to come from
    // the bad character and not from the end of the input.
    InProcessRun run = RunInProcess(
        [&] {
          StationSetup chain;
          Ellipsoid ellipsoid;
          SelectStations(chain, ellipsoid);
        },
        dialogue.input() + std::string(20, '\n'), AllDatumFiles());
    ExpectEndsWithReport(run.output, dialogue.screen());
  }
}

}  // namespace
}  // namespace dialgp::testing
