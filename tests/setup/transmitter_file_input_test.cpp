// Transmitter files that are not as the program writes them: the lookup either finds its
// stations, asks again or stops, and never crashes or reads past a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chain/ellipsoid.h"
#include "chain/station_setup.h"
#include "setup/select_stations.h"
#include "setup/transmitter_record.h"
#include "tests/setup/setup_screens.h"
#include "tests/support/fake_platform.h"

namespace dialgp::testing {
namespace {

std::string Replace(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// How the lookup of 2222W and 2222X, the last chain of the file, ends.
enum class Outcome { Found, GriNotFound, ReadError };

struct OddFile {
  const char* name;
  std::string text;
  Outcome outcome;
  std::array<double, 2> codingDelay{};
};

const std::string kTwoChains = TwoChainFile();

const OddFile kOddFiles[] = {
    {"NoLineEndAfterTheLastRecord", kTwoChains.substr(0, kTwoChains.size() - 2), Outcome::Found,
     {12000.0, 27000.0}},
    {"LineFeedsOnly", Replace(kTwoChains, "\r\n", "\n"), Outcome::Found, {12000.0, 27000.0}},
    {"ColumnsPastThe37thAreIgnored", Replace(kTwoChains, "\r\n", std::string(500, '9') + "\r\n"),
     Outcome::Found, {12000.0, 27000.0}},
    {"PublishedEmissionDelaysAfterThe37thColumn",
     TransmitterFile({kMaster1111, std::string(kWhiskey1111) + " 13217.21", kXray1111, kMaster2222,
                      std::string(kWhiskey2222) + "  9999.99",
                      std::string(kXray2222) + " 27125.00"}),
     Outcome::Found, {12000.0, 27000.0}},
    {"AVeryLongLineBeforeTheChain", std::string(200000, 'Q') + "\r\n" + kTwoChains,
     Outcome::ReadError},
    {"EmptyLinesReadAsBlankRecords", Replace(kTwoChains, "\r\n", "\r\n\r\n"), Outcome::Found,
     {12000.0, 27000.0}},
    // A short line reads as blanks from its end on: 2222X has no position and no delay.
    {"ShortLastRecord", TransmitterFile({kMaster2222, kWhiskey2222, " 2222X"}), Outcome::Found,
     {12000.0, 0.0}},
    {"ControlAndNulBytesInANumericField",
     TransmitterFile({kMaster2222, std::string(" 2222W \0\x01\xff", 10), kXray2222}),
     Outcome::ReadError},
    // One line: its first 37 columns are 1111M, the rest is ignored.
    {"CarriageReturnsOnlyMakeOneLongLine", Replace(kTwoChains, "\r\n", "\r"),
     Outcome::GriNotFound},
    {"EmptyFile", "", Outcome::GriNotFound},
};

class OddTransmitterFile : public ::testing::TestWithParam<OddFile> {};

void PrintTo(const OddFile& file, std::ostream* out) { *out << file.name; }

TEST_P(OddTransmitterFile, LookupEndsOnOneOfItsOwnPaths) {
  const OddFile& file = GetParam();
  Dialogue dialogue;
  dialogue.Datum("3").System("1").Identifier(1, "2222W").Identifier(2, "2222X");
  switch (file.outcome) {
    case Outcome::Found:
      break;
    case Outcome::GriNotFound:
      dialogue.Ask(" GRI NOT FOUND -ENTER 1 TO TRY AGAIN :", "0").Stop();
      break;
    case Outcome::ReadError:
      dialogue.Message(" XMITR FILE READ ERROR ").Stop();
      break;
  }
  StationSetup chain;
  Ellipsoid ellipsoid;
  InProcessRun run = RunInProcess([&] { SelectStations(chain, ellipsoid); }, dialogue.input(),
                                  FakeFileSystem({{"FWGS84.", file.text}}));
  EXPECT_EQ(run.output, dialogue.bytes());
  EXPECT_EQ(run.ended, file.outcome != Outcome::Found);
  if (file.outcome == Outcome::Found) {
    EXPECT_EQ(chain.codingDelay, file.codingDelay);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, OddTransmitterFile, ::testing::ValuesIn(kOddFiles),
                         [](const ::testing::TestParamInfo<OddFile>& file) {
                           return std::string(file.param.name);
                         });

// A record with a published emission delay after column 37: the dialogue's read gives every
// field as the record's first 37 columns give them, and the read with the emission delay gives
// the same fields and the delay, 0 for a record without one.
TEST(TransmitterRecordRead, PublishedEmissionDelayChangesNothingTheDialogueReads) {
  const std::string published = std::string(kWhiskey1111) + " 13217.21";
  const std::string file = TransmitterFile({kWhiskey1111, published, kWhiskey1111, published});
  TransmitterRecord read[4];
  for (TransmitterRecord& record : read) record.publishedEmissionDelay = -1.0;
  const InProcessRun run = RunInProcess(
      [&] {
        OpenUnit(kTransmitterUnit, "FWGS84.");
        ASSERT_EQ(ReadTransmitterRecord(read[0]), IoOutcome::Done);
        ASSERT_EQ(ReadTransmitterRecord(read[1]), IoOutcome::Done);
        ASSERT_EQ(ReadWholeTransmitterRecord(read[2]), IoOutcome::Done);
        ASSERT_EQ(ReadWholeTransmitterRecord(read[3]), IoOutcome::Done);
      },
      "", FakeFileSystem({{"FWGS84.", file}}));
  EXPECT_FALSE(run.ended);
  const auto fields = [](const TransmitterRecord& r) {
    const StationPosition& p = r.position;
    return std::make_tuple(r.gri, r.stationLetter, p.latitudeDegrees, p.latitudeMinutes,
                           p.latitudeSeconds, p.latitudeHemisphere, p.longitudeDegrees,
                           p.longitudeMinutes, p.longitudeSeconds, p.longitudeHemisphere,
                           r.codingDelay);
  };
  EXPECT_EQ(fields(read[0]),
            std::make_tuple(1111, 'W', 0.0, 15.0, 15.25, 'S', 0.0, 5.0, 7.5, 'E', 11000.0));
  for (const TransmitterRecord& record : read) EXPECT_EQ(fields(record), fields(read[0]));
  EXPECT_EQ(read[0].publishedEmissionDelay, -1.0);  // not the dialogue's to read
  EXPECT_EQ(read[1].publishedEmissionDelay, -1.0);
  EXPECT_EQ(read[2].publishedEmissionDelay, 0.0);
  EXPECT_EQ(read[3].publishedEmissionDelay, 13217.21);

  // A note typed after the record, or digits beyond any delay, is no published value, and the
  // record reads as without it.
  for (const std::string tail : {" checked 2024", " 13217.21x", " 999999999999", "  -1000.00"}) {
    SCOPED_TRACE(tail);
    TransmitterRecord noted;
    const InProcessRun notedRun = RunInProcess(
        [&] {
          OpenUnit(kTransmitterUnit, "FWGS84.");
          ASSERT_EQ(ReadWholeTransmitterRecord(noted), IoOutcome::Done);
        },
        "", FakeFileSystem({{"FWGS84.", TransmitterFile({std::string(kWhiskey1111) + tail})}}));
    EXPECT_FALSE(notedRun.ended);
    EXPECT_EQ(fields(noted), fields(read[0]));
    EXPECT_EQ(noted.publishedEmissionDelay, 0.0);
  }
}

}  // namespace
}  // namespace dialgp::testing
