// fix --calibration: the offsets of known marks near a fix, weighted by distance, measured on
// a made-up land-path field (leave-one-out over the marks, and whole lists of test points
// against no calibration and one median offset), and the command's rows, notes and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "stations/chain_catalog.h"
#include "cli/list_conversion.h"
#include "text/csv_reader.h"
#include "rows/known_points.h"
#include "text/number_text.h"
#include "rows/offset_field.h"
#include "rows/offset_spread.h"
#include "rows/row_conversion.h"
#include "tests/support/land_path_field.h"
#include "tests/support/run_binary.h"
#include "tests/support/scratch_folder.h"

namespace dialgp {
namespace {

namespace fs = std::filesystem;
using testing::FieldPoint;

// The station data comes from the source tree named at build time, so the tests do not depend on
// the folder they are started in. The in-process catalog and the runs of the command both use it.
const fs::path kShippedData = fs::path(DIALGP_SOURCE_DIR) / "data";

// Built on the first call and kept until the program ends. The marks hold the address of a chain
// found here, so the catalog has to outlive every mark and field made from it.
ChainCatalog& Catalog() {
  static ChainCatalog catalog(*DatumNamed("wgs84"), kShippedData.string());
  return catalog;
}

// Throws when the chain is not found, because gtest's ASSERT macros cannot be used in a function
// that returns a value. The running test then fails with the catalog's message.
const PreparedChain& Chain9960WX() {
  std::string message;
  const PreparedChain* chain = Catalog().Find(9960, {'W', 'X'}, message);
  if (chain == nullptr) throw std::runtime_error(message);
  return *chain;
}

// The value below which the share of the sorted values lies.
double Quantile(std::vector<double> values, double share) {
  // The list is passed by value, so sorting leaves the caller's order alone. It must not be empty,
  // since the index is taken from size() - 1.
  std::sort(values.begin(), values.end());
  // The index is cut down to a whole number, with no interpolation: of 200 values, a share of 0.95
  // gives 0.95 * 199 = 189.05 and so element 189, and a share of 0.5 gives element 99, the lower
  // of the two middle ones.
  return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

// Turns points into marks as a known list would give them: the offsets are worked out from a
// point's readings at its true position. All the marks refer to the one 9960 W/X chain.
std::vector<KnownMark> MarksOf(const std::vector<FieldPoint>& points) {
  const PreparedChain& chain = Chain9960WX();
  std::vector<KnownMark> marks;
  for (std::size_t i = 0; i < points.size(); ++i) {
    marks.push_back({&chain,
                     {points[i].latitude, points[i].longitude},
                     OffsetsAt(chain, points[i].latitude, points[i].longitude, points[i].readings),
                     static_cast<std::int64_t>(i + 2)});
  }
  return marks;
}

// Runs the points through the row conversion; a null calibration means that no field is used. The
// checks matter to the callers: a missing error would shift the quantiles, and a NaN would break
// the sort in Quantile.
std::vector<double> FixErrors(const std::vector<FieldPoint>& points, const BatchOptions& options,
                              const OffsetField* calibration) {
  std::vector<double> errors =
      testing::FixErrors(Catalog(), Chain9960WX(), points, options, calibration);
  EXPECT_EQ(errors.size(), points.size());
  EXPECT_TRUE(std::all_of(errors.begin(), errors.end(), [](double e) { return std::isfinite(e); }))
      << "a point without a fix";
  return errors;
}

// The common start of the compared runs, which then differ only in where their offsets come from.
BatchOptions FixOptions() {
  BatchOptions options;
  options.command = Command::Fix;
  options.chain = 9960;
  options.pairs = {'W', 'X'};
  options.quiet = true;
  return options;
}

// Each mark's offsets told by the others: the field's error against one median offset's.
TEST(CalibrationField, LeaveOneOutBeatsTheMedianOffset) {
  const PreparedChain& chain = Chain9960WX();
  const std::vector<KnownMark> marks = MarksOf(testing::FieldPoints(chain, 200, 23));
  std::vector<double> fieldErrors;
  std::vector<double> medianErrors;
  std::vector<double> fieldMetres;
  std::vector<double> medianMetres;
  for (std::size_t left = 0; left < marks.size(); ++left) {
    std::vector<KnownMark> others = marks;
    // The mark under test must be missing from both the field and the median, or its own offsets
    // would help to foretell themselves.
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(left));
    std::vector<PairOffsets> offsets;
    for (const KnownMark& mark : others) offsets.push_back(mark.offsets);
    const PairOffsets median = SpreadOf(offsets).median;
    // The radius is in kilometres; the next test passes calibrationRadiusKm in the same place.
    const OffsetField field(others, 50.0);
    const FieldOffsets told = field.At(chain, marks[left].place);
    ASSERT_TRUE(told.found);
    const GeoPosition truth = marks[left].place;
    // The mark's readings again, from its offsets.
    const PairReadings observed =
        ConvertPositionToReadings(chain, truth.latitude, truth.longitude, marks[left].offsets);
    // Fixes the same readings with the offsets given and measures how far the fix lies from the
    // true place, in metres. The readings do not change between calls, so the two results differ
    // only through the offsets.
    const auto positionError = [&](const PairOffsets& withOffsets) {
      const FixConversion fix =
          ConvertReadingsToFix(chain, observed, withOffsets, truth.latitude, truth.longitude);
      // EXPECT and not ASSERT, as the lambda returns a value.
      EXPECT_EQ(fix.outcome, FixOutcome::Converged);
      return 1000.0 * KilometresBetween(chain, truth, {fix.latitude, fix.longitude});
    };
    // The errors of the pairs go into one list, so the medians below are over pairs and marks
    // together.
    for (std::size_t pair = 0; pair < kPairCount; ++pair) {
      fieldErrors.push_back(std::fabs(told.offsets[pair] - marks[left].offsets[pair]));
      medianErrors.push_back(std::fabs(median[pair] - marks[left].offsets[pair]));
    }
    fieldMetres.push_back(positionError(told.offsets));
    medianMetres.push_back(positionError(median));
  }
  const double fieldMedian = Quantile(fieldErrors, 0.5);
  const double medianMedian = Quantile(medianErrors, 0.5);
  std::printf("leave-one-out offsets, median error: field %.3f us, median offset %.3f us\n",
              fieldMedian, medianMedian);
  std::printf("leave-one-out position, median/95%%: field %.0f/%.0f m, median offset %.0f/%.0f m\n",
              Quantile(fieldMetres, 0.5), Quantile(fieldMetres, 0.95),
              Quantile(medianMetres, 0.5), Quantile(medianMetres, 0.95));
  // The field has to be three times better at the median: if the median offset is wrong by 0.30
  // us, the field must stay under 0.10 us. At the 95% share of the position errors it only has to
  // be lower.
  EXPECT_LT(fieldMedian, medianMedian / 3.0);
  EXPECT_LT(Quantile(fieldMetres, 0.5), Quantile(medianMetres, 0.5) / 3.0);
  EXPECT_LT(Quantile(fieldMetres, 0.95), Quantile(medianMetres, 0.95));
}

// Whole lists through the row conversion: no calibration, the marks' median offset as --asf,
// and the field.
TEST(CalibrationField, FixesOverTheAreaFollowTheField) {
  const PreparedChain& chain = Chain9960WX();
  const std::vector<KnownMark> marks = MarksOf(testing::FieldPoints(chain, 200, 23));
  // A second list of points, drawn with other arguments than the marks, so the field is tried at
  // places that did not build it.
  const std::vector<FieldPoint> points = testing::FieldPoints(chain, 400, 1225);
  std::vector<PairOffsets> offsets;
  for (const KnownMark& mark : marks) offsets.push_back(mark.offsets);
  BatchOptions none = FixOptions();
  BatchOptions median = FixOptions();
  median.asf = SpreadOf(offsets).median;
  BatchOptions calibrated = FixOptions();
  // On the command line this option holds the known list's path. Here the field is built from the
  // marks directly and handed over by pointer.
  calibrated.calibration = "marks";
  // The radius BatchOptions starts with, not a number chosen for this test.
  const OffsetField field(marks, calibrated.calibrationRadiusKm);
  const std::vector<double> noneErrors = FixErrors(points, none, nullptr);
  const std::vector<double> medianErrors = FixErrors(points, median, nullptr);
  const std::vector<double> fieldErrors = FixErrors(points, calibrated, &field);
  std::printf("position error, median/95%%: none %.0f/%.0f m, median offset %.0f/%.0f m, "
              "field %.0f/%.0f m\n",
              Quantile(noneErrors, 0.5), Quantile(noneErrors, 0.95), Quantile(medianErrors, 0.5),
              Quantile(medianErrors, 0.95), Quantile(fieldErrors, 0.5),
              Quantile(fieldErrors, 0.95));
  // The order has to hold at the median: no calibration worst, then one offset, then the field.
  // With a median error of 300 m for the one offset, the field must stay below 100 m.
  EXPECT_LT(Quantile(medianErrors, 0.5), Quantile(noneErrors, 0.5));
  EXPECT_LT(Quantile(fieldErrors, 0.5), Quantile(medianErrors, 0.5) / 3.0);
  EXPECT_LT(Quantile(fieldErrors, 0.95), Quantile(medianErrors, 0.95) / 2.0);
}

// The command on a small known list: 9960 W/X marks whose observed readings carry offsets of
// 0.40,-0.20 us, one mistyped, one unreadable.
constexpr const char* kKnownList =
    "lat,lon,name,td1,td2\n"
    "42.80,-70.30,Isles of Shoals buoy,13627.57,25766.81\n"
    "42.60,-70.10,Tillies Bank,13619.79,25629.13\n"
    "42.35,-70.50,Boston lightship,13846.32,25661.56\n"
    "43.05,-69.20,Cashes,13148.45,25586.66\n"
    "43.40,-69.90,mistyped mark,13099,25600\n"
    "43.40,-69.90,unreadable mark,x,25600\n";

// One run of the command on one input row, with the cells that row must come back with.
struct CommandCase {
  const char* name;
  std::vector<std::string> extra;  // options after the common ones
  const char* rows;                // after the header td1,td2,gri,pair1,pair2,asf1,asf2
  const char* calibrationKm;       // the row's calibration_km
  const char* message;             // the row's message
};

TEST(CalibrationField, CommandCorrectsEachRowByTheMarksNearItsFix) {
  const testing::ScratchFolder folder;
  const fs::path known = folder.path() / "known.csv";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // command reads it.
  std::ofstream(known) << kKnownList;
  // The same row with the marks' own offsets given as --asf: the field there is theirs.
  const testing::CommandRun asf = testing::RunDialgpCommand(
      {"fix", "--chain", "9960", "--pairs", "W,X", "--near", "42.5,-70", "--asf", "0.40,-0.20",
       "--stations", kShippedData.string(), "-"},
      "td1,td2\n13590.9,25758.8\n", kShippedData);
  // The parsing below needs a data row, so the test stops here if the run failed.
  ASSERT_EQ(asf.exitStatus, 0) << asf.errors;
  // td1,td2,lat,lon,...
  std::istringstream asfLines(asf.output);
  std::string asfLine;
  std::getline(asfLines, asfLine);
  // The second read overwrites the header with the data row.
  std::getline(asfLines, asfLine);
  // The row begins "13590.9,25758.8,": the first comma is at index 7, so a search from 8 finds the
  // one after td2, at 15, and the latitude starts at 16. std::stod stops at the next comma.
  const double asfLatitude = std::stod(asfLine.substr(asfLine.find(',', 8) + 1));
  const double asfLongitude =
      std::stod(asfLine.substr(asfLine.find(',', asfLine.find(',', 8) + 1) + 1));
  // Blank gri and pair cells leave the command's chain in force, and blank asf cells leave the
  // offsets to the calibration. The nearest mark is 6.7 km off in the first two cases; only the
  // radius of 5 km makes that too far and brings the message.
  const CommandCase cases[] = {
      {"near the marks: their offsets", {}, "13590.9,25758.8,,,,,", "6.7", ""},
      {"beyond the radius: the nearest mark's offsets",
       {"--calibration-radius", "5"},
       "13590.9,25758.8,,,,,",
       "6.7",
       "calibration: the nearest known mark lies 6.7 km away, beyond 5 km: its offsets "
       "0.40,-0.20 us taken"},
      {"another chain's pairs: no offsets", {}, "13590.9,44000.0,9960,W,Y,,", "",
       "calibration: no known mark on chain 9960 W/Y"},
      {"the row's own offsets stand", {}, "13590.9,25758.8,,,,0.40,-0.20", "", ""},
  };
  for (const CommandCase& row : cases) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> arguments = {"fix",     "--chain",       "9960",
                                          "--pairs", "W,X",           "--near",
                                          "42.5,-70", "--calibration", known.string(),
                                          "--stations", kShippedData.string()};
    arguments.insert(arguments.end(), row.extra.begin(), row.extra.end());
    // The list operand comes last, after the case's own options; "-" reads the rows from standard
    // input.
    arguments.push_back("-");
    const testing::CommandRun run = testing::RunDialgpCommand(
        arguments, std::string("td1,td2,gri,pair1,pair2,asf1,asf2\n") + row.rows + "\n",
        kShippedData);
    // Faults in the known list, or a row left without offsets, do not make the run fail.
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    // The known list's faults are named, each with its line.
    EXPECT_NE(run.errors.find("known.csv:6: outlier: offsets"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("known.csv:7: td1 is not a reading in microseconds: 'x'; left out "
                              "of the calibration"),
              std::string::npos)
        << run.errors;
    std::istringstream written(run.output);
    CsvReader reader(written);
    CsvRecord header;
    CsvRecord record;
    ASSERT_EQ(reader.Read(header), CsvReader::Next::Record);
    ASSERT_EQ(reader.Read(record), CsvReader::Next::Record);
    // cell() uses a place in the header as an index into the record, so the two must be equally
    // wide.
    ASSERT_EQ(header.fields.size(), record.fields.size());
    // A missing column gives "(none)", which matches no expected value. An empty string would let
    // the cases that expect an empty cell pass without the column.
    const auto cell = [&](const std::string& name) {
      const auto at = std::find(header.fields.begin(), header.fields.end(), name);
      return at == header.fields.end() ? std::string("(none)")
                                       : record.fields[static_cast<std::size_t>(
                                             at - header.fields.begin())];
    };
    // Checked by position, since cell() would find the column anywhere.
    EXPECT_EQ(header.fields[header.fields.size() - 2], "calibration_km");
    EXPECT_EQ(cell("status"), "fix");
    EXPECT_EQ(cell("calibration_km"), row.calibrationKm);
    EXPECT_EQ(cell("message"), row.message);
    // The W/Y row has other readings on another pair, so the --asf fix does not apply to it. The
    // other rows share its readings and, to the marks' rounding, its offsets.
    if (std::string(row.rows).find("44000") == std::string::npos) {
      // To the marks' rounding of 0.01 us: the fix of --asf within a metre.
      const double latitude = std::stod(cell("lat"));
      const double longitude = std::stod(cell("lon"));
      // 1e-5 degrees is about 1.1 m of latitude, and about 0.8 m of longitude at 42.5 degrees
      // north.
      EXPECT_NEAR(latitude, asfLatitude, 1e-5);
      EXPECT_NEAR(longitude, asfLongitude, 1e-5);
    }
  }
}

// The input row is the one that gets a fix in the test above, so a refusal here comes from the
// options or the known list.
TEST(CalibrationField, CommandRefusesAKnownListItCannotUse) {
  const testing::ScratchFolder folder;
  const fs::path noReadings = folder.path() / "positions.csv";
  std::ofstream(noReadings) << "lat,lon\n42.8,-70.3\n";
  // The columns are right, but the only mark has an unreadable td1, which leaves nothing to
  // calibrate with.
  const fs::path onlyBad = folder.path() / "bad.csv";
  std::ofstream(onlyBad) << "lat,lon,td1,td2\n42.8,-70.3,x,25766.81\n";
  struct Refusal {
    const char* name;
    std::vector<std::string> options;
    // Looked for as a part of the error output, so the scratch folder's path in front of a file
    // name does not matter.
    const char* error;
  };
  // The --asf and zero radius cases use the list that the second case refuses for its marks, yet
  // their errors must be about the options. The missing list is a name never written to the
  // scratch folder.
  const Refusal refusals[] = {
      {"a list without readings", {"--calibration", noReadings.string()},
       "positions.csv:1: no column td1"},
      {"no readable mark", {"--calibration", onlyBad.string()},
       "bad.csv: no known mark to calibrate with"},
      {"a missing list", {"--calibration", (folder.path() / "none.csv").string()},
       "none.csv: cannot be read (--calibration)"},
      {"with --asf", {"--calibration", onlyBad.string(), "--asf", "0.1,0.1"},
       "--calibration and --asf both give the offsets"},
      {"a radius alone", {"--calibration-radius", "20"}, "--calibration-radius goes with"},
      {"a radius of nothing", {"--calibration", onlyBad.string(), "--calibration-radius", "0"},
       "--calibration-radius"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    std::vector<std::string> arguments = {"fix", "--chain", "9960", "--pairs", "W,X",
                                          "--stations", kShippedData.string()};
    arguments.insert(arguments.end(), refusal.options.begin(), refusal.options.end());
    arguments.push_back("-");
    const testing::CommandRun run =
        testing::RunDialgpCommand(arguments, "td1,td2\n13590.9,25758.8\n", kShippedData);
    EXPECT_EQ(run.exitStatus, 2);
    // A refused command must write nothing to its output, not even a header.
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find(refusal.error), std::string::npos) << run.errors;
  }
}

}  // namespace
}  // namespace dialgp
