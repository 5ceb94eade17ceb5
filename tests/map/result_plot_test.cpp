// The page's picture: the view framed on the points, a far-off point noted and pointed at
// from the edge, the stations in the view when they fit, the coast under it all, and every
// label inside the map.
#include "map/result_plot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "stations/chain_catalog.h"
#include "map/coverage_svg.h"
#include "chain/ellipsoid.h"

namespace dialgp::web {
namespace {

namespace fs = std::filesystem;

const std::string kData = (fs::path(DIALGP_SOURCE_DIR) / "data").string();

struct Picture {
  pugi::xml_document document;
  svg::Box frame;

  pugi::xml_node Svg() const { return document.child("svg"); }
  std::size_t Count(const char* query) const { return Svg().select_nodes(query).size(); }
  bool InFrame(pugi::xml_node node, const char* x, const char* y) const {
    return frame.Holds(MapPoint{node.attribute(x).as_double(), node.attribute(y).as_double()});
  }
};

class ResultPlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string message;
    chain_ = catalog_.Find(8000, {'W', 'X'}, message);
    ASSERT_NE(chain_, nullptr) << message;
  }

  void Draw(const std::vector<PlotPoint>& points, double width, Picture& picture) const {
    const std::string svg = PlotSvg(*chain_, points, width);
    ASSERT_TRUE(picture.document.load_string(svg.c_str())) << svg;
    const pugi::xml_node rect = picture.Svg().select_node("//clipPath[@id='map-frame']/rect").node();
    const double x = rect.attribute("x").as_double();
    const double y = rect.attribute("y").as_double();
    picture.frame = {x, y, x + rect.attribute("width").as_double(),
                     y + rect.attribute("height").as_double()};
  }

  ChainCatalog catalog_{kDatums[2], kData};
  const PreparedChain* chain_ = nullptr;
};

// Spots a few miles apart off Moscow's meridian, as a navigator's list of marks has them.
std::vector<PlotPoint> Cluster() {
  return {{{55.500, 37.250}, "1", "fix"}, {{55.498, 37.228}, "2", "fix"},
          {{55.501, 37.287}, "3", "fix"}, {{55.495, 37.191}, "4", "fix"},
          {{55.503, 37.307}, "5", "fix"}};
}

TEST_F(ResultPlotTest, FramesAClusterAndPointsToAFarOffPointFromTheEdge) {
  std::vector<PlotPoint> points = Cluster();
  points.push_back({{44.0, 38.0}, "6", "fix"});  // the Black Sea, 1300 km away
  for (const double width : {331.0, 720.0}) {
    SCOPED_TRACE(width);
    Picture picture;
    Draw(points, width, picture);
    // The cluster fills the view's width, not a corner of it.
    double least = 1e9;
    double most = -1e9;
    for (const auto& found : picture.Svg().select_nodes("//g[@id='points']/circle")) {
      const pugi::xml_node mark = found.node();
      const std::string row = mark.attribute("data-row").value();
      const bool inside = picture.InFrame(mark, "cx", "cy");
      EXPECT_EQ(inside, row != "6") << row;
      if (!inside) continue;
      least = std::min(least, mark.attribute("cx").as_double());
      most = std::max(most, mark.attribute("cx").as_double());
    }
    EXPECT_GT(most - least, 0.6 * (picture.frame.right - picture.frame.left));
    const pugi::xml_node note = picture.Svg().select_node("//*[@id='outside-note']").node();
    ASSERT_TRUE(note);
    // Its lines, as the width breaks them.
    std::string said;
    for (const pugi::xml_node line : note.children("tspan")) {
      said += (said.empty() ? "" : " ") + std::string(line.child_value());
    }
    EXPECT_EQ(said, "1 point lies outside the view: arrows at the edge point to it");
    // An arrow for the far point, and one for each station, none of which fits a view this
    // close.
    EXPECT_EQ(picture.Count("//g[@id='outside']/path[@class='arrow']"), 1u);
    EXPECT_EQ(picture.Count("//g[@id='outside']/path[@class='arrow station-arrow']"), 3u);
  }
}

TEST_F(ResultPlotTest, StationsJoinAViewTheyFitAndNothingIsNotedOutside) {
  // Spots across the chain: the stations fit in the view with them.
  const std::vector<PlotPoint> points{{{55.5, 37.25}, "1", "fix"}, {{55.5, 35.0}, "2", "fix"},
                                      {{52.0, 30.0}, "3", "fix"}, {{58.0, 33.0}, "4", "fix"}};
  Picture picture;
  Draw(points, 720.0, picture);
  EXPECT_EQ(picture.Count("//*[@id='outside-note']"), 0u);
  EXPECT_EQ(picture.Count("//g[@id='outside']/path"), 0u);
  for (const auto& found : picture.Svg().select_nodes("//g[@id='stations']/rect")) {
    const pugi::xml_node rect = found.node();
    EXPECT_TRUE(picture.frame.Holds(MapPoint{rect.attribute("x").as_double() + 4.5,
                                                    rect.attribute("y").as_double() + 4.5}));
  }
  // No points at all: the chain's stations are the view.
  Picture stations;
  Draw({}, 720.0, stations);
  EXPECT_EQ(stations.Count("//g[@id='outside']/path"), 0u);
}

// The coast lies under the picture, and each label, a station's, a row's or an arrow's, lies
// inside the map, at a phone's width as at a desktop's.
TEST_F(ResultPlotTest, CoastUnderEverythingAndLabelsInsideTheMap) {
  std::vector<PlotPoint> points = Cluster();
  points.push_back({{44.0, 38.0}, "6", "fix"});
  std::vector<PlotPoint> spread{{{55.5, 37.25}, "1", "fix"}, {{52.0, 30.0}, "2", "fix"}};
  for (const std::vector<PlotPoint>* list : {&points, &spread}) {
    for (const double width : {280.0, 331.0, 720.0}) {
      SCOPED_TRACE(width);
      Picture picture;
      Draw(*list, width, picture);
      const pugi::xml_node coast = picture.Svg().select_node("//g[@class='coast']").node();
      ASSERT_TRUE(coast);
      EXPECT_STREQ(coast.previous_sibling().name(), "rect");  // the sea, then the coast
      ASSERT_GT(picture.Count("//g[@id='labels']/text"), 0u);
      for (const auto& found : picture.Svg().select_nodes("//g[@id='labels']/text")) {
        const pugi::xml_node text = found.node();
        const double x = text.attribute("x").as_double();
        const double y = text.attribute("y").as_double();
        const std::string anchor = text.attribute("text-anchor").value();
        const double wide = svg::TextWidth(text.child_value(), 12.0);
        const double left = anchor == "end" ? x - wide : anchor == "middle" ? x - wide / 2 : x;
        SCOPED_TRACE(text.child_value());
        EXPECT_GE(left, picture.frame.left - 0.5);
        EXPECT_LE(left + wide * 0.9, picture.frame.right + 0.5);
        EXPECT_GE(y - 10.0, picture.frame.top - 0.5);
        EXPECT_LE(y, picture.frame.bottom + 0.5);
      }
    }
  }
}

}  // namespace
}  // namespace dialgp::web
