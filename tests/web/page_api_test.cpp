// The page's answers, natively: every output byte and note the same as the command line's for
// the same list and options, the logbook's "TD1 TD2 name" lines and headerless lists read as
// their CSV, requests that cannot be converted refused with the command line's message, and
// the picture's points where the table puts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_binary.h"
#include "web/page_api.h"

namespace dialgp::web {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kData = (fs::path(DIALGP_SOURCE_DIR) / "data").string();

json Convert(json request) {
  request.emplace("datum", "wgs84");
  request.emplace("chain", "8000");
  request.emplace("pair1", "W");
  request.emplace("pair2", "X");
  request.emplace("format", "csv");
  return json::parse(ConvertResponse(request.dump(), kData));
}

// The command line's run of the same list, and its notes without the program's name.
struct CommandLine {
  std::string output;
  std::vector<std::string> notes;
  int exitStatus;
};
CommandLine RunCommandLine(const std::vector<std::string>& arguments, const std::string& input) {
  const testing::CommandRun run = testing::RunDialgpCommand(arguments, input, kData);
  CommandLine result{run.output, {}, run.exitStatus};
  std::istringstream errors(run.errors);
  for (std::string line; std::getline(errors, line);) {
    result.notes.push_back(line.substr(line.find(": ") + 2));
  }
  return result;
}

constexpr const char* kFixList =
    "td1,td2,name\n"
    "13398.62,27173.81,north spot\n"
    "13400.00,abc,bad reading\n"
    "14000.00,26000.00,far off\n"
    "13250.13,27210.55,south spot\n";

TEST(PageApi, FixesAndReadingsAreTheCommandLinesBytesInEveryFormat) {
  struct Case {
    const char* command;
    const char* format;
    const char* near;
    std::string input;
    const char* toChain = "";  // retd's target; "" the row's own
    const char* toPairs = "";  // "YZ", or "" the command line's default
  };
  const Case cases[] = {
      {"fix", "csv", "55,37", kFixList},
      {"fix", "gpx", "55,37", kFixList},
      {"fix", "geojson", "55,37", kFixList},
      {"fix", "csv", "", kFixList},
      {"readings", "csv", "", "lat,lon\n55 30 N,37 15 E\n56.1,33.9\n91,0\n"},
      {"readings", "geojson", "", "lat,lon\n55 30 N,37 15 E\n56.1,33.9\n"},
      {"retd", "csv", "55,37", kFixList, "", "YZ"},
      {"retd", "kml", "55,37", kFixList, "8000", ""},
      {"retd", "csv", "55,37", kFixList, "9960", "WX"},  // beyond reception: status outside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.format + " near '" + c.near + "' to '" +
                 c.toChain + "' " + c.toPairs);
    const std::string toPairs = c.toPairs;
    const json page = Convert({{"command", c.command}, {"format", c.format}, {"near", c.near},
                               {"asf", "0.5,-0.25"}, {"input", c.input}, {"toChain", c.toChain},
                               {"toPair1", toPairs.substr(0, 1)},
                               {"toPair2", toPairs.empty() ? "" : toPairs.substr(1)}});
    std::vector<std::string> arguments{c.command,  "--chain", "8000",   "--pairs",    "W,X",
                                       "--format", c.format,  "--asf", "0.5,-0.25"};
    if (std::string(c.near) != "") {
      arguments.push_back("--near");
      arguments.push_back(c.near);
    }
    if (std::string(c.toChain) != "") {
      arguments.push_back("--to-chain");
      arguments.push_back(c.toChain);
    }
    if (!toPairs.empty()) {
      arguments.push_back("--to-pairs");
      arguments.push_back(toPairs.substr(0, 1) + "," + toPairs.substr(1));
    }
    arguments.push_back("-");
    const CommandLine native = RunCommandLine(arguments, c.input);
    ASSERT_TRUE(page["ok"].get<bool>()) << page.dump();
    EXPECT_EQ(page["output"].get<std::string>(), native.output);
    EXPECT_EQ(page["exitStatus"].get<int>(), native.exitStatus);
    std::vector<std::string> notes = page["notes"].get<std::vector<std::string>>();
    if (!page["message"].get<std::string>().empty()) {
      notes.push_back(page["message"].get<std::string>());
    }
    std::vector<std::string> nativeNotes;
    for (std::string note : native.notes) {
      if (note.rfind("stdin:", 0) == 0) note.replace(0, 5, "list");
      nativeNotes.push_back(note);
    }
    EXPECT_EQ(notes, nativeNotes);
  }
}

// "Any shipped chain" is the command line's --chain auto: the same bytes, each row's chain in
// its columns, and no pairs read from the form; positions still need their chain.
TEST(PageApi, AnyShippedChainIsTheCommandLinesAutoChain) {
  const json page = Convert({{"command", "fix"}, {"chain", "auto"}, {"pair1", "Q"},
                             {"near", "57,31"}, {"input", kFixList}});
  ASSERT_TRUE(page["ok"].get<bool>()) << page.dump();
  const CommandLine native =
      RunCommandLine({"fix", "--chain", "auto", "--near", "57,31", "-"}, kFixList);
  EXPECT_EQ(page["output"].get<std::string>(), native.output);
  EXPECT_EQ(page["exitStatus"].get<int>(), native.exitStatus);
  EXPECT_EQ(page["table"][0][3], "gri");
  // Every row that found its chain found 8000 W/X: the picture is that chain's.
  EXPECT_NE(page["plot"].get<std::string>().find("<svg"), std::string::npos);

  const json positions = Convert({{"command", "readings"}, {"chain", "auto"},
                                  {"input", "lat,lon\n55,37\n"}});
  EXPECT_FALSE(positions["ok"].get<bool>());
  EXPECT_NE(positions["message"].get<std::string>().find("choose one in Chain"),
            std::string::npos)
      << positions.dump();
}

TEST(PageApi, LogbookLinesAndHeaderlessListsReadAsTheirCsv) {
  const json withHeader = Convert({{"command", "fix"}, {"near", "55,37"},
                                   {"input", "td1,td2,name\n13398.62,27173.81,north spot\n"
                                             "13250.13,27210.55,\"south, by the wreck\"\n"}});
  const json logbook = Convert({{"command", "fix"}, {"near", "55,37"},
                                {"input", "13398.62 27173.81 north spot\n\n"
                                          "13250.13\t27210.55  south, by the wreck\n"}});
  const json headerless = Convert({{"command", "fix"}, {"near", "55,37"},
                                   {"input", "13398.62,27173.81,north spot\n"
                                             "13250.13,27210.55,\"south, by the wreck\"\n"}});
  ASSERT_TRUE(withHeader["ok"].get<bool>()) << withHeader.dump();
  EXPECT_EQ(logbook["output"], withHeader["output"]);
  EXPECT_EQ(headerless["output"], withHeader["output"]);
  EXPECT_EQ(withHeader["table"].size(), 3u);

  const json positions = Convert({{"command", "readings"}, {"input", "55 30 N,37 15 E,a\n"}});
  ASSERT_TRUE(positions["ok"].get<bool>()) << positions.dump();
  EXPECT_EQ(positions["table"][0][0], "lat");
  EXPECT_EQ(positions["table"][0][2], "name");
}

TEST(PageApi, RequestsThatCannotBeConvertedAreRefusedWithAMessage) {
  struct Case {
    json request;
    std::string message;  // a part of it
  };
  const Case cases[] = {
      {{{"command", "fix"}, {"chain", "9999"}, {"input", "td1,td2\n1,2\n"}}, "no chain 9999"},
      {{{"command", "fix"}, {"pair2", "Q"}, {"input", "td1,td2\n1,2\n"}},
       "chain 8000 has no secondary Q (it has WXYZ)"},
      {{{"command", "fix"}, {"near", "55"}, {"input", "td1,td2\n1,2\n"}},
       "Solver start near wants LAT,LON"},
      {{{"command", "fix"}, {"asf", "x"}, {"input", "td1,td2\n1,2\n"}},
       "ASF offsets wants two offsets"},
      {{{"command", "fix"}, {"input", "td1,x\n55,37\n"}},
       "no column td2 (the columns are td1,x; a list without a header begins with its first row "
       "of numbers)"},
      {{{"command", "fix"}, {"input", "lat,lon\n55,37\n"}}, "td1"},
      {{{"command", "retd"}, {"toChain", "1111"}, {"input", "td1,td2\n1,2\n"}},
       "To chain and To pair 1 and 2: no chain 1111"},
      {{{"command", "retd"}, {"toPair1", "Y"}, {"input", "td1,td2\n1,2\n"}},
       "To pair 1 and To pair 2 want two station letters"},
      {{{"command", "plot"}, {"input", ""}}, "the direction is fix"},
      {{{"command", "fix"}, {"datum", "ed50"}, {"input", ""}}, "the datum is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.dump());
    const json page = Convert(c.request);
    EXPECT_FALSE(page["ok"].get<bool>());
    EXPECT_EQ(page["exitStatus"].get<int>(), 2);
    EXPECT_NE(page["message"].get<std::string>().find(c.message), std::string::npos)
        << page["message"];
    // The page names its controls, not the command line's options.
    EXPECT_EQ(page["message"].get<std::string>().find("--"), std::string::npos)
        << page["message"];
  }
  EXPECT_FALSE(json::parse(ConvertResponse("not json", kData))["ok"].get<bool>());
  // A request that is not UTF-8 (a cell of a Latin-1 file) is refused with a message rather
  // than ending the module.
  const std::string request = std::string(R"({"command":"fix","datum":"wgs84","chain":"8000",)") +
                              R"("near":"55,37","input":"td1,td2,name\n13398.62,27173.81,)" +
                              "K\xf8ge\n\"}";
  const json latin1 = json::parse(ConvertResponse(request, kData));
  EXPECT_FALSE(latin1["ok"].get<bool>());
  EXPECT_FALSE(latin1["message"].get<std::string>().empty());

  // A list that stops being CSV keeps the rows before it and says where it stopped.
  const json malformed =
      Convert({{"command", "fix"}, {"near", "55,37"},
               {"input", "td1,td2\n13398.62,27173.81\n\"13250.13,27210.55\n"}});
  ASSERT_TRUE(malformed["ok"].get<bool>());
  EXPECT_EQ(malformed["exitStatus"].get<int>(), 1);
  EXPECT_EQ(malformed["table"].size(), 2u);
  ASSERT_EQ(malformed["notes"].size(), 1u);
  EXPECT_EQ(malformed["notes"][0].get<std::string>().rfind("list:3: ", 0), 0u) << malformed;
}

TEST(PageApi, ThePictureHasTheStationsAndEachConvertedPointWhereTheTableHasIt) {
  const json page = Convert({{"command", "fix"}, {"input", kFixList}});
  ASSERT_TRUE(page["ok"].get<bool>());
  pugi::xml_document svg;
  ASSERT_TRUE(svg.load_string(page["plot"].get<std::string>().c_str()));
  EXPECT_EQ(svg.select_nodes("//g[@id='stations']/rect").size(), 3u);
  const json& table = page["table"];
  std::size_t lat = 0;
  while (table[0][lat] != "lat") ++lat;
  std::size_t status = 0;
  while (table[0][status] != "status") ++status;
  std::size_t drawn = 0;
  for (std::size_t row = 1; row < table.size(); ++row) {
    const std::string query =
        "//g[@id='points']/circle[@data-row='" + std::to_string(row) + "' and not(contains(@class,"
        "'alternative'))]";
    const pugi::xpath_node_set marks = svg.select_nodes(query.c_str());
    const std::string state = table[row][status];
    if (state == "error" || state == "no-fix") {
      EXPECT_EQ(marks.size(), 0u) << row;
      continue;
    }
    ASSERT_EQ(marks.size(), 1u) << row;
    EXPECT_NEAR(marks[0].node().attribute("data-lat").as_double(),
                std::stod(table[row][lat].get<std::string>()), 1e-9);
    ++drawn;
  }
  EXPECT_GE(drawn, 2u);
  // Two lines of position through each point.
  EXPECT_EQ(svg.select_nodes("//g[@id='lines-of-position']/path").size(), 2 * drawn);

  // A fix whose lines cross at 8 degrees is marked as poor, as its message says.
  const json poor = Convert({{"command", "fix"}, {"input", "td1,td2\n15211.85,25552.90\n"}});
  ASSERT_NE(poor["output"].get<std::string>().find("poor geometry"), std::string::npos);
  pugi::xml_document poorSvg;
  ASSERT_TRUE(poorSvg.load_string(poor["plot"].get<std::string>().c_str()));
  EXPECT_EQ(poorSvg.select_nodes("//circle[@data-row='1' and contains(@class,'poor')]").size(), 1u);
  EXPECT_EQ(svg.select_nodes("//g[@id='points']/circle[contains(@class,'poor')]").size(), 0u);
}

// The page offers each datum of the table once, the command line's default first and under
// the name it shows, and each value it offers is one that a request may name.
TEST(PageApi, DatumsAreTheTablesWithTheDefaultFirst) {
  const json answer = json::parse(DatumsResponse());
  ASSERT_TRUE(answer["ok"].get<bool>());
  EXPECT_EQ(answer["datums"].dump(),
            R"([{"name":"WGS 84","value":"wgs84"},{"name":"WGS 72","value":"wgs72"},)"
            R"({"name":"NAD","value":"nad"}])");
  for (const json& datum : answer["datums"]) {
    SCOPED_TRACE(datum.dump());
    EXPECT_TRUE(json::parse(ChainsResponse(datum["value"].get<std::string>(), kData))["ok"]);
  }
  const json unknown = Convert({{"command", "fix"}, {"datum", "ed50"}, {"input", "td1,td2\n"}});
  EXPECT_EQ(unknown["message"], "the datum is wgs84 (WGS 84), wgs72 (WGS 72) or nad (NAD)");
}

TEST(PageApi, ChainsAreTheFilesChains) {
  const json chains = json::parse(ChainsResponse("wgs84", kData));
  ASSERT_TRUE(chains["ok"].get<bool>());
  ASSERT_EQ(chains["chains"].size(), 18u);
  EXPECT_EQ(chains["chains"][3].dump(), R"({"gri":7950,"secondaries":["W","X"]})");
  EXPECT_EQ(chains["chains"][8].dump(), R"({"gri":8000,"secondaries":["W","X","Y","Z"]})");
  // NAD 27 holds the North American chains only.
  EXPECT_EQ(json::parse(ChainsResponse("nad", kData))["chains"].size(), 9u);
  // A datum the page does not know is refused, not read as WGS 84.
  const json unknown = json::parse(ChainsResponse("ed50", kData));
  EXPECT_FALSE(unknown["ok"].get<bool>());
  EXPECT_NE(unknown["message"].get<std::string>().find("the datum is"), std::string::npos);
}

// The page's notes name the list's own lines, whatever its form: a logbook's lines (blank
// lines among them), a list pasted from a spreadsheet with tabs or semicolons and decimal
// commas, and a list whose mistyped first row is read as a row, as a note says.
TEST(PageApi, NotesNameTheListsOwnLines) {
  struct Case {
    const char* name;
    const char* input;
    std::vector<std::string> notes;  // the start of each
    std::size_t rows;                // the table's, its header included
  };
  const Case cases[] = {
      {"logbook lines", "13398.62 27173.81 north spot\n\n13400.00 abc bad\n", {"list:3: td2"}, 3},
      {"tabs with decimal commas", "td1\ttd2\tname\n13398,62\t27173,81\tnorth\n1,5\tx\tbad\n",
       {"list:3: td2"}, 3},
      {"semicolons without a header", "13398,62;27173,81;north\n13400;abc;bad\n",
       {"list:2: td2"}, 3},
      {"a mistyped first row", "13398.6B,27173.81,north spot\n13250.13,27210.55,south\n",
       {"list:1: read as a row, not as a header: it names no column td1 or td2",
        "list:1: td1 is not a reading"}, 3},
      {"a row wider than the header", "td1,td2\n13398,62,27173,81\n",
       {"list:2: 4 cells where the header has 2 (extra: 27173,81): a decimal comma"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const json page = Convert({{"command", "fix"}, {"near", "55,37"}, {"input", c.input}});
    ASSERT_TRUE(page["ok"].get<bool>()) << page.dump();
    const std::vector<std::string> notes = page["notes"].get<std::vector<std::string>>();
    ASSERT_EQ(notes.size(), c.notes.size()) << page["notes"];
    for (std::size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(notes[i].rfind(c.notes[i], 0), 0u) << notes[i];
    }
    ASSERT_EQ(page["table"].size(), c.rows);
    // Every row is as wide as the header, its cells under their names.
    for (const json& row : page["table"]) EXPECT_EQ(row.size(), page["table"][0].size());
  }
  // The spreadsheet's fix is the comma list's, written with its separator and decimal mark.
  const json comma = Convert({{"command", "fix"}, {"near", "55,37"},
                              {"input", "td1,td2,name\n13398.62,27173.81,north\n"}});
  const json semicolon = Convert({{"command", "fix"}, {"near", "55,37"},
                                  {"input", "td1;td2;name\n13398,62;27173,81;north\n"}});
  ASSERT_TRUE(semicolon["ok"].get<bool>()) << semicolon.dump();
  std::string expected = comma["output"].get<std::string>();
  const std::string header = expected.substr(0, expected.find('\n') + 1);
  std::string body = expected.substr(header.size());
  for (char& c : body) c = c == ',' ? ';' : c == '.' ? ',' : c;
  std::string semicolonHeader = header;
  for (char& c : semicolonHeader) c = c == ',' ? ';' : c;
  EXPECT_EQ(semicolon["output"].get<std::string>(), semicolonHeader + body);
  EXPECT_EQ(semicolon["plot"], comma["plot"]);
}

}  // namespace
}  // namespace dialgp::web
