// The forms a list comes in, through the built program: a spreadsheet's semicolons or tabs
// with decimal commas, a row wider than its header, an output fed back in, and GeoJSON that
// keeps every row. Nothing is lost and nothing stands under the wrong heading.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/shipped_batch.h"
#include "tests/support/text_lines.h"

namespace dialgp::testing {
namespace {

constexpr auto Batch = RunBatchOnShippedChains;

// The text with each `from` character made `to`.
std::string Swapped(std::string text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
  return text;
}

// The README's spots as a spreadsheet exports them: the same fixes, in the list's own
// separator and decimal mark, so that the spreadsheet opens its output back.
TEST(ListForms, SpreadsheetListsKeepTheirSeparatorAndDecimalMark) {
  const std::string spots =
      "td1,td2,name\n"
      "14627.58,28826.24,Kupol wreck\n"
      "14677.72,28506.40,Bank 12\n";
  const std::vector<std::string> fix = {"fix", "--chain", "8000", "--near", "55,36", "-"};
  const CommandRun comma = Batch(fix, spots);
  ASSERT_EQ(comma.exitStatus, 0) << comma.errors;
  // The comma list's output with its separators and then its decimal points changed.
  const auto as = [&](char separator, bool decimalComma) {
    std::string text = comma.output;
    text = Swapped(text, ',', separator);
    if (decimalComma) text = Swapped(text, '.', ',');
    return text;
  };
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::string input;
    std::string output;
  };
  const Case cases[] = {
      {"semicolons and decimal commas", {}, Swapped(Swapped(spots, ',', ';'), '.', ','),
       as(';', true)},
      {"semicolons and decimal points", {}, Swapped(spots, ',', ';'), as(';', false)},
      {"tabs and decimal commas", {}, Swapped(Swapped(spots, ',', '\t'), '.', ','),
       as('\t', true)},
      {"tabs named by --delimiter", {"--delimiter", "tab"}, Swapped(spots, ',', '\t'),
       as('\t', false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> command = {"fix"};
    command.insert(command.end(), c.options.begin(), c.options.end());
    command.insert(command.end(), fix.begin() + 1, fix.end());
    const CommandRun run = Batch(command, c.input);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.output, c.output);
  }

  // A semicolon list's message may hold a semicolon: it is quoted; a comma is not.
  const CommandRun poor = Batch({"fix", "--chain", "8000", "-"},
                                "td1;td2\n16409,09;28236,22\n");
  const std::vector<std::string> rows = Lines(poor.output);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[1].find(";ambiguous;2;27,40;757,8;43,9995182;38,0002910;\"ambiguous: 2 "
                         "crossings within reception; the other"),
            std::string::npos)
      << rows[1];

  // A cell of two commas is no number with a decimal comma: its message quotes it as typed.
  const CommandRun typo = Batch({"fix", "--chain", "8000", "--near", "55,36", "-"},
                                "td1\ttd2\n14627,58,1\t28826,24\n");
  EXPECT_NE(typo.errors.find("td1 is not a reading in microseconds: '14627,58,1'"),
            std::string::npos)
      << typo.errors;

  const CommandRun unknown = Batch({"fix", "--chain", "8000", "--delimiter", "pipe", "-"}, spots);
  EXPECT_EQ(unknown.exitStatus, 2);
  EXPECT_NE(unknown.errors.find("--delimiter wants comma, semicolon or tab"), std::string::npos)
      << unknown.errors;
}

// A row wider than its header (a decimal comma in a comma list) is an error row: its first
// cells under the header, the added columns under their names, the extra cells named in its
// message; the rows after it go on.
TEST(ListForms, RowWiderThanItsHeaderIsAnErrorInItsPlace) {
  const CommandRun run = Batch({"readings", "--chain", "8000", "-"},
                               "lat,lon\n55,5,37,25\n55.5,37.25\n");
  EXPECT_EQ(run.exitStatus, 1);
  const std::vector<std::string> rows = Lines(run.output);
  ASSERT_EQ(rows.size(), 3u) << run.output;
  EXPECT_EQ(rows[0], "lat,lon,td1,td2,crossing_deg,error_m,status,message");
  const std::string message =
      "4 cells where the header has 2 (extra: 37,25): a decimal comma, or a comma inside an "
      "unquoted name?";
  EXPECT_EQ(rows[1], "55,5,,,,,error,\"" + message + "\"");
  EXPECT_EQ(rows[2], "55.5,37.25,14627.58,28826.24,44.50,120.7,ok,");
  EXPECT_NE(run.errors.find("stdin:2: " + message), std::string::npos) << run.errors;

  // The same in a semicolon list, and in a list named by --columns.
  const CommandRun semicolons =
      Batch({"readings", "--chain", "8000", "-"}, "lat;lon\n55,5;37,25;x\n");
  EXPECT_NE(semicolons.output.find(
                "55,5;37,25;;;;;error;3 cells where the header has 2 (extra: x): a semicolon "
                "inside an unquoted name?"),
            std::string::npos)
      << semicolons.output;
  const CommandRun named = Batch({"readings", "--chain", "8000", "--columns", "lat,lon,name", "-"},
                                 "55.5,37.25,Kupol,wreck\n");
  EXPECT_NE(named.output.find("55.5,37.25,Kupol,,,,,error,\"4 cells where the header has 3 (extra: wreck)"),
            std::string::npos)
      << named.output;
}

// An output fed back in has the added columns already: they are replaced where they stand,
// and the header names each column once.
TEST(ListForms, AnOutputFedBackInReplacesItsAddedColumns) {
  const CommandRun fixed = Batch({"fix", "--chain", "8000", "--near", "55,36", "-"},
                                 "td1,td2,name\n14627.58,28826.24,Kupol wreck\n");
  ASSERT_EQ(fixed.exitStatus, 0) << fixed.errors;
  const CommandRun again = Batch({"readings", "--chain", "8000", "-"}, fixed.output);
  ASSERT_EQ(again.exitStatus, 0) << again.errors;
  const std::vector<std::string> rows = Lines(again.output);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], Lines(fixed.output)[0]);
  const std::vector<std::string> before = Fields(Lines(fixed.output)[1]);
  const std::vector<std::string> after = Fields(rows[1]);
  ASSERT_EQ(after.size(), before.size());
  // td1 and td2 computed at the fix: the readings again, to their 0.01.
  EXPECT_NEAR(std::stod(after[0]), 14627.58, 0.0101);
  EXPECT_NEAR(std::stod(after[1]), 28826.24, 0.0101);
  EXPECT_EQ(after[2], "Kupol wreck");
  EXPECT_EQ(after[3], before[3]);         // lat, as the fix gave it
  EXPECT_EQ(after[7], "ok");              // status: readings'
  EXPECT_EQ(after[8], before[8]);         // passes: fix's, carried through
  EXPECT_EQ(after[9], before[9]);         // crossing_deg at the same place
}

// GeoJSON keeps every row: a row without a position is a feature with a null geometry, so
// even --quiet loses none; the added numbers are JSON numbers. GPX has no place for such a
// row, and says so in a closing note that --quiet does not hide.
TEST(ListForms, GeoJsonKeepsEveryRowAndGpxSaysWhatItLeftOut) {
  const std::string input = "td1,td2,name\n13500,27500,good\n10500,26000,lost\nabc,1,typo\n";
  const CommandRun geojson =
      Batch({"fix", "--chain", "8000", "--format", "geojson", "--quiet", "-"}, input);
  EXPECT_EQ(geojson.exitStatus, 1);
  EXPECT_EQ(geojson.errors, "");
  const nlohmann::json document = nlohmann::json::parse(geojson.output);
  const nlohmann::json& features = document["features"];
  ASSERT_EQ(features.size(), 3u) << geojson.output;
  EXPECT_EQ(features[0]["geometry"]["type"], "Point");
  EXPECT_TRUE(features[0]["properties"]["lat"].is_number_float());
  EXPECT_TRUE(features[0]["properties"]["passes"].is_number_integer());
  EXPECT_TRUE(features[0]["properties"]["error_m"].is_number());
  EXPECT_EQ(features[0]["properties"]["td1"], "13500") << "an input column stays text";
  EXPECT_EQ(features[0]["properties"]["lat_dm"].get<std::string>().back(), 'N');
  EXPECT_NEAR(features[0]["properties"]["lat"].get<double>(),
              features[0]["geometry"]["coordinates"][1].get<double>(), 1e-9);
  for (std::size_t i : {1u, 2u}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(features[i]["geometry"].is_null());
    EXPECT_TRUE(features[i]["properties"]["lat"].is_null());
    EXPECT_FALSE(features[i]["properties"]["message"].get<std::string>().empty());
  }
  EXPECT_EQ(features[1]["properties"]["status"], "no-fix");
  EXPECT_EQ(features[2]["properties"]["status"], "error");
  EXPECT_EQ(features[2]["properties"]["chain"], "8000 W/X");

  const CommandRun gpx = Batch({"fix", "--chain", "8000", "--format", "gpx", "--quiet", "-"}, input);
  EXPECT_EQ(gpx.errors,
            "dialgp: 3 rows: 1 written, 2 left out (1 without a fix, 1 that could not be "
            "converted)\n");
}

}  // namespace
}  // namespace dialgp::testing
