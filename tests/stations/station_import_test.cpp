// `dialgp stations import` through the built program: the shipped table imported into an
// empty folder gives the shipped files back; every fault refuses the table and changes
// nothing; a chain already there is refused, or replaced in place with --replace and the old
// files kept; and both faces of the program read an imported chain.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_binary.h"
#include "tests/support/scratch_folder.h"

namespace dialgp::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kShippedData = fs::path(DIALGP_SOURCE_DIR) / "data";
constexpr const char* kFiles[] = {"FWGS72.", "FNAD.", "FWGS84."};

// A made-up chain off New England, inside NAD 27's area: W with its coding delay, X with its
// emission delay only.
constexpr const char* kExampleTable =
    "gri,letter,lat,lon,coding_delay,emission_delay,name\n"
    "1234,M,41 00 00.00 N,70 00 00.00 W,,,Example master\n"
    "1234,W,43 30 00.00 N,66 00 00.00 W,11000,,Example whiskey\n"
    "1234,X,38.500000,-74.500000,,27600.00,Example xray\n";

CommandRun Import(const ScratchFolder& folder, const std::vector<std::string>& extra = {},
                  const std::string& table = kExampleTable) {
  std::vector<std::string> arguments{"stations", "import", "-"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return RunDialgpCommand(arguments, table, folder.path());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(StationImport, TheShippedTableGivesTheShippedFilesBack) {
  const ScratchFolder empty;
  const CommandRun run = RunDialgpCommand(
      {"stations", "import", (kShippedData / "loran_c_stations.csv").string()}, "", empty.path());
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  for (const char* name : kFiles) {
    SCOPED_TRACE(name);
    const ScratchFolder shipped(kShippedData);
    EXPECT_EQ(empty.Read(name), shipped.Read(name));
    EXPECT_FALSE(fs::exists(empty.path() / (std::string(name) + "~")));  // nothing to keep
  }
  // The summary says what was left out and why.
  EXPECT_NE(run.output.find("line 115: 8930 M (Niijima (Tokyo, Izu Is.)): position given only "
                            "to the minute"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("7950 Y ((ex-)Tokachibuto): no position"), std::string::npos);
  EXPECT_NE(run.output.find("7930 X (Angissoq, Greenland) left out: outside NAD 27's area of "
                            "use (North America)\n    chain 7930 left out, as only one "
                            "secondary is left"),
            std::string::npos);
  EXPECT_NE(run.output.find("chain 9990 left out, as its master is: 9990 M (Saint Paul, AK): no "
                            "transformation to NAD 27 without a grid file"),
            std::string::npos);
}

TEST(StationImport, AFaultRefusesTheWholeTableAndChangesNothing) {
  struct Case {
    const char* what;
    std::string table;
    std::string message;  // what standard error says, from the table's name on
  };
  const std::string header = "gri,letter,lat,lon,coding_delay,emission_delay\n";
  const std::string master = "1234,M,41.0000,-70.0000,,\n";
  const std::string good = "1234,M,41.0000,-70.0000,,\n1234,W,43.5000,-66.0000,11000,\n";
  const Case cases[] = {
      {"unknown column", "gri,letter,lat,lon,coding_delay,delay_us\n" + good,
       "stdin:1: unknown column 'delay_us'"},
      {"no master row", header + "1234,W,43.5000,-66.0000,11000,\n",
       "stdin:2: chain 1234 has no master row (letter M)"},
      {"two masters", header + good + "1234,M,41.5000,-70.0000,,\n",
       "stdin:4: two masters (M) in chain 1234, lines 2 and 4"},
      {"a letter twice", header + good + "1234,W,42.5000,-66.0000,12000,\n",
       "stdin:4: letter W twice in chain 1234, lines 3 and 4"},
      {"a latitude out of range", header + good + "1234,X,91.0000,-66.0000,12000,\n",
       "stdin:4: position: latitude beyond 90 degrees"},
      {"a longitude that does not read", header + good + "1234,X,41.5000,66 W E,12000,\n",
       "stdin:4: position: unexpected \"W\" in longitude"},
      {"a non-numeric delay", header + good + "1234,X,38.5000,-74.5000,12OOO,\n",
       "stdin:4: coding delay '12OOO' is not a number"},
      {"a fractional coding delay", header + good + "1234,X,38.5000,-74.5000,12000.5,\n",
       "stdin:4: coding delay 12000.5 is not a whole number"},
      // The field's nine columns write 99999.99 at most, and 0.004 as 0.00: no delay.
      {"an emission delay beyond its field", header + good + "1234,X,38.5000,-74.5000,,100000\n",
       "stdin:4: emission delay 100000 is not from 0 to 99999.99 us"},
      {"an emission delay written as none", header + good + "1234,X,38.5000,-74.5000,,0.004\n",
       "stdin:4: emission delay 0.004 is not from 0 to 99999.99 us"},
      {"delays that disagree",
       header + good + "1234,X,38.5000,-74.5000,25000,99999\n",
       "stdin:4: 1234 X: the emission delay 99999.00 us disagrees with the coding delay 25000"},
      // Written with one secondary, a chain would serve no command.
      {"one secondary left", header + good + "1234,X,38.5000,-74.5000,,\n",
       "stdin:2: chain 1234 would have one secondary only, 1234 W, and a fix takes two; left "
       "out: line 4: 1234 X: no coding delay or emission delay"},
      {"a name too long for its columns",
       "gri,letter,lat,lon,coding_delay,name\n" + master +
           "1234,W,43.5000,-66.0000,11000," + std::string(49, 'n') + "\n",
       "stdin:3: station name '" + std::string(49, 'n') +
           "' longer than the 48 columns a record gives it"},
      {"a GRI of five digits", header + "12345,M,41.0000,-70.0000,,\n",
       "stdin:2: GRI '12345' is not a number of up to four digits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchFolder folder(kShippedData);
    const CommandRun run = Import(folder, {}, c.table);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.errors.find("dialgp: " + c.message), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("the table is refused; no file was changed"), std::string::npos);
    EXPECT_EQ(run.output, "");
    const ScratchFolder shipped(kShippedData);
    for (const char* name : kFiles) {
      EXPECT_EQ(folder.Read(name), shipped.Read(name)) << name;
      EXPECT_FALSE(fs::exists(folder.path() / (std::string(name) + "~"))) << name;
    }
  }
}

TEST(StationImport, ANewChainFollowsTheOthersInAllThreeDatums) {
  const ScratchFolder folder(kShippedData);
  const ScratchFolder shipped(kShippedData);
  const CommandRun run = Import(folder);
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  for (const char* name : kFiles) {
    SCOPED_TRACE(name);
    const std::string before = shipped.Read(name);
    const std::string after = folder.Read(name);
    ASSERT_EQ(after.substr(0, before.size()), before);  // the shipped chains kept
    const std::vector<std::string> added = Lines(after.substr(before.size()));
    ASSERT_EQ(added.size(), 3u) << after;
    EXPECT_EQ(added[0].substr(0, 6), " 1234M");
    EXPECT_EQ(added[1].substr(0, 6), " 1234W");
    EXPECT_EQ(added[2].substr(0, 6), " 1234X");
    EXPECT_EQ(added[1].substr(32, 5), "11000");
    // X's published emission delay follows the record (its coding delay is worked back),
    // then the station's name; the master's record names the chain too, W's has no delay.
    EXPECT_EQ(added[2].substr(37), "  27600.00 Example xray\r");
    EXPECT_EQ(added[1].substr(37), "           Example whiskey\r");
    EXPECT_EQ(added[0].substr(37), "           Example master\r");
    EXPECT_EQ(folder.Read(std::string(name) + "~"), before);
  }
  // WGS 84 as given; NAD 27 some 50 m away by PROJ.
  EXPECT_EQ(Lines(folder.Read("FWGS84.")).back().substr(0, 31), " 1234X 3830  0.00N  7430  0.00W");
  EXPECT_NE(Lines(folder.Read("FNAD.")).back().substr(0, 31), " 1234X 3830  0.00N  7430  0.00W");
  EXPECT_NE(run.output.find("WGS 84 to NAD 27 by PROJ's"), std::string::npos) << run.output;

  const CommandRun chains = RunDialgpCommand({"chains", "--datum", "nad"}, "", folder.path());
  EXPECT_EQ(Lines(chains.output).back(), "1234 W X");
}

TEST(StationImport, AChainAlreadyThereIsRefusedUnlessReplacedInPlace) {
  const ScratchFolder folder(kShippedData);
  const std::string older = "gri,letter,lat,lon,coding_delay\n8000,M,53.1000,34.9000,\n"
                            "8000,W,61.8000,33.7000,10000\n8000,X,53.1000,25.4000,25000\n";
  const CommandRun refused = Import(folder, {}, older);
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_NE(refused.errors.find("FWGS84.: already holds chain 8000 (give --replace to replace "
                                "it)"),
            std::string::npos)
      << refused.errors;
  const ScratchFolder shipped(kShippedData);
  for (const char* name : kFiles) EXPECT_EQ(folder.Read(name), shipped.Read(name)) << name;

  // Replaced, 8000 keeps its place between 7990 and 8290; the previous files are kept as
  // NAME~.
  const CommandRun replaced = Import(folder, {"--replace"}, older);
  ASSERT_EQ(replaced.exitStatus, 0) << replaced.errors;
  const std::string before = shipped.Read("FWGS84.");
  const std::string chainsBefore = before.substr(0, before.find(" 8000M"));
  const std::string chainsAfter = before.substr(before.find(" 8290M"));
  EXPECT_EQ(folder.Read("FWGS84."), chainsBefore +
                                         " 8000M 5306  0.00N  3454  0.00E     0\r\n"
                                         " 8000W 6148  0.00N  3342  0.00E 10000\r\n"
                                         " 8000X 5306  0.00N  2524  0.00E 25000\r\n" +
                                         chainsAfter);
  EXPECT_EQ(folder.Read("FWGS84.~"), shipped.Read("FWGS84."));
  // A second replacement keeps the file as it was just before it.
  const std::string first = folder.Read("FWGS84.");
  ASSERT_EQ(Import(folder, {"--replace"}, older).exitStatus, 0);
  EXPECT_EQ(folder.Read("FWGS84.~"), first);
}

// All three files or none: a folder in the way of FWGS72.~ once left FWGS84. replaced.
TEST(StationImport, AFileThatCannotBeKeptChangesNoFile) {
  const ScratchFolder folder(kShippedData);
  fs::create_directory(folder.path() / "FWGS72.~");
  const CommandRun run = Import(folder);
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.errors.find("FWGS72.~: is in the way"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("no file was changed"), std::string::npos) << run.errors;
  const ScratchFolder shipped(kShippedData);
  for (const char* name : kFiles) {
    EXPECT_EQ(folder.Read(name), shipped.Read(name)) << name;
  }
  EXPECT_FALSE(fs::exists(folder.path() / "FWGS84.~"));
}

// The dialogue's command 3 at a position on the imported chain, on WGS 84 and on NAD 27, and
// `dialgp readings` on the same files: the same readings to the printed 0.01 us.
TEST(StationImport, BothFacesReadTheImportedChain) {
  const ScratchFolder folder(kShippedData);
  ASSERT_EQ(Import(folder).exitStatus, 0);
  for (const char* datum : {"3", "2"}) {
    SCOPED_TRACE(datum);
    // 41 30 N, 69 00 W.
    const BinaryRun dialogue = RunDialgp(
        std::string(datum) + "\n1\n1234W\n1234X\n3\n41\n30\n0000\nN\n069\n00\n0000\nW\n4\n",
        folder.path());
    const std::vector<std::string> lines = Lines(dialogue.output);
    std::string shown;
    for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
      if (lines[i].find("ENTER E=EAST") != std::string::npos) shown = lines[i + 2];
    }
    std::istringstream words(shown);
    std::vector<double> numbers;
    for (std::string word; words >> word;) {
      if (word.find('.') != std::string::npos) numbers.push_back(std::stod(word));
    }
    ASSERT_GE(numbers.size(), 2u) << dialogue.output;

    const CommandRun batch =
        RunDialgpCommand({"readings", "--datum", datum[0] == '3' ? "wgs84" : "nad", "--chain",
                          "1234", "-"},
                         "lat,lon\n41 30 N,69 W\n", folder.path());
    ASSERT_EQ(batch.exitStatus, 0) << batch.errors;
    const std::vector<std::string> rows = Lines(batch.output);
    ASSERT_EQ(rows.size(), 2u);
    double td1 = 0.0;
    double td2 = 0.0;
    ASSERT_EQ(std::sscanf(rows[1].c_str(), "%*[^,],%*[^,],%lf,%lf", &td1, &td2), 2) << rows[1];
    EXPECT_NEAR(td1, numbers[numbers.size() - 2], 0.0101) << shown;
    EXPECT_NEAR(td2, numbers[numbers.size() - 1], 0.0101) << shown;
  }
}

// The published emission delay after a record's 37 columns changes nothing the dialogue
// shows: a session on the shipped files and on the same files cut to 37 columns.
TEST(StationImport, TheDialogueReadsThirtySevenColumnsAndIgnoresTheRest) {
  const ScratchFolder withDelays(kShippedData);
  const ScratchFolder cut;
  bool anyDelay = false;
  for (const char* name : kFiles) {
    std::string text;
    for (const std::string& line : Lines(withDelays.Read(name))) {
      anyDelay = anyDelay || line.size() > 38;
      text += line.substr(0, 37) + "\r\n";
    }
    cut.Write(name, text);
  }
  ASSERT_TRUE(anyDelay);
  const std::string session =
      "3\n1\n8000W\n8000X\n3\n55\n30\n0000\nN\n037\n15\n0000\nE\n"
      "2\n5520N 03700E 13398.62 27173.81\n1\n3\n1\n7950W\n7950X\n3\n49\n00\n0000\nN\n143\n00\n0000\nE\n4\n";
  const BinaryRun first = RunDialgp(session, withDelays.path());
  const BinaryRun second = RunDialgp(session, cut.path());
  EXPECT_EQ(first.exitStatus, 0);
  EXPECT_EQ(first.output, second.output);
  EXPECT_EQ(first.output.find("ERROR"), std::string::npos) << first.output;
}

}  // namespace
}  // namespace dialgp::testing
