// KML output of converted positions: the document read back with pugixml (Placemarks in
// order, coordinates lon,lat, the rows without a position in their folder, hostile text),
// and through the built program, read by GPSBabel, another program that reads KML.
#include "text/kml_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_binary.h"
#include "tests/support/scratch_folder.h"

namespace dialgp {
namespace {

// Given as both coordinates, this marks a row without a position. NaN is not equal even to itself,
// so the tests tell such rows by where they land in the document and never by comparing
// coordinates.
constexpr double kNoPosition = std::numeric_limits<double>::quiet_NaN();

// The arguments run latitude first, while KML text runs longitude first. The status becomes the
// point's only property, which the description shows as a line such as "status: fix" between the
// comment and the description text.
Waypoint Point(double latitude, double longitude, std::string name, std::string comment = "",
               std::string description = "", std::string status = "fix") {
  return {latitude,           longitude, std::move(name), std::move(comment),
          std::move(description), {{"status", std::move(status)}}};
}

// A new writer is made for each call, so no rows carry over from one document to the next. The
// text is taken only after End, since before it the document is not closed.
std::string WriteKml(const std::vector<Waypoint>& points) {
  std::unique_ptr<WaypointWriter> writer = MakeKmlWriter();
  std::ostringstream out;
  writer->Begin(out);
  for (const Waypoint& point : points) writer->Write(out, point);
  writer->End(out);
  return out.str();
}

// The document's Placemarks outside and inside the folder of rows without a position.
struct ReadBack {
  // These nodes are handles into the parsed document and own nothing, so the pugi::xml_document
  // has to outlive the ReadBack made from it.
  std::vector<pugi::xml_node> located;
  std::vector<pugi::xml_node> unlocated;
};

// Only direct children of Document count as located, so a Placemark inside a Folder is never
// counted twice. Where an element is absent pugixml gives a null node without children, and the
// lists simply stay empty.
ReadBack Placemarks(const pugi::xml_document& document) {
  ReadBack back;
  const pugi::xml_node root = document.child("kml");
  for (pugi::xml_node node : root.child("Document").children("Placemark")) {
    back.located.push_back(node);
  }
  for (pugi::xml_node folder : root.child("Document").children("Folder")) {
    for (pugi::xml_node node : folder.children("Placemark")) back.unlocated.push_back(node);
  }
  return back;
}

TEST(KmlWriter, PlacemarksInOrderWithTheRowsWithoutAPositionInTheirFolder) {
  // Rows with and without a position alternate: the first, third and fifth are located, the second
  // and fourth are not. Both groups therefore have to keep their order although they arrive mixed.
  const std::string kml = WriteKml({
      Point(55.4999912, 37.2500191, "Kupol wreck", "8000 W/X readings 14627.58 28826.24", "lies E-W"),
      Point(kNoPosition, kNoPosition, "far", "line 3: no fix", "", "no-fix"),
      Point(-33.9, -0.00000001, "south and west, a longitude that rounds to zero"),
      Point(kNoPosition, kNoPosition, "line 5", "line 5: td1 is not a reading", "", "error"),
      Point(12.0, 180.0, "on the date line"),
  });
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(kml.c_str())) << kml;
  EXPECT_STREQ(document.child("kml").attribute("xmlns").value(), "http://www.opengis.net/kml/2.2");
  const ReadBack back = Placemarks(document);
  // The counts are asserted, not just expected, because the code below indexes both lists and the
  // three-row table by position.
  ASSERT_EQ(back.located.size(), 3u) << kml;
  ASSERT_EQ(back.unlocated.size(), 2u) << kml;

  struct Expected {
    const char* name;
    const char* coordinates;
  };
  // Longitude comes first. At seven decimals -0.00000001 rounds to zero and is written without a
  // minus sign, and a longitude of 180 stays 180 here, unlike in GPX.
  const Expected located[] = {{"Kupol wreck", "37.2500191,55.4999912"},
                              {"south and west, a longitude that rounds to zero", "0.0000000,-33.9000000"},
                              {"on the date line", "180.0000000,12.0000000"}};
  for (std::size_t k = 0; k < back.located.size(); ++k) {
    SCOPED_TRACE(located[k].name);
    EXPECT_STREQ(back.located[k].child_value("name"), located[k].name);
    EXPECT_STREQ(back.located[k].child("Point").child_value("coordinates"), located[k].coordinates);
  }
  // The description joins the comment, one line for the property and the description text with
  // line feeds, in that order.
  EXPECT_EQ(std::string(back.located[0].child_value("description")),
            "8000 W/X readings 14627.58 28826.24\nstatus: fix\nlies E-W");
  EXPECT_STREQ(back.unlocated[0].child_value("name"), "far");
  // This row has an empty description, and no line feed is left at the end for it.
  EXPECT_EQ(std::string(back.unlocated[0].child_value("description")),
            "line 3: no fix\nstatus: no-fix");
  // A row without a position has no Point element at all, not one with empty or NaN coordinates. A
  // missing child is a null node, which converts to false.
  EXPECT_FALSE(back.unlocated[1].child("Point"));
  EXPECT_STREQ(back.unlocated[1].parent().child_value("name"), "Rows without a position");
}

TEST(KmlWriter, WithoutRowsWithoutAPositionNoFolder) {
  // One run has no points at all and the other only a located one, so neither gives a reason to
  // write the folder.
  for (const std::vector<Waypoint>& points :
       {std::vector<Waypoint>{}, std::vector<Waypoint>{Point(1.0, 2.0, "a")}}) {
    const std::string kml = WriteKml(points);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(kml.c_str())) << kml;
    EXPECT_FALSE(document.child("kml").child("Document").child("Folder")) << kml;
    EXPECT_EQ(Placemarks(document).located.size(), points.size());
  }
}

// Text that XML cannot hold comes out as U+FFFD; markup characters are escaped.
TEST(KmlWriter, HostileTextStillParses) {
  // The comment holds a lead byte 0xC3 without its continuation byte, a control character, and
  // U+FFFF, which is well-formed UTF-8 but not an XML character.
  const std::string kml = WriteKml({
      Point(1.0, 2.0, "Wreck <A> & \"B\"", "bytes \xC3 and \x01 and \xEF\xBF\xBF", "CR\r\nLF"),
      Point(kNoPosition, kNoPosition, "]]> <!-- -->", "\xFF\xFE"),
  });
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(kml.c_str())) << kml;
  const ReadBack back = Placemarks(document);
  ASSERT_EQ(back.located.size(), 1u);
  ASSERT_EQ(back.unlocated.size(), 1u);
  EXPECT_STREQ(back.located[0].child_value("name"), "Wreck <A> & \"B\"");
  // Each of the three unwritable pieces reads back as one U+FFFD, with the text around it kept.
  // The CR LF pair reads back as a single line feed, because XML parsing turns line ends into LF.
  EXPECT_EQ(std::string(back.located[0].child_value("description")),
            "bytes \xEF\xBF\xBD and \xEF\xBF\xBD and \xEF\xBF\xBD\nstatus: fix\nCR\nLF");
  EXPECT_STREQ(back.unlocated[0].child_value("name"), "]]> <!-- -->");
}

// Past the limit held in memory the rows without a position go to a temporary file: all of
// them still come out, in order, after the located ones.
TEST(KmlWriter, ManyRowsWithoutAPositionKeepTheirOrder) {
  std::vector<Waypoint> points;
  constexpr int kRows = 30000;
  for (int k = 0; k < kRows; ++k) {
    const std::string name = "row " + std::to_string(k);
    // Rows 0, 1000, 2000 and so on up to 29000 get a position, which makes 30 located rows and
    // leaves 29970 without one.
    if (k % 1000 == 0) {
      points.push_back(Point(50.0, 30.0, name));
    } else {
      // The 60 added characters make each row long, so that the rows without a position add up to
      // megabytes.
      points.push_back(Point(kNoPosition, kNoPosition, name,
                             "line " + std::to_string(k) + ": no fix: " + std::string(60, 'x'),
                             "", "no-fix"));
    }
  }
  const std::string kml = WriteKml(points);
  // This guards the test's own premise: should the rows become shorter, it fails here at 3 MiB
  // (3145728 bytes) instead of passing on a small document.
  ASSERT_GT(kml.size(), 3u << 20);
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(kml.c_str()));
  const ReadBack back = Placemarks(document);
  ASSERT_EQ(back.located.size(), 30u);
  ASSERT_EQ(back.unlocated.size(), static_cast<std::size_t>(kRows - 30));
  // This index counts only the rows without a position while k counts all rows, so the skip below
  // must use the same condition as the loop that made them. Row 1 is at index 0, and row 1001 is
  // at index 999.
  std::size_t next = 0;
  for (int k = 0; k < kRows; ++k) {
    if (k % 1000 == 0) continue;
    ASSERT_EQ(back.unlocated[next++].child_value("name"), "row " + std::to_string(k));
  }
}

// ---- through the program ------------------------------------------------------------------

namespace fs = std::filesystem;
using testing::CommandRun;
using testing::RunDialgpCommand;

// DIALGP_SOURCE_DIR is a macro that the build has to define as the path of the source tree;
// without it this file does not compile.
const fs::path kShippedData = fs::path(DIALGP_SOURCE_DIR) / "data";

struct Coordinates {
  double latitude;
  double longitude;
};

// The waypoints GPSBabel reads from a KML file, by way of its CSV output.
std::vector<Coordinates> ReadWithGpsBabel(const fs::path& kml, const testing::ScratchFolder& folder) {
  const fs::path csv = folder.path() / "gpsbabel.csv";
  // The command goes through the shell, so the paths are put in single quotes to keep blanks in
  // them together. What GPSBabel writes to its error stream goes to a file, which the check below
  // shows on failure.
  const std::string command = "gpsbabel -i kml -f '" + kml.string() + "' -o unicsv -F '" +
                              csv.string() + "' 2>'" + (folder.path() / "gpsbabel.err").string() +
                              "'";
  // A gpsbabel that is not installed also gives a status other than 0, so the test then fails and
  // is not skipped.
  EXPECT_EQ(std::system(command.c_str()), 0) << folder.Read("gpsbabel.err");
  std::vector<Coordinates> read;
  std::istringstream lines(folder.Read("gpsbabel.csv"));
  std::string line;
  std::getline(lines, line);  // No,Latitude,Longitude,Name,...
  // The columns are read by position below, so the header is checked first to start with the
  // number, the latitude and the longitude.
  EXPECT_EQ(line.rfind("No,Latitude,Longitude", 0), 0u) << line;
  while (std::getline(lines, line)) {
    // In "1,55.5,37.25,Kupol" the commas are at 1, 6 and 12, so the latitude is the 4 characters
    // from 2 and the longitude the 5 characters from 7. The name comes after the third comma, so
    // commas in it do no harm.
    const std::size_t first = line.find(',');
    const std::size_t second = line.find(',', first + 1);
    const std::size_t third = line.find(',', second + 1);
    read.push_back({std::stod(line.substr(first + 1, second - first - 1)),
                    std::stod(line.substr(second + 1, third - second - 1))});
  }
  return read;
}

// Each command's KML: every row with a position a Placemark where the CSV puts it, which
// GPSBabel reads too, and every other row in the folder.
TEST(KmlOutput, EveryCommandsRowsAsPlacemarksThatGpsBabelReads) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    std::size_t located;
    std::size_t unlocated;
  };
  // Each input mixes rows that give a position with rows that cannot, such as a reading "xx" or a
  // latitude of 91. The two numbers at the end of a case add up to its count of data rows.
  const Case cases[] = {
      {"fix",
       {"fix", "--chain", "8000", "--pairs", "W,X"},
       "td1,td2,name\n14627.58,28826.24,Kupol wreck\n16409.09,28236.22,Black Sea spot\n"
       "17148.31,28826.24,far\nxx,1,bad\n14677.72,28506.40,\n",
       3, 2},
      {"readings",
       {"readings", "--chain", "8000", "--pairs", "W,X"},
       "lat,lon,name\n55.5,37.25,Kupol\n91,0,off the globe\n55 30 N,35 E,Bank 12\n", 2, 1},
      {"calibrate",
       {"calibrate", "--chain", "8000", "--pairs", "W,X"},
       "lat,lon,td1,td2,name\n55.5,37.25,14627.9,28826.0,mark\n55.5,35,x,28506.4,smudged\n", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScratchFolder folder;
    std::vector<std::string> arguments = c.arguments;
    for (const std::string& argument : {std::string("--stations"), kShippedData.string(),
                                        std::string("--quiet"), std::string("-")}) {
      arguments.push_back(argument);
    }
    // The two argument lists differ only in the format and the output file, which is what makes
    // their exit statuses comparable further down.
    std::vector<std::string> kmlArguments = arguments;
    for (const char* argument : {"--format", "kml", "-o", "out.kml"}) {
      kmlArguments.push_back(argument);
    }
    // The program runs in the scratch folder, so the relative name out.kml lands there and nothing
    // is written elsewhere.
    const CommandRun kml = RunDialgpCommand(kmlArguments, c.input, folder.path());
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((folder.path() / "out.kml").c_str())) << kml.errors;
    const ReadBack back = Placemarks(document);
    EXPECT_EQ(back.located.size(), c.located);
    EXPECT_EQ(back.unlocated.size(), c.unlocated);
    // The same exit status as the CSV run's.
    EXPECT_EQ(RunDialgpCommand(arguments, c.input, folder.path()).exitStatus, kml.exitStatus);

    const std::vector<Coordinates> read = ReadWithGpsBabel(folder.path() / "out.kml", folder);
    // GPSBabel should see just the located Placemarks, in the same order. The sizes are asserted
    // because one index serves both lists in the loop.
    ASSERT_EQ(read.size(), back.located.size());
    for (std::size_t k = 0; k < read.size(); ++k) {
      double longitude = 0.0;
      double latitude = 0.0;
      // The text is longitude first, so the targets are given in that order. A result of 2 means
      // that both numbers were read.
      ASSERT_EQ(std::sscanf(back.located[k].child("Point").child_value("coordinates"), "%lf,%lf",
                            &longitude, &latitude),
                2);
      // The coordinates pass through GPSBabel's own CSV text, so they are compared within a
      // millionth of a degree, about 0.1 m of latitude, and not exactly.
      EXPECT_NEAR(read[k].latitude, latitude, 1e-6);
      EXPECT_NEAR(read[k].longitude, longitude, 1e-6);
    }
  }
}

}  // namespace
}  // namespace dialgp
