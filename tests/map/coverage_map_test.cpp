// The coverage map: its projection against the sphere's own distances and directions, and the
// map of chain 8000 W,X read back through that projection, its stations, lines of position and
// error bands held against the chain model; the runs that end without a map.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <pugixml.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "stations/chain_catalog.h"
#include "map/coverage_svg.h"
#include "map/map_projection.h"
#include "chain/dial_readings.h"
#include "chain/ellipsoid.h"
#include "geodesy/geodesic_inverse.h"
#include "tests/support/run_binary.h"
#include "tests/support/scratch_folder.h"

namespace dialgp::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kShippedData = fs::path(DIALGP_SOURCE_DIR) / "data";
// The map's grid: the readings and the error are found every kCell pixels.
constexpr double kCell = 3.0;

// ---- The projection ----

// The great-circle distance (metres on the map's sphere) and the initial direction (degrees
// clockwise from north) from a to b, by the haversine and the usual bearing formula.
struct Course {
  double distance;
  double bearing;
};
Course CourseOnSphere(GeoPosition a, GeoPosition b) {
  const double lat1 = a.latitude * kRadiansPerDegree;
  const double lat2 = b.latitude * kRadiansPerDegree;
  const double dLon = (b.longitude - a.longitude) * kRadiansPerDegree;
  const double h = std::pow(std::sin((lat2 - lat1) / 2), 2) +
                   std::cos(lat1) * std::cos(lat2) * std::pow(std::sin(dLon / 2), 2);
  const double distance = 2 * kMapSphereRadius * std::asin(std::sqrt(h));
  const double bearing = std::atan2(
      std::sin(dLon) * std::cos(lat2),
      std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLon));
  return {distance, std::fmod(bearing / kRadiansPerDegree + 360.0, 360.0)};
}

double AngleBetween(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

TEST(CoverageProjectionTest, DrawsDistanceAndDirectionFromTheCentreTrueAndReadsBack) {
  struct Case {
    GeoPosition centre;
    GeoPosition position;
  };
  const std::vector<Case> cases = {
      {{56.08, 31.16}, {61.759, 33.695}},  // chain 8000: Petrozavodsk
      {{56.08, 31.16}, {44.889, 33.873}},  // Simferopol
      {{50.0, 145.0}, {53.13, 157.70}},    // chain 7950: Petropavlovsk-Kamchatsky
      {{52.0, 179.5}, {51.0, -175.0}},     // across the date line
      {{85.0, 0.0}, {80.0, 180.0}},        // over the pole
      {{-40.0, 170.0}, {-33.9, 151.2}},    // the southern hemisphere
      {{10.0, -60.0}, {-9.5, 119.0}},      // near the antipode
      {{0.0, 0.0}, {0.0, 90.0}},           // a quarter round
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.position.latitude << "," << c.position.longitude << " from "
                 << c.centre.latitude << "," << c.centre.longitude);
    const MapProjection projection(c.centre, 2500.0, {400.0, 300.0});
    const MapPoint point = projection.Forward(c.position);
    const Course course = CourseOnSphere(c.centre, c.position);
    const double dx = point.x - 400.0;
    const double dy = 300.0 - point.y;
    EXPECT_NEAR(std::hypot(dx, dy) * 2500.0, course.distance, 1e-3);
    EXPECT_LT(AngleBetween(std::atan2(dx, dy) / kRadiansPerDegree, course.bearing), 1e-7);
    const std::optional<GeoPosition> back = projection.Inverse(point);
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(back->latitude, c.position.latitude, 1e-9);
    EXPECT_LT(AngleBetween(back->longitude, c.position.longitude), 1e-9);
    EXPECT_GT(back->longitude, -180.0);
    EXPECT_LE(back->longitude, 180.0);
  }
  // The centre is drawn at the origin, and nothing lies beyond the antipode's circle.
  const MapProjection projection({20.0, -30.0}, 1000.0, {0.0, 0.0});
  const MapPoint centre = projection.Forward({20.0, -30.0});
  EXPECT_EQ(centre.x, 0.0);
  EXPECT_EQ(centre.y, 0.0);
  const double antipode = kMapSphereRadius * std::numbers::pi / 1000.0;
  EXPECT_TRUE(projection.Inverse({antipode * 0.999, 0.0}).has_value());
  EXPECT_FALSE(projection.Inverse({0.0, antipode * 1.001}).has_value());
}

TEST(CoverageProjectionTest, MiddleIsTheMeanDirection) {
  const std::array<GeoPosition, 2> equator{{{0.0, 10.0}, {0.0, 30.0}}};
  const GeoPosition middle = MapProjection::MiddleOf(equator);
  EXPECT_NEAR(middle.latitude, 0.0, 1e-12);
  EXPECT_NEAR(middle.longitude, 20.0, 1e-12);
  // Across the date line, and not at the mean of the numbers.
  const std::array<GeoPosition, 2> dateLine{{{10.0, 170.0}, {10.0, -170.0}}};
  EXPECT_NEAR(std::fabs(MapProjection::MiddleOf(dateLine).longitude), 180.0, 1e-9);
  EXPECT_GT(MapProjection::MiddleOf(dateLine).latitude, 10.0);
}

// ---- The map of chain 8000 W,X ----

// The path data of lines: each subpath's points, "M x y L x y ... [Z]".
struct Subpath {
  std::vector<MapPoint> points;
  bool closed = false;
};
std::vector<Subpath> ReadLines(const std::string& d) {
  std::vector<Subpath> lines;
  const char* p = d.c_str();
  std::vector<double> numbers;
  while (*p != '\0') {
    if (*p == 'M') {
      lines.emplace_back();
      ++p;
    } else if (*p == 'L' || *p == ' ') {
      ++p;
    } else if (*p == 'Z') {
      lines.back().closed = true;
      ++p;
    } else {
      char* end = nullptr;
      const double x = std::strtod(p, &end);
      if (end == p) ADD_FAILURE() << "unreadable path data at: " << p;
      if (end == p) return lines;
      p = end;
      while (*p == ' ') ++p;
      const double y = std::strtod(p, &end);
      p = end;
      lines.back().points.push_back({x, y});
    }
  }
  return lines;
}

// Points `spacing` pixels apart along a closed line, from its first point.
std::vector<MapPoint> Every(const Subpath& loop, double spacing) {
  std::vector<MapPoint> points;
  double next = 0.0;
  double walked = 0.0;
  for (std::size_t k = 0; k < loop.points.size(); ++k) {
    const MapPoint a = loop.points[k];
    const MapPoint b = loop.points[(k + 1) % loop.points.size()];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    for (; next <= walked + length && length > 0.0; next += spacing) {
      const double t = (next - walked) / length;
      points.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
    }
    walked += length;
  }
  return points;
}

// Whether closed lines enclose a point, by the even-odd rule of their fill.
bool Encloses(const std::vector<Subpath>& loops, MapPoint point) {
  bool inside = false;
  for (const Subpath& loop : loops) {
    const std::vector<MapPoint>& p = loop.points;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
      if ((p[i].y > point.y) != (p[j].y > point.y) &&
          point.x < p[j].x + (p[i].x - p[j].x) * (point.y - p[j].y) / (p[i].y - p[j].y)) {
        inside = !inside;
      }
    }
  }
  return inside;
}

class CoverageMapTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new ScratchFolder(kShippedData);
    run_ = new CommandRun(RunDialgpCommand(
        {"coverage", "--chain", "8000", "--pairs", "W,X", "-o", "map.svg"}, "", folder_->path()));
    text_ = new std::string(folder_->Read("map.svg"));
    document_ = new pugi::xml_document;
    parsed_ = document_->load_string(text_->c_str());
    const pugi::xml_node svg = document_->child("svg");
    projection_ = new MapProjection(
        {svg.attribute("data-centre-lat").as_double(),
         svg.attribute("data-centre-lon").as_double()},
        svg.attribute("data-metres-per-px").as_double(),
        {svg.attribute("data-origin-x").as_double(), svg.attribute("data-origin-y").as_double()});
    catalog_ = new ChainCatalog(kDatums[2], kShippedData.string());
    std::string message;
    chain_ = catalog_->Find(8000, {'W', 'X'}, message);
  }
  static void TearDownTestSuite() {
    delete catalog_;
    delete projection_;
    delete document_;
    delete text_;
    delete run_;
    delete folder_;
  }

  void SetUp() override {
    ASSERT_EQ(run_->exitStatus, 0) << run_->errors;
    ASSERT_TRUE(parsed_) << parsed_.description();
    ASSERT_NE(chain_, nullptr);
  }

  static pugi::xml_node Svg() { return document_->child("svg"); }

  // The position drawn at a pixel, as the chain model takes it: radians, longitude west.
  struct ModelPosition {
    double latitude, longitude;
  };
  static ModelPosition At(MapPoint point) {
    const std::optional<GeoPosition> position = projection_->Inverse(point);
    EXPECT_TRUE(position.has_value());
    if (!position) return {0.0, 0.0};
    return {position->latitude * kRadiansPerDegree, -position->longitude * kRadiansPerDegree};
  }

  // Metres from the position to the farthest of the master and the two secondaries.
  static double FarthestStation(ModelPosition at) {
    const ChainModel& setup = chain_->chain;
    double farthest = 0.0;
    const std::array<std::array<double, 2>, 3> stations{
        {{setup.masterLatitude(0), setup.masterLongitude(0)},
         {setup.secondaryLatitude(0), setup.secondaryLongitude(0)},
         {setup.secondaryLatitude(1), setup.secondaryLongitude(1)}}};
    for (const auto& station : stations) {
      double distance = 0.0;
      double azimuth = 0.0;
      setup.ellipsoid().Inverse(station[0], station[1], at.latitude, at.longitude, distance,
                                azimuth);
      farthest = std::max(farthest, distance);
    }
    return farthest;
  }

  // Whether a field (of a model position) takes `level` within `radius` pixels of a point: it
  // lies between the field's least and greatest values at the point and round it.
  template <class Field>
  static bool TakesWithin(MapPoint point, double radius, double level, const Field& field) {
    double least = field(At(point));
    double greatest = least;
    for (int k = 0; k < 16; ++k) {
      const double angle = k * std::numbers::pi / 8;
      const double value =
          field(At({point.x + radius * std::cos(angle), point.y + radius * std::sin(angle)}));
      least = std::min(least, value);
      greatest = std::max(greatest, value);
    }
    return least <= level && level <= greatest;
  }

  // The 2drms error at a position from the readings' rates of change found by differences,
  // the steps measured along the ellipsoid: 2 sigma sqrt(|g1|^2 + |g2|^2) / |det(g1, g2)|.
  static double ErrorByDifferences(ModelPosition at, double sigma) {
    constexpr double kStep = 1e-5;  // radians, some 60 m
    const auto readings = [&](double latitude, double longitude) {
      return DialReadingsAt(chain_->chain, latitude, longitude);
    };
    const auto span = [&](double lat1, double lon1, double lat2, double lon2) {
      double distance = 0.0;
      double azimuth = 0.0;
      chain_->chain.ellipsoid().Inverse(lat1, lon1, lat2, lon2, distance, azimuth);
      return distance;
    };
    const auto north = readings(at.latitude + kStep, at.longitude);
    const auto south = readings(at.latitude - kStep, at.longitude);
    const auto east = readings(at.latitude, at.longitude - kStep);  // west positive
    const auto west = readings(at.latitude, at.longitude + kStep);
    const double northSpan =
        span(at.latitude - kStep, at.longitude, at.latitude + kStep, at.longitude);
    const double eastSpan =
        span(at.latitude, at.longitude + kStep, at.latitude, at.longitude - kStep);
    const std::array<double, 2> gEast{(east[0] - west[0]) / eastSpan,
                                      (east[1] - west[1]) / eastSpan};
    const std::array<double, 2> gNorth{(north[0] - south[0]) / northSpan,
                                       (north[1] - south[1]) / northSpan};
    const double det = gEast[0] * gNorth[1] - gNorth[0] * gEast[1];
    const double squares =
        gEast[0] * gEast[0] + gNorth[0] * gNorth[0] + gEast[1] * gEast[1] + gNorth[1] * gNorth[1];
    return 2.0 * sigma * std::sqrt(squares) / std::fabs(det);
  }

  static inline ScratchFolder* folder_ = nullptr;
  static inline CommandRun* run_ = nullptr;
  static inline std::string* text_ = nullptr;
  static inline pugi::xml_document* document_ = nullptr;
  static inline pugi::xml_parse_result parsed_;
  static inline MapProjection* projection_ = nullptr;
  static inline ChainCatalog* catalog_ = nullptr;
  static inline const PreparedChain* chain_ = nullptr;
};

TEST_F(CoverageMapTest, NamesTheChainAndDrawsItsStationsWhereTheProjectionPutsThem) {
  std::string title;
  for (const pugi::xml_node text : Svg().children("text")) {
    title += text.text().as_string() + std::string("\n");
  }
  for (const char* part : {"8000", "M\u2013W", "M\u2013X", "WGS-84", "0.1 \u00b5s", "2000 km"}) {
    EXPECT_NE(title.find(part), std::string::npos) << part << " in\n" << title;
  }

  // The transmitter file's positions, degrees north and east.
  const std::map<std::string, GeoPosition> expected{
      {"M", {53 + 7 / 60.0 + 50.6 / 3600, 34 + 54 / 60.0 + 44.8 / 3600}},
      {"W", {61 + 45 / 60.0 + 32.4 / 3600, 33 + 41 / 60.0 + 40.4 / 3600}},
      {"X", {53 + 7 / 60.0 + 55.2 / 3600, 25 + 23 / 60.0 + 46.0 / 3600}},
  };
  const std::map<std::string, std::string> labels{{"M", "Karachev (near Bryansk) (M)"},
                                                  {"W", "Petrozavodsk (W)"},
                                                  {"X", "Slonim (Belarus) (X)"}};
  std::set<std::string> seen;
  for (const pugi::xpath_node& found : Svg().select_nodes("//g[@data-letter]")) {
    const pugi::xml_node station = found.node();
    const std::string letter = station.attribute("data-letter").value();
    SCOPED_TRACE(letter);
    ASSERT_TRUE(expected.contains(letter));
    seen.insert(letter);
    const GeoPosition position{station.attribute("data-lat").as_double(),
                               station.attribute("data-lon").as_double()};
    EXPECT_NEAR(position.latitude, expected.at(letter).latitude, 1e-6);
    EXPECT_NEAR(position.longitude, expected.at(letter).longitude, 1e-6);
    const MapPoint drawn = projection_->Forward(position);
    const pugi::xml_node mark = station.child("circle");
    EXPECT_NEAR(mark.attribute("cx").as_double(), drawn.x, 0.06);
    EXPECT_NEAR(mark.attribute("cy").as_double(), drawn.y, 0.06);
    // Labelled with the name the transmitter file gives it, and its letter.
    EXPECT_EQ(station.child("text").text().as_string(), labels.at(letter));
  }
  EXPECT_EQ(seen.size(), 3u);
  // The baselines run from the master to each secondary.
  const auto baselines = Svg().select_nodes("//g[@id='baselines']/path");
  ASSERT_EQ(baselines.size(), 2u);
  const MapPoint master = projection_->Forward(expected.at("M"));
  for (const char* letter : {"W", "X"}) {
    const auto line =
        ReadLines(baselines[std::string(letter) == "W" ? 0 : 1].node().attribute("d").value());
    ASSERT_EQ(line.size(), 1u);
    const MapPoint secondary = projection_->Forward(expected.at(letter));
    EXPECT_NEAR(line[0].points.front().x, master.x, 0.06);
    EXPECT_NEAR(line[0].points.front().y, master.y, 0.06);
    EXPECT_NEAR(line[0].points.back().x, secondary.x, 0.06);
    EXPECT_NEAR(line[0].points.back().y, secondary.y, 0.06);
  }
}

TEST_F(CoverageMapTest, LinesOfPositionFollowTheirReadingsAcrossTheWholeArea) {
  const double metresPerPixel = projection_->metresPerPixel();
  const double range = 2000e3;
  std::array<std::set<long long>, 2> levels;
  std::array<std::set<std::string>, 2> colours;
  // The points of the lines farther than 0.3 pixel from their line of position; those, where
  // the line bends sharper than the grid of kCell pixels it is traced on can follow (round a
  // station, or a baseline extension), must be within a cell of it.
  std::size_t points = 0;
  std::size_t coarse = 0;
  for (const pugi::xpath_node& found : Svg().select_nodes("//g[@id='lattice']/path")) {
    const pugi::xml_node path = found.node();
    const std::size_t pair = path.attribute("data-pair").as_uint();
    const long long td = path.attribute("data-td").as_llong();
    ASSERT_TRUE(pair == 1u || pair == 2u);
    ASSERT_EQ(td % 100, 0);
    SCOPED_TRACE(::testing::Message() << "pair " << pair << " td " << td);
    EXPECT_TRUE(levels[pair - 1].insert(td).second) << "one path per line";
    colours[pair - 1].insert(path.attribute("stroke").value());
    for (const Subpath& line : ReadLines(path.attribute("d").value())) {
      ASSERT_GE(line.points.size(), 2u);
      // The vertices and the middles of the segments between them.
      std::vector<MapPoint> alongLine;
      for (std::size_t k = 0; k < line.points.size(); ++k) {
        if (k > 0) {
          alongLine.push_back({(line.points[k - 1].x + line.points[k].x) / 2,
                               (line.points[k - 1].y + line.points[k].y) / 2});
        }
        alongLine.push_back(line.points[k]);
      }
      for (const MapPoint& vertex : alongLine) {
        const ModelPosition at = At(vertex);
        const ReadingsWithGradients readings =
            DialReadingsWithGradientsAt(chain_->chain, at.latitude, at.longitude);
        const ReadingGradient& g = readings.gradients[pair - 1];
        const double miss = readings.readings[pair - 1] - static_cast<double>(td);
        ++points;
        if (std::fabs(miss) / std::hypot(g.east, g.north) / metresPerPixel > 0.3) {
          ++coarse;
          EXPECT_TRUE(TakesWithin(vertex, kCell, static_cast<double>(td),
                                  [&](ModelPosition p) {
                                    return DialReadingsAt(chain_->chain, p.latitude,
                                                          p.longitude)[pair - 1];
                                  }))
              << vertex.x << "," << vertex.y;
        }
        EXPECT_LE(FarthestStation(at), range + 0.3 * metresPerPixel);
      }
      // A line ends only at the limit of reception.
      if (!line.closed) {
        for (const MapPoint& end : {line.points.front(), line.points.back()}) {
          EXPECT_NEAR(FarthestStation(At(end)), range, 0.5 * metresPerPixel);
        }
      }
    }
  }
  EXPECT_LT(coarse, points / 50);
  // Every line between the lowest and the highest of each pair: pair 1 (M-W) spans some
  // 2 x 3217 us about its emission delay of 13217 us, pair 2 (M-X) 2 x 2125 us about 27125 us.
  for (std::size_t pair = 0; pair < 2; ++pair) {
    SCOPED_TRACE(pair + 1);
    ASSERT_FALSE(levels[pair].empty());
    EXPECT_EQ(*levels[pair].rbegin() - *levels[pair].begin(),
              100 * static_cast<long long>(levels[pair].size() - 1));
    EXPECT_EQ(colours[pair].size(), 1u);
  }
  EXPECT_GE(levels[0].size(), 50u);
  EXPECT_LE(*levels[0].begin(), 10100);
  EXPECT_GE(*levels[0].rbegin(), 16300);
  EXPECT_GE(levels[1].size(), 35u);
  EXPECT_NE(*colours[0].begin(), *colours[1].begin());

  // The labels name lines of their pair, in its colour.
  int labels = 0;
  for (const pugi::xpath_node& found : Svg().select_nodes("//g[@id='lattice-labels']/text")) {
    const pugi::xml_node label = found.node();
    const std::string fill = label.attribute("fill").value();
    const long long td = std::stoll(label.text().as_string());
    const std::size_t pair = fill == *colours[0].begin() ? 0 : 1;
    EXPECT_EQ(fill, *colours[pair].begin());
    EXPECT_TRUE(levels[pair].contains(td)) << td;
    ++labels;
  }
  EXPECT_GE(labels, 10);
}

TEST_F(CoverageMapTest, ErrorBandsHoldTheErrorOfTheirArea) {
  // Each band's shape is its area and that of the better bands, drawn worst first, so that a
  // point shows the best band whose shape holds it.
  struct Band {
    double high;  // metres
    std::vector<Subpath> loops;
  };
  std::vector<Band> bands;
  for (const pugi::xpath_node& found : Svg().select_nodes("//g[@id='error-bands']/path")) {
    const pugi::xml_node path = found.node();
    bands.push_back({std::strtod(path.attribute("data-max-m").value(), nullptr),
                     ReadLines(path.attribute("d").value())});
    SCOPED_TRACE(bands.back().high);
    for (const Subpath& loop : bands.back().loops) EXPECT_TRUE(loop.closed);
    if (bands.size() >= 2) {
      EXPECT_LT(bands.back().high, bands[bands.size() - 2].high);
    }
  }
  ASSERT_GE(bands.size(), 5u);
  EXPECT_TRUE(std::isinf(bands.front().high));
  EXPECT_STREQ(Svg().select_node("//g[@id='error-bands']/path").node().attribute("d").value(),
               Svg().select_node("//path[@id='reception-limit']").node().attribute("d").value());

  // The outline of a band's shape, where it lies within reception, runs where the error is
  // the band's upper limit: within 3 %, or where the error changes too fast for that (near a
  // station or a baseline extension) within a cell.
  const double metresPerPixel = projection_->metresPerPixel();
  const auto error = [](ModelPosition at) { return ErrorByDifferences(at, 0.1); };
  std::size_t checked = 0;
  std::size_t coarse = 0;
  for (std::size_t band = 1; band < bands.size(); ++band) {
    SCOPED_TRACE(::testing::Message() << "up to " << bands[band].high << " m");
    for (const Subpath& loop : bands[band].loops) {
      for (const MapPoint& point : Every(loop, 15.0)) {
        const ModelPosition at = At(point);
        if (FarthestStation(at) > 2000e3 - metresPerPixel) continue;
        ++checked;
        if (std::fabs(std::log(error(at) / bands[band].high)) <= 0.03) continue;
        ++coarse;
        EXPECT_TRUE(TakesWithin(point, kCell, bands[band].high, error))
            << point.x << "," << point.y;
      }
    }
  }
  EXPECT_GT(checked, 100u);
  EXPECT_LT(coarse, checked / 10);

  // Points within reception show the band of their error, on the same terms.
  const pugi::xml_node frame = Svg().select_node("//clipPath[@id='map-frame']/rect").node();
  std::mt19937 random(8000);
  std::uniform_real_distribution<double> across(
      frame.attribute("x").as_double(),
      frame.attribute("x").as_double() + frame.attribute("width").as_double());
  std::uniform_real_distribution<double> down(
      frame.attribute("y").as_double(),
      frame.attribute("y").as_double() + frame.attribute("height").as_double());
  std::set<std::size_t> shown;
  std::size_t inside = 0;
  std::size_t coarsePoints = 0;
  for (int k = 0; k < 300; ++k) {
    const MapPoint point{across(random), down(random)};
    const ModelPosition at = At(point);
    const double beyond = (FarthestStation(at) - 2000e3) / metresPerPixel;  // pixels
    if (beyond > 1.0) {
      EXPECT_FALSE(Encloses(bands.front().loops, point));
    }
    if (beyond > -1.0) continue;
    ++inside;
    EXPECT_TRUE(Encloses(bands.front().loops, point));
    std::size_t best = 0;
    for (std::size_t band = 1; band < bands.size(); ++band) {
      if (Encloses(bands[band].loops, point)) best = band;
    }
    shown.insert(best);
    const double high = bands[best].high;
    const double low = best + 1 < bands.size() ? bands[best + 1].high : 0.0;
    const double here = error(at);
    SCOPED_TRACE(::testing::Message() << point.x << "," << point.y << ": " << here << " m");
    if (here > high * 1.03) {
      ++coarsePoints;
      EXPECT_TRUE(TakesWithin(point, kCell, high, error));
    } else if (here < low / 1.03) {
      ++coarsePoints;
      EXPECT_TRUE(TakesWithin(point, kCell, low, error));
    }
  }
  EXPECT_GT(inside, 100u);
  EXPECT_LE(coarsePoints, inside / 50);
  EXPECT_GE(shown.size(), 5u);
}

// The distance in pixels from a point to the nearest segment of some lines.
double DistanceToLines(const std::vector<Subpath>& lines, MapPoint point) {
  double nearest = std::numeric_limits<double>::infinity();
  for (const Subpath& line : lines) {
    for (std::size_t k = 1; k < line.points.size(); ++k) {
      const MapPoint a = line.points[k - 1];
      const MapPoint b = line.points[k];
      const double dx = b.x - a.x;
      const double dy = b.y - a.y;
      const double length = dx * dx + dy * dy;
      const double t =
          length > 0.0 ? std::clamp(((point.x - a.x) * dx + (point.y - a.y) * dy) / length, 0.0, 1.0)
                       : 0.0;
      nearest = std::min(nearest, std::hypot(point.x - a.x - t * dx, point.y - a.y - t * dy));
    }
  }
  return nearest;
}

TEST_F(CoverageMapTest, CoastLiesWhereTheProjectionPutsKnownCapes) {
  const auto coasts = Svg().select_nodes("//g[@class='coast']");
  ASSERT_EQ(coasts.size(), 1u);
  const pugi::xml_node coast = coasts[0].node();
  // Under everything drawn on the map: after the page's and the map's background only.
  std::size_t before = 0;
  for (pugi::xml_node node = coast.previous_sibling(); node; node = node.previous_sibling()) {
    if (std::string(node.name()) == "rect" || std::string(node.name()) == "g") ++before;
  }
  EXPECT_EQ(before, 2u);
  EXPECT_STREQ(coast.attribute("clip-path").value(), "url(#map-frame)");
  // The coast keeps the map small enough to publish.
  EXPECT_LE(text_->size(), 500u * 1000u);
  const std::vector<Subpath> shore =
      ReadLines(coast.select_node("path[@class='coastline']").node().attribute("d").value());
  const std::vector<Subpath> land =
      ReadLines(coast.select_node("path[@class='land']").node().attribute("d").value());
  ASSERT_FALSE(shore.empty());
  ASSERT_FALSE(land.empty());

  // Capes, degrees north and east to 0.01 degree, where the 1:50 m shore passes within some
  // 2.5 km of them: half a pixel of this map, which is some 4.7 km.
  struct Cape {
    const char* name;
    GeoPosition position;
  };
  const Cape capes[] = {
      {"Cape Meganom, Crimea", {44.80, 35.08}},
      {"Cape Sarych, Crimea", {44.39, 33.74}},
      {"Ristna, Hiiumaa", {58.92, 22.05}},
      {"Hanko, Finland", {59.82, 22.92}},
  };
  for (const Cape& cape : capes) {
    SCOPED_TRACE(cape.name);
    const MapPoint at = projection_->Forward(cape.position);
    EXPECT_LE(DistanceToLines(shore, at), 1.0) << at.x << "," << at.y;
  }
  // Land inland, sea offshore, by the fill's even-odd rule.
  struct Place {
    const char* name;
    GeoPosition position;
    bool land;
  };
  const Place places[] = {
      {"Moscow", {55.75, 37.62}, true},       {"Minsk", {53.90, 27.56}, true},
      {"Gulf of Riga", {57.6, 23.6}, false},  {"the Black Sea", {43.5, 34.0}, false},
      {"Gotland Deep", {57.3, 20.0}, false},  {"Kyiv", {50.45, 30.52}, true},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    EXPECT_EQ(Encloses(land, projection_->Forward(place.position)), place.land);
  }
}

// The hatch of ambiguous fixes: the README's Black Sea spot, whose readings fit a point near
// Kharkiv as well, lies in it at both of its crossings; the README's first spot, a fix with a
// single crossing, does not.
TEST_F(CoverageMapTest, AmbiguousAreaHoldsBothCrossingsOfATwinSpot) {
  const pugi::xml_node area = Svg().select_node("//path[@id='ambiguous-area']").node();
  ASSERT_TRUE(area);
  EXPECT_STREQ(area.attribute("fill").value(), "url(#ambiguous-hatch)");
  ASSERT_TRUE(Svg().select_node("//pattern[@id='ambiguous-hatch']"));
  const std::vector<Subpath> loops = ReadLines(area.attribute("d").value());
  EXPECT_TRUE(Encloses(loops, projection_->Forward({43.9995182, 38.0002910})));
  EXPECT_TRUE(Encloses(loops, projection_->Forward({49.8752855, 34.0357911})));
  EXPECT_FALSE(Encloses(loops, projection_->Forward({55.4999912, 37.2500191})));
}

// Each station's label lies inside the map, clear of the edges.
TEST_F(CoverageMapTest, StationLabelsLieInsideTheMap) {
  const pugi::xml_node frame = Svg().select_node("//clipPath[@id='map-frame']/rect").node();
  const double left = frame.attribute("x").as_double();
  const double top = frame.attribute("y").as_double();
  const double right = left + frame.attribute("width").as_double();
  const double bottom = top + frame.attribute("height").as_double();
  for (const pugi::xpath_node& found : Svg().select_nodes("//g[@data-letter]/text")) {
    const pugi::xml_node text = found.node();
    SCOPED_TRACE(text.child_value());
    const double x = text.attribute("x").as_double();
    const double y = text.attribute("y").as_double();
    const std::string anchor = text.attribute("text-anchor").value();
    const double width = svg::TextWidth(text.child_value(), 17.0);
    const double from = anchor == "end" ? x - width : anchor == "middle" ? x - width / 2 : x;
    EXPECT_GE(from, left);
    EXPECT_LE(from + width, right);
    EXPECT_GE(y - 17.0, top);
    EXPECT_LE(y, bottom);
  }
}

// The README shows this map: docs/ holds the one drawn now.
TEST_F(CoverageMapTest, TheReadmesPictureIsThisMap) {
  const fs::path picture = fs::path(DIALGP_SOURCE_DIR) / "docs" / "coverage-8000-wx.svg";
  std::ifstream in(picture, std::ios::binary);
  const std::string shown{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  if (shown != *text_) std::ofstream(picture, std::ios::binary) << *text_;
  std::ifstream again(picture, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()),
            *text_);
}

TEST_F(CoverageMapTest, SameOptionsGiveTheSameBytes) {
  // On standard output, as whole as in the file.
  const CommandRun again =
      RunDialgpCommand({"coverage", "--chain", "8000", "--pairs", "W,X"}, "", folder_->path());
  EXPECT_EQ(again.exitStatus, 0) << again.errors;
  EXPECT_TRUE(again.output == *text_);
  EXPECT_TRUE(text_->ends_with("</svg>\n"));
  EXPECT_LT(text_->size(), 1'000'000u);
}

TEST(CoverageCommandTest, RunsWithoutAMapLeaveTheFileAsItWas) {
  const ScratchFolder folder(kShippedData);
  folder.Write("map.svg", "an older map");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"coverage", "--chain", "1234", "-o", "map.svg"}, "1234"},
      {{"coverage", "--chain", "8000", "--pairs", "W,Q", "-o", "map.svg"}, "Q"},
      {{"coverage", "--chain", "8000", "-o", "no-such-folder/map.svg"}, "no-such-folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[2] + " " + c.arguments.back());
    const CommandRun run = RunDialgpCommand(c.arguments, "", folder.path());
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_TRUE(run.errors.starts_with("dialgp: ")) << run.errors;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_TRUE(run.output.empty());
    EXPECT_EQ(folder.Read("map.svg"), "an older map");
  }
  // Nothing but the transmitter files and the older map is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 4);
}

}  // namespace
}  // namespace dialgp::testing
