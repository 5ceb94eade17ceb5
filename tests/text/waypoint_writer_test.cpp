// GPX and GeoJSON output of converted positions: the documents as written, and read back with
// pugixml and nlohmann::json, hostile text included.
#include "text/waypoint_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dialgp {
namespace {

using Properties = std::vector<WaypointProperty>;

// The properties stay empty, because the GPX tests look only at the position and at the name, cmt
// and desc elements made from these strings. An empty comment or description stands for an element
// that is left out.
Waypoint GpxPoint(double latitude, double longitude, std::string name, std::string comment = "",
                  std::string description = "") {
  return {latitude, longitude, std::move(name), std::move(comment), std::move(description), {}};
}

// Name, comment and description stay empty, because the GeoJSON tests find their text in the
// properties alone.
Waypoint GeoJsonPoint(double latitude, double longitude, Properties properties = {}) {
  return {latitude, longitude, "", "", "", std::move(properties)};
}

// This is the full order of calls for one document: Begin once, Write for each point, End once. It
// takes the writer by reference, so the same steps serve both formats and a test may hold its own
// writer.
std::string WriteAll(WaypointWriter& writer, const std::vector<Waypoint>& points) {
  std::ostringstream out;
  writer.Begin(out);
  for (const Waypoint& point : points) writer.Write(out, point);
  writer.End(out);
  return out.str();
}

// The writer made here is a temporary that lives until the whole return expression is done, so the
// reference stays valid while WriteAll runs.
std::string WriteGpx(const std::vector<Waypoint>& points) {
  return WriteAll(*MakeGpxWriter(), points);
}

std::string WriteGeoJson(const std::vector<Waypoint>& points) {
  return WriteAll(*MakeGeoJsonWriter(), points);
}

// Whether `text` is UTF-8 of characters that XML 1.0 allows, written as themselves: a
// character reference could name one it does not allow (pugixml writes U+0001 as "&#01;").
bool HoldsOnlyXmlCharacters(std::string_view text) {
  // A plain ampersand in text is written as &amp;, so in escaped text "&#" can only begin a
  // character reference.
  if (text.find("&#") != std::string_view::npos) return false;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte alone gives the length of the sequence. Continuation bytes and leads that are
    // not valid also get a length here, and the next two checks refuse them.
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Bytes from 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only begin
    // overlong forms.
    if (lead >= 0x80 && lead < 0xC2) return false;
    // No character up to U+10FFFF starts with a byte above 0xF4. The length is checked before the
    // loop reads ahead, so a sequence cut short at the end of the text is refused without reading
    // past it.
    if (lead > 0xF4 || i + length > text.size()) return false;
    // The mask keeps the payload bits of the lead: 0x1F, 0x0F and 0x07 for lengths 2, 3 and 4. For
    // E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC, the euro sign.
    std::uint32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      if ((byte & 0xC0u) != 0x80u) return false;
      c = (c << 6) | (byte & 0x3Fu);
    }
    // Indexed by length, this gives the smallest character that needs that many bytes; the entry
    // for length 0 is not used.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length]) return false;  // overlong
    // These are the characters of XML 1.0: tab, line feed, carriage return and everything from
    // U+0020 on, except the surrogates and U+FFFE and U+FFFF. DEL, 0x7F, is allowed, which is why
    // the control character row below gets it back unchanged.
    const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    if (!allowed) return false;
    i += length;
  }
  return true;
}

TEST(WaypointWriterTest, GpxDocumentOfTwoPoints) {
  const std::string gpx = WriteGpx({GpxPoint(41.5, -70.25, "1", "13377.04 29173.92", "9960 W X"),
                                    GpxPoint(-33.123456789, 151.0, "2")});
  // The whole document is compared, so indentation, attribute order and the final line feed count
  // too. The second point has no comment or description and gets no empty cmt or desc element. Its
  // latitude -33.123456789 rounds to -33.1234568.
  EXPECT_EQ(gpx,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<gpx version=\"1.1\" creator=\"dialgp\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
            "  <wpt lat=\"41.5000000\" lon=\"-70.2500000\">\n"
            "    <name>1</name>\n"
            "    <cmt>13377.04 29173.92</cmt>\n"
            "    <desc>9960 W X</desc>\n"
            "  </wpt>\n"
            "  <wpt lat=\"-33.1234568\" lon=\"151.0000000\">\n"
            "    <name>2</name>\n"
            "  </wpt>\n"
            "</gpx>\n");
}

TEST(WaypointWriterTest, GeoJsonDocumentOfTwoPoints) {
  const std::string geoJson = WriteGeoJson(
      {GeoJsonPoint(41.5, -70.25, {{"name", "1"}, {"td1", "13377.04"}, {"td2", "29173.92"}}),
       GeoJsonPoint(-33.123456789, 151.0)});
  // The comma stands between the two features and none follows the last one, which JSON would not
  // allow. Coordinates are longitude first, the reverse of the arguments above. A point without
  // properties still has an empty properties object.
  EXPECT_EQ(geoJson,
            "{\"type\":\"FeatureCollection\",\"features\":[\n"
            "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":"
            "[-70.2500000,41.5000000]},\"properties\":"
            "{\"name\":\"1\",\"td1\":\"13377.04\",\"td2\":\"29173.92\"}},\n"
            "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":"
            "[151.0000000,-33.1234568]},\"properties\":{}}\n"
            "]}\n");
}

TEST(WaypointWriterTest, DocumentsWithoutPointsAreWellFormed) {
  pugi::xml_document gpx;
  const std::string gpxText = WriteGpx({});
  ASSERT_TRUE(gpx.load_string(gpxText.c_str())) << gpxText;
  EXPECT_STREQ(gpx.document_element().name(), "gpx");
  // By default pugixml drops text that is only white space, so line ends between the gpx tags do
  // not count as children.
  EXPECT_TRUE(gpx.document_element().children().empty());

  const nlohmann::json geoJson = nlohmann::json::parse(WriteGeoJson({}));
  EXPECT_EQ(geoJson["type"], "FeatureCollection");
  // With no points the features must still be an empty array, not null and not left out.
  EXPECT_TRUE(geoJson["features"].is_array());
  EXPECT_TRUE(geoJson["features"].empty());
}

struct CoordinateCase {
  const char* name;
  double latitude;
  double longitude;
  const char* gpxAttributes;  // the wpt's lat and lon
  const char* geoJson;        // the feature's coordinates
};

// The rows where the two formats differ are those at 180 degrees. GPX writes 180 as -180, and this
// has to go by the rounded value: 179.99999996 is below 180 but rounds to 180.0000000, so it
// becomes -180.0000000 too. GeoJSON keeps 180.
const CoordinateCase kCoordinateCases[] = {
    {"seven decimals rounded", 41.12345675001, -70.99999994,
     "lat=\"41.1234568\" lon=\"-70.9999999\"", "[-70.9999999,41.1234568]"},
    {"a rounding carried into the degree", 89.99999996, -0.99999999,
     "lat=\"90.0000000\" lon=\"-1.0000000\"", "[-1.0000000,90.0000000]"},
    // A tiny negative value once came out as "-0.0000000".
    {"a tiny negative value written as zero", -1e-9, -0.0, "lat=\"0.0000000\" lon=\"0.0000000\"",
     "[0.0000000,0.0000000]"},
    // GPX's longitude runs from -180 up to, not including, 180.
    {"180 E", 0.0, 180.0, "lat=\"0.0000000\" lon=\"-180.0000000\"", "[180.0000000,0.0000000]"},
    {"a longitude that rounds to 180 E", 0.0, 179.99999996,
     "lat=\"0.0000000\" lon=\"-180.0000000\"", "[180.0000000,0.0000000]"},
    {"180 W", -90.0, -180.0, "lat=\"-90.0000000\" lon=\"-180.0000000\"",
     "[-180.0000000,-90.0000000]"},
};

TEST(WaypointWriterTest, CoordinatesWithSevenDecimals) {
  for (const CoordinateCase& row : kCoordinateCases) {
    SCOPED_TRACE(row.name);
    const Waypoint point = GeoJsonPoint(row.latitude, row.longitude);
    // Only the opening of the wpt element is searched for, so the rest of the document's layout
    // does not matter here.
    EXPECT_NE(WriteGpx({point}).find(std::string("<wpt ") + row.gpxAttributes), std::string::npos)
        << WriteGpx({point});
    // The closing brace after the array ends the geometry object, so a third coordinate such as an
    // altitude would not match.
    EXPECT_NE(WriteGeoJson({point}).find(std::string("\"coordinates\":") + row.geoJson + "}"),
              std::string::npos)
        << WriteGeoJson({point});
  }
}

// A row without a fix has no position: GeoJSON keeps it as an unlocated feature. (GPX has
// no waypoint without a position: the list's writer leaves such a row out.)
TEST(WaypointWriterTest, GeoJsonPointWithoutFinitePosition) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // The first point lacks a finite latitude and the second a finite longitude; one such value is
  // enough to lose the whole position. The third shows that a finite point after them still gets
  // its geometry.
  const std::vector<Waypoint> points = {{kNaN, 1.0, "no fix", "", "", {{"row", "1"}}},
                                        {1.0, kInfinity, "no fix", "", "", {{"row", "2"}}},
                                        {1.0, 2.0, "fix", "", "", {{"row", "3"}}}};
  const nlohmann::json geoJson = nlohmann::json::parse(WriteGeoJson(points));
  ASSERT_EQ(geoJson["features"].size(), 3u);
  EXPECT_TRUE(geoJson["features"][0]["geometry"].is_null());
  EXPECT_TRUE(geoJson["features"][1]["geometry"].is_null());
  // The point is latitude 1 and longitude 2, so the array reads 2, 1.
  EXPECT_EQ(geoJson["features"][2]["geometry"]["coordinates"], nlohmann::json({2.0, 1.0}));
}

struct TextCase {
  const char* name;
  // This is a std::string and not a char pointer because one of the texts holds a zero byte, which
  // would end a C string.
  std::string written;
  std::string gpxRead;      // what a GPX reader gets back
  std::string geoJsonRead;  // what a GeoJSON reader gets back
};

// U+FFFD as UTF-8: what stands for text that cannot be written.
const std::string kReplaced = "\xEF\xBF\xBD";

// Damaged UTF-8 is replaced in both formats. The start of a valid sequence that is cut short
// becomes one U+FFFD, as E2 82 does, while in the overlong, surrogate and too large cases every
// byte becomes one. Control characters, U+FFFE and U+FFFF are replaced only in GPX, since JSON can
// carry them. This table is built from kReplaced at start-up, so it has to stay below it.
const TextCase kTextCases[] = {
    {"markup characters", "<a href=\"x\">&amp;</a> ]]> 'q'", "<a href=\"x\">&amp;</a> ]]> 'q'",
     "<a href=\"x\">&amp;</a> ]]> 'q'"},
    {"JSON's escapes", "back\\slash \"quoted\" /", "back\\slash \"quoted\" /",
     "back\\slash \"quoted\" /"},
    {"blanks at the ends", "  two blanks  ", "  two blanks  ", "  two blanks  "},
    {"tab and line feed", "a\tb\nc", "a\tb\nc", "a\tb\nc"},
    {"CR LF and a lone CR", "a\r\nb\rc", "a\nb\nc", "a\r\nb\rc"},
    {"control characters", std::string("a\x01z\x1f\x7f", 5) + std::string(1, '\0') + "!",
     "a" + kReplaced + "z" + kReplaced + "\x7f" + kReplaced + "!",
     std::string("a\x01z\x1f\x7f", 5) + std::string(1, '\0') + "!"},
    {"characters beyond ASCII", "41\xC2\xB0 \xE2\x82\xAC \xF0\x9D\x84\x9E \xE2\x80\xA8",
     "41\xC2\xB0 \xE2\x82\xAC \xF0\x9D\x84\x9E \xE2\x80\xA8",
     "41\xC2\xB0 \xE2\x82\xAC \xF0\x9D\x84\x9E \xE2\x80\xA8"},
    {"a Latin-1 byte", "caf\xE9!", "caf" + kReplaced + "!", "caf" + kReplaced + "!"},
    {"a sequence cut short",
     "\xE2\x82"
     "A",
     kReplaced + "A", kReplaced + "A"},
    {"a sequence cut short at the end", "A\xF0\x9D\x84", "A" + kReplaced, "A" + kReplaced},
    {"an overlong slash", "\xC0\xAF", kReplaced + kReplaced, kReplaced + kReplaced},
    {"a surrogate", "\xED\xA0\x80", kReplaced + kReplaced + kReplaced,
     kReplaced + kReplaced + kReplaced},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", kReplaced + kReplaced + kReplaced + kReplaced,
     kReplaced + kReplaced + kReplaced + kReplaced},
    {"U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", kReplaced + kReplaced,
     "\xEF\xBF\xBE\xEF\xBF\xBF"},
};

TEST(WaypointWriterTest, GpxTextReadsBack) {
  for (const TextCase& row : kTextCases) {
    SCOPED_TRACE(row.name);
    // The same text goes into all three elements, so each of them has to escape and replace it in
    // the same way.
    const std::string gpx = WriteGpx({GpxPoint(1.0, 2.0, row.written, row.written, row.written)});
    // The raw text is checked before parsing, because pugixml does not refuse every character that
    // XML forbids, and a zero byte would end the text given to load_string early.
    EXPECT_TRUE(HoldsOnlyXmlCharacters(gpx)) << gpx;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_string(gpx.c_str());
    ASSERT_TRUE(parsed) << parsed.description() << "\n" << gpx;
    const pugi::xml_node wpt = document.child("gpx").child("wpt");
    // A std::string on one side makes this a comparison of the characters and not of two pointers.
    EXPECT_EQ(wpt.child_value("name"), row.gpxRead);
    EXPECT_EQ(wpt.child_value("cmt"), row.gpxRead);
    EXPECT_EQ(wpt.child_value("desc"), row.gpxRead);
  }
}

TEST(WaypointWriterTest, GeoJsonPropertiesReadBack) {
  for (const TextCase& row : kTextCases) {
    SCOPED_TRACE(row.name);
    // The text serves as key and as value, so property names have to be escaped just as the values
    // are.
    const std::string geoJson =
        WriteGeoJson({GeoJsonPoint(1.0, 2.0, {{row.written, row.written}})});
    nlohmann::json document;
    // The parser throws on control characters left raw inside a string and on damaged UTF-8, so a
    // parse without an exception already shows that the text was escaped and repaired.
    ASSERT_NO_THROW(document = nlohmann::json::parse(geoJson)) << geoJson;
    const nlohmann::json& properties = document["features"][0]["properties"];
    ASSERT_EQ(properties.size(), 1u) << geoJson;
    EXPECT_EQ(properties.begin().key(), row.geoJsonRead);
    EXPECT_EQ(properties.begin().value(), row.geoJsonRead);
  }
}

TEST(WaypointWriterTest, GeoJsonPropertiesKeepTheirOrder) {
  const std::string geoJson = WriteGeoJson(
      {GeoJsonPoint(1.0, 2.0, {{"z", "1"}, {"a", "2"}, {"m", ""}, {"a", "3"}, {"0", "4"}})});
  // The plain nlohmann::json type sorts its keys, which would hide their order in the text;
  // ordered_json keeps them as they were read.
  const nlohmann::ordered_json document = nlohmann::ordered_json::parse(geoJson);
  std::vector<std::pair<std::string, std::string>> read;
  for (const auto& [key, value] : document["features"][0]["properties"].items()) {
    // Asking for a std::string throws if the value is a JSON number, so this also shows that "1"
    // was written as text.
    read.emplace_back(key, value.get<std::string>());
  }
  // Of the two "a", the later value stands in the earlier place.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"z", "1"}, {"a", "3"}, {"m", ""}, {"0", "4"}};
  EXPECT_EQ(read, expected);
}

// Each feature has its own point's properties, whether the keys are those of the point
// before or not.
TEST(WaypointWriterTest, GeoJsonPropertiesOfEachPoint) {
  // The points in turn keep the keys of the one before, change one, drop one, have none, repeat
  // one and return to the first set. A writer that reuses anything from the previous point would
  // show stale keys or values here. An empty text value stays an empty string.
  const std::vector<Properties> written = {{{"row", "1"}, {"td1", "13377.04"}},
                                           {{"row", "2"}, {"td1", ""}},
                                           {{"row", "3"}, {"td2", "29173.92"}},
                                           {{"row", "4"}},
                                           {},
                                           {{"row", "6"}, {"row", "6b"}},
                                           {{"row", "7"}, {"td1", "13377.04"}}};
  std::vector<Waypoint> points;
  for (const Properties& properties : written) points.push_back(GeoJsonPoint(1.0, 2.0, properties));
  const nlohmann::ordered_json document = nlohmann::ordered_json::parse(WriteGeoJson(points));
  const std::vector<Properties> expected = {{{"row", "1"}, {"td1", "13377.04"}},
                                            {{"row", "2"}, {"td1", ""}},
                                            {{"row", "3"}, {"td2", "29173.92"}},
                                            {{"row", "4"}},
                                            {},
                                            {{"row", "6b"}},
                                            {{"row", "7"}, {"td1", "13377.04"}}};
  ASSERT_EQ(document["features"].size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The trace names the index of the point, since the comparison alone would not tell which one
    // failed.
    SCOPED_TRACE(i);
    Properties read;
    for (const auto& [key, value] : document["features"][i]["properties"].items()) {
      read.emplace_back(key, value.get<std::string>());
    }
    EXPECT_EQ(read, expected[i]);
  }
}

// A number property is a JSON number, an empty one null (a row without a fix), a whole one
// an integer; text stays a string even when it looks like a number.
TEST(WaypointWriterTest, GeoJsonNumbersAreJsonNumbers) {
  const std::unique_ptr<WaypointWriter> writer = MakeGeoJsonWriter();
  // The third member marks a property as a number; where other tests leave it out, the value is
  // written as text. td1 looks like a number but is marked as text, so it keeps its quotes.
  const Properties first = {{"td1", "13377.04", false}, {"lat", "55.4999912", true},
                            {"passes", "4", true},      {"error_m", "", true},
                            {"status", "fix", false}};
  // The second point has the same keys but swaps which numbers are empty, so whether null is
  // written has to be decided for each value. A "0" is a number and must not be taken for an empty
  // one.
  const Properties second = {{"td1", "1", false},  {"lat", "", true},
                             {"passes", "0", true}, {"error_m", "120.7", true},
                             {"status", "no-fix", false}};
  const std::string text = WriteAll(*writer, {GeoJsonPoint(1.0, 2.0, first),
                                              GeoJsonPoint(std::nan(""), 2.0, second)});
  // The text is searched without parsing it, which shows that the digits come out as they were
  // given: 55.4999912 is unquoted and 4 has no decimal point.
  EXPECT_NE(text.find(R"({"td1":"13377.04","lat":55.4999912,"passes":4,"error_m":null,)"
                      R"("status":"fix"})"),
            std::string::npos)
      << text;
  // The NaN latitude of the second point makes its geometry null, while its properties are still
  // written in full.
  EXPECT_NE(text.find(R"("geometry":null,"properties":{"td1":"1","lat":null,"passes":0,)"
                      R"("error_m":120.7,"status":"no-fix"})"),
            std::string::npos)
      << text;
}

// Each point is written when it comes, not held for the end of the document.
TEST(WaypointWriterTest, PointsAreWrittenAsTheyCome) {
  // Both functions take no arguments and return the same type, so they can stand in one list and
  // be called through the same loop variable.
  for (auto make : {MakeGpxWriter, MakeGeoJsonWriter}) {
    const std::unique_ptr<WaypointWriter> writer = make();
    std::ostringstream out;
    writer->Begin(out);
    // The length after Begin marks where the search starts, so the match has to come from what
    // Write added and not from the head of the document.
    const std::size_t head = out.str().size();
    writer->Write(out, {1.0, 2.0, "n", "", "", {{"k", "v"}}});
    // 2.0000000 is the longitude just written. End has not been called at this point, so a writer
    // that held its points back until then would fail here.
    EXPECT_NE(out.str().find("2.0000000", head), std::string::npos) << out.str();
  }
}

}  // namespace
}  // namespace dialgp
