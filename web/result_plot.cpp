// Drawing the converted points. A line of position is drawn as its tangent through the point,
// a short segment across the reading's gradient: near a point that is the line itself, and
// two segments that cross at a small angle show a poor fix at a glance.
#include "web/result_plot.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <pugixml.hpp>
#include <sstream>

#include "batch/coverage_field.h"
#include "batch/coverage_svg.h"
#include "chain/dial_readings.h"
#include "fix/fix_accuracy.h"

namespace dialgp::web {
namespace {

using batch::GeoPosition;
using batch::MapPoint;
using batch::MapProjection;
namespace svg = batch::svg;

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
constexpr double kMargin = 36.0;           // pixels round the points and stations
constexpr double kLineHalfLength = 26.0;   // pixels of a line of position each side
constexpr double kStep = 50.0;             // metres: the finite step that orients a line
// The most points drawn: beyond a few thousand the marks only cover each other, and the
// picture would outweigh the list.
constexpr std::size_t kMostPoints = 2000;

// The position `east` and `north` metres from `position`, on the projection's sphere.
GeoPosition Moved(GeoPosition position, double east, double north) {
  const double cosLatitude = std::max(std::cos(position.latitude * kRadiansPerDegree), 1e-9);
  return {position.latitude + north / batch::kMapSphereRadius / kRadiansPerDegree,
          position.longitude +
              east / (batch::kMapSphereRadius * cosLatitude) / kRadiansPerDegree};
}

// The projection that puts the points and the stations on a page `width` wide, and the
// page's height.
struct Frame {
  MapProjection projection;
  double height;
};

Frame FrameOf(const std::vector<GeoPosition>& places, double width) {
  const GeoPosition centre = MapProjection::MiddleOf(places);
  const MapProjection unit(centre, 1.0, {0.0, 0.0});
  double left = 0.0;
  double right = 0.0;
  double top = 0.0;
  double bottom = 0.0;
  for (const GeoPosition& place : places) {
    const MapPoint p = unit.Forward(place);
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  const double spanX = std::max(right - left, 1000.0);
  const double spanY = std::max(bottom - top, 1000.0);
  // The height follows the places' shape, between a third of the width and the width.
  const double inner = width - 2.0 * kMargin;
  const double height = std::clamp(inner * spanY / spanX, inner / 3.0, inner) + 2.0 * kMargin;
  const double metresPerPixel = std::max(spanX / inner, spanY / (height - 2.0 * kMargin));
  const MapPoint origin{width / 2.0 - (left + right) / 2.0 / metresPerPixel,
                        height / 2.0 - (top + bottom) / 2.0 / metresPerPixel};
  return {MapProjection(centre, metresPerPixel, origin), height};
}

// The tangent of a pair's line of position at the point, as a segment of pixels: along the
// direction in which the reading does not change, across its gradient.
std::vector<MapPoint> LineOfPosition(const MapProjection& projection, GeoPosition position,
                                     const ReadingGradient& gradient) {
  const double size = std::hypot(gradient.east, gradient.north);
  if (!(size > 0.0) || !std::isfinite(size)) return {};
  const double east = -gradient.north / size * kStep;
  const double north = gradient.east / size * kStep;
  const MapPoint at = projection.Forward(position);
  const MapPoint ahead = projection.Forward(Moved(position, east, north));
  const double dx = ahead.x - at.x;
  const double dy = ahead.y - at.y;
  const double length = std::hypot(dx, dy);
  if (!(length > 0.0)) return {};
  const double ux = dx / length * kLineHalfLength;
  const double uy = dy / length * kLineHalfLength;
  return {{at.x - ux, at.y - uy}, {at.x + ux, at.y + uy}};
}

}  // namespace

std::string PlotSvg(const batch::PreparedChain& chain, const std::vector<PlotPoint>& points,
                    double width) {
  const auto stations = batch::StationsOf(chain);
  std::vector<GeoPosition> places;
  for (const auto& station : stations) places.push_back(station.position);
  const std::span<const PlotPoint> drawn(points.data(), std::min(points.size(), kMostPoints));
  for (const PlotPoint& point : drawn) places.push_back(point.position);
  const Frame frame = FrameOf(places, width);
  const MapProjection& projection = frame.projection;

  pugi::xml_document document;
  pugi::xml_node root = svg::Child(document, "svg");
  svg::Set(root, "xmlns", "http://www.w3.org/2000/svg");
  svg::Set(root, "viewBox", "0 0 " + svg::PixelText(width) + " " + svg::PixelText(frame.height));
  svg::Set(root, "role", "img");
  svg::Set(root, "aria-label", "The chain's stations, the converted points and their lines of "
                               "position");
  pugi::xml_node style = svg::Child(root, "style");
  style.text().set(
      ".baseline{stroke:#8a8f98;stroke-width:1;stroke-dasharray:4 3;fill:none}"
      ".station{fill:#1d3557}.station-label{font:bold 12px sans-serif;fill:#1d3557}"
      ".lop1{stroke:#c2410c;stroke-width:1.5}.lop2{stroke:#0f766e;stroke-width:1.5}"
      ".point{fill:#111827}.point.ambiguous{fill:#b45309}.point.alternative{fill:none;"
      "stroke:#b45309;stroke-width:1.5}.point.poor{fill:#b91c1c}"
      ".point-label{font:10px sans-serif;fill:#374151}");
  svg::Rectangle(root, {0.0, 0.0, width, frame.height}).append_attribute("fill") = "#f8fafc";

  // The baselines and the stations.
  pugi::xml_node baselines = svg::Child(root, "g");
  svg::Set(baselines, "id", "baselines");
  for (std::size_t pair = 1; pair < stations.size(); ++pair) {
    std::string d;
    svg::AppendLine(d, {projection.Forward(stations[0].position),
                        projection.Forward(stations[pair].position)},
                    false);
    pugi::xml_node path = svg::Child(baselines, "path");
    svg::Set(path, "class", "baseline");
    svg::Set(path, "d", d);
  }

  // The points with their lines of position, the alternatives after them.
  pugi::xml_node lines = svg::Child(root, "g");
  svg::Set(lines, "id", "lines-of-position");
  pugi::xml_node marks = svg::Child(root, "g");
  svg::Set(marks, "id", "points");
  for (const PlotPoint& point : drawn) {
    const MapPoint at = projection.Forward(point.position);
    bool poor = false;
    if (!point.alternative) {
      const ReadingsWithGradients readings = DialReadingsWithGradientsAt(
          chain.terms, chain.chain, point.position.latitude * kRadiansPerDegree,
          -point.position.longitude * kRadiansPerDegree);
      // The same gradients as the row's crossing_deg: a poor fix is marked as its message says.
      poor = AccuracyOf(readings.gradients, kTypicalReadingSigma).crossingDegrees <
             kPoorCrossingDegrees;
      for (std::size_t pair = 0; pair < kPairCount; ++pair) {
        std::string d;
        svg::AppendLine(d, LineOfPosition(projection, point.position, readings.gradients[pair]),
                        false);
        if (d.empty()) continue;
        pugi::xml_node path = svg::Child(lines, "path");
        svg::Set(path, "class", pair == 0 ? "lop1" : "lop2");
        svg::Set(path, "d", d);
      }
    }
    pugi::xml_node mark = svg::Child(marks, "circle");
    std::string className = "point";
    if (point.alternative) {
      className += " alternative";
    } else if (point.status == "ambiguous") {
      className += " ambiguous";
    } else if (poor || (point.status != "fix" && point.status != "ok")) {
      className += " poor";
    }
    svg::Set(mark, "class", className);
    svg::Set(mark, "cx", svg::PixelText(at.x));
    svg::Set(mark, "cy", svg::PixelText(at.y));
    svg::Set(mark, "r", point.alternative ? "4.5" : "3.5");
    svg::Set(mark, "data-row", point.label);
    svg::Set(mark, "data-lat", svg::ExactText(point.position.latitude));
    svg::Set(mark, "data-lon", svg::ExactText(point.position.longitude));
    pugi::xml_node title = svg::Child(mark, "title");
    title.text().set(("row " + point.label + (point.alternative ? ", the other crossing" : "") +
                      ": " + point.status)
                         .c_str());
    svg::Text(marks, {at.x + 5.0, at.y - 5.0}, point.label, "point-label");
  }

  pugi::xml_node stationGroup = svg::Child(root, "g");
  svg::Set(stationGroup, "id", "stations");
  for (const auto& station : stations) {
    const MapPoint at = projection.Forward(station.position);
    pugi::xml_node mark = svg::Child(stationGroup, "rect");
    svg::Set(mark, "class", "station");
    svg::Set(mark, "x", svg::PixelText(at.x - 4.0));
    svg::Set(mark, "y", svg::PixelText(at.y - 4.0));
    svg::Set(mark, "width", "8");
    svg::Set(mark, "height", "8");
    svg::Set(mark, "data-letter", std::string(1, station.letter));
    svg::Text(stationGroup, {at.x + 7.0, at.y + 4.0},
              std::to_string(chain.gri) + station.letter, "station-label");
  }

  // Which line is which pair's, and what the marks mean.
  pugi::xml_node legend = svg::Child(root, "g");
  svg::Set(legend, "id", "legend");
  double x = 10.0;
  const double y = frame.height - 10.0;
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    pugi::xml_node sample = svg::Child(legend, "path");
    svg::Set(sample, "class", pair == 0 ? "lop1" : "lop2");
    std::string d = "M";
    svg::AppendPixel(d, x);
    d += ' ';
    svg::AppendPixel(d, y - 4.0);
    d += "h18";
    svg::Set(sample, "d", d);
    const std::string text = std::string("pair ") + (pair == 0 ? "1" : "2") + " (M" +
                             chain.letters[pair] + ")";
    svg::Text(legend, {x + 22.0, y}, text, "point-label");
    x += 32.0 + svg::TextWidth(text, 10.0);
  }
  svg::Text(legend, {x, y},
            "red: lines crossing at under 15\u00b0; open ring: an ambiguous row's other crossing",
            "point-label");
  if (drawn.size() < points.size()) {
    svg::Text(legend, {width - 10.0, 16.0},
              "the first " + std::to_string(drawn.size()) + " of " +
                  std::to_string(points.size()) + " points",
              "point-label", "end");
  }

  std::ostringstream out;
  document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  return out.str();
}

}  // namespace dialgp::web
