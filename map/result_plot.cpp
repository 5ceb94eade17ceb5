// Drawing the converted points. A line of position is drawn as its tangent through the point,
// a short segment across the reading's gradient: near a point that is the line itself, and
// two segments that cross at a small angle show a poor fix at a glance. The view is framed on
// the points, so that a navigator's spots a few miles apart stand apart against the shore.
#include "map/result_plot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <pugixml.hpp>
#include <span>
#include <sstream>

#include "map/coast_layer.h"
#include "map/coverage_contours.h"
#include "map/coverage_field.h"
#include "map/coverage_graticule.h"
#include "map/coverage_svg.h"
#include "map/label_placement.h"
#include "chain/dial_readings.h"
#include "fix/fix_accuracy.h"
#include "geodesy/geo_position.h"
#include "text/number_text.h"

namespace dialgp {
namespace {

using svg::Box;

constexpr double kPad = 6.0;               // pixels between the picture's edge and the map's
constexpr double kRoom = 28.0;             // pixels inside the map round the places framed
constexpr double kLineHalfLength = 26.0;   // pixels of a line of position each side
constexpr double kStep = 50.0;             // metres: the finite step that orients a line
constexpr double kLeastSpan = 4000.0;      // metres: the least ground the view shows across
constexpr double kFontSize = 12.0;         // of the labels and the legend
// A point is far off when it lies more than kFarFactor times as far from the points' middle
// as three in four of the points do, and more than kLeastFar metres from it.
constexpr double kFarFactor = 3.0;
constexpr double kLeastFar = 20000.0;
// The stations join the view when it is then at most this many times as wide as the points'.
constexpr double kStationsCrowd = 3.0;
// The most points drawn: beyond a few thousand the marks only cover each other, and the
// picture would outweigh the list.
constexpr std::size_t kMostPoints = 2000;

// The position `east` and `north` metres from `position`, on the projection's sphere.
GeoPosition Moved(GeoPosition position, double east, double north) {
  const double cosLatitude = std::max(std::cos(position.latitude * kRadiansPerDegree), 1e-9);
  return {position.latitude + north / kMapSphereRadius / kRadiansPerDegree,
          position.longitude +
              east / (kMapSphereRadius * cosLatitude) / kRadiansPerDegree};
}

// Which of the positions the view holds: all but those far off the others.
std::vector<bool> NotFarOff(const std::vector<GeoPosition>& positions) {
  std::vector<bool> held(positions.size(), true);
  if (positions.size() < 3) return held;
  const MapProjection metres(MapProjection::MiddleOf(positions), 1.0, {0.0, 0.0});
  std::vector<double> xs;
  std::vector<double> ys;
  std::vector<MapPoint> drawn;
  for (const GeoPosition& position : positions) {
    drawn.push_back(metres.Forward(position));
    xs.push_back(drawn.back().x);
    ys.push_back(drawn.back().y);
  }
  // The middle by medians, which a far point does not pull.
  const auto median = [](std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                     values.end());
    return values[values.size() / 2];
  };
  const MapPoint middle{median(xs), median(ys)};
  std::vector<double> distances;
  for (const MapPoint& p : drawn) distances.push_back(std::hypot(p.x - middle.x, p.y - middle.y));
  std::vector<double> sorted = distances;
  std::sort(sorted.begin(), sorted.end());
  const double most = sorted[(sorted.size() - 1) * 3 / 4];
  const double limit = std::max(kFarFactor * most, kLeastFar);
  for (std::size_t k = 0; k < positions.size(); ++k) held[k] = distances[k] <= limit;
  return held;
}

struct View {
  MapProjection projection;
  Box frame;
};

// The projection that puts `places` in a map `width` pixels wide, and the map's frame.
View ViewOf(const std::vector<GeoPosition>& places, double width) {
  const MapProjection metres(MapProjection::MiddleOf(places), 1.0, {0.0, 0.0});
  const PlaneBox extent = ExtentOf(metres, places).value_or(PlaneBox{});
  const double spanX = std::max(extent.right - extent.left, kLeastSpan);
  const double spanY = std::max(extent.bottom - extent.top, kLeastSpan);
  const double inner = width - 2.0 * kPad;
  // The map's height follows the places' shape, between 0.6 (0.8 on a phone) and 1.1 times
  // its width.
  const double mapHeight =
      std::round(std::clamp(inner * spanY / spanX, inner * (inner < 500.0 ? 0.8 : 0.6), inner * 1.1));
  const double metresPerPixel =
      std::max(spanX / (inner - 2.0 * kRoom), spanY / (mapHeight - 2.0 * kRoom));
  const Box frame{kPad, kPad, kPad + inner, kPad + mapHeight};
  const MapPoint origin{
      (frame.left + frame.right) / 2.0 - (extent.left + extent.right) / 2.0 / metresPerPixel,
      (frame.top + frame.bottom) / 2.0 - (extent.top + extent.bottom) / 2.0 / metresPerPixel};
  return {MapProjection(metres.centre(), metresPerPixel, origin), frame};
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

// An arrow at the edge of the frame towards a place outside it, and its label.
struct EdgeArrow {
  MapPoint tip;
  MapPoint direction;  // unit, outwards
  std::string label;
};

std::optional<EdgeArrow> ArrowTowards(const Box& frame, MapPoint place) {
  const Box inset{frame.left + 9.0, frame.top + 9.0, frame.right - 9.0, frame.bottom - 9.0};
  if (frame.Holds(place)) return std::nullopt;
  const MapPoint centre{(frame.left + frame.right) / 2.0, (frame.top + frame.bottom) / 2.0};
  const double dx = place.x - centre.x;
  const double dy = place.y - centre.y;
  const double length = std::hypot(dx, dy);
  if (!(length > 0.0) || !std::isfinite(length)) return std::nullopt;
  // The ray from the centre leaves the inset box where the first of its sides stops it.
  double t = std::numeric_limits<double>::infinity();
  if (dx > 0.0) t = std::min(t, (inset.right - centre.x) / dx);
  if (dx < 0.0) t = std::min(t, (inset.left - centre.x) / dx);
  if (dy > 0.0) t = std::min(t, (inset.bottom - centre.y) / dy);
  if (dy < 0.0) t = std::min(t, (inset.top - centre.y) / dy);
  return EdgeArrow{{centre.x + t * dx, centre.y + t * dy}, {dx / length, dy / length}, ""};
}

void DrawArrow(pugi::xml_node parent, const EdgeArrow& arrow, const char* className) {
  const MapPoint d = arrow.direction;
  const MapPoint back{arrow.tip.x - d.x * 9.0, arrow.tip.y - d.y * 9.0};
  std::string path = "M";
  svg::AppendPixel(path, arrow.tip.x);
  path += ' ';
  svg::AppendPixel(path, arrow.tip.y);
  for (const double side : {5.0, -5.0}) {
    path += " L";
    svg::AppendPixel(path, back.x - d.y * side);
    path += ' ';
    svg::AppendPixel(path, back.y + d.x * side);
  }
  path += " Z";
  pugi::xml_node node = svg::Child(parent, "path");
  svg::Set(node, "class", className);
  svg::Set(node, "d", path);
}

std::string PointsOutsideText(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " point lies" : " points lie") +
         " outside the view: arrows at the edge point to " + (count == 1 ? "it" : "them");
}

// The legend below the map: its entries one after another, on as many lines as the width
// needs.
class Legend {
 public:
  Legend(pugi::xml_node parent, double left, double right, double top)
      : group_(svg::Child(parent, "g")), left_(left), right_(right), x_(left), y_(top + 16.0) {
    svg::Set(group_, "id", "legend");
  }

  // An entry: its sample (drawn by `sample` at the sample's middle), then its text.
  template <typename Sample>
  void Add(const std::string& text, Sample sample) {
    const double width = 22.0 + svg::TextWidth(text, kFontSize) + 14.0;
    if (x_ > left_ && x_ + width > right_) {
      x_ = left_;
      y_ += 19.0;
    }
    sample(group_, MapPoint{x_ + 8.0, y_ - 4.0});
    svg::Text(group_, {x_ + 20.0, y_}, text, "legend-text");
    x_ += width;
  }

  // A line of its own (or more, broken between words where the width ends), before the
  // entries.
  void Note(const std::string& text, const char* id) {
    pugi::xml_node note = svg::Child(group_, "text");
    svg::Set(note, "id", id);
    svg::Set(note, "class", "note");
    std::string line;
    std::size_t from = 0;
    const auto flush = [&] {
      pugi::xml_node span = svg::Child(note, "tspan");
      svg::Set(span, "x", svg::PixelText(left_));
      svg::Set(span, "y", svg::PixelText(y_));
      span.text().set(line.c_str());
      y_ += 17.0;
      line.clear();
    };
    while (from < text.size()) {
      std::size_t end = text.find(' ', from);
      if (end == std::string::npos) end = text.size();
      const std::string word = text.substr(from, end - from);
      const std::string longer = line.empty() ? word : line + " " + word;
      if (!line.empty() && left_ + svg::TextWidth(longer, kFontSize) > right_) flush();
      line = line.empty() ? word : line + " " + word;
      from = end + 1;
    }
    if (!line.empty()) flush();
    y_ += 3.0;
  }

  double bottom() const { return y_ + 8.0; }

 private:
  pugi::xml_node group_;
  double left_;
  double right_;
  double x_;
  double y_;
};

void LineSample(pugi::xml_node group, MapPoint at, const char* className) {
  std::string d = "M";
  svg::AppendPixel(d, at.x - 8.0);
  d += ' ';
  svg::AppendPixel(d, at.y);
  d += " h16";
  pugi::xml_node path = svg::Child(group, "path");
  svg::Set(path, "class", className);
  svg::Set(path, "d", d);
}

void CircleSample(pugi::xml_node group, MapPoint at, const char* className, const char* radius) {
  pugi::xml_node circle = svg::Child(group, "circle");
  svg::Set(circle, "class", className);
  svg::Set(circle, "cx", svg::PixelText(at.x));
  svg::Set(circle, "cy", svg::PixelText(at.y));
  svg::Set(circle, "r", radius);
}

}  // namespace

std::string PlotSvg(const PreparedChain& chain, const std::vector<PlotPoint>& points,
                    double width) {
  width = std::clamp(std::isfinite(width) ? std::round(width) : 720.0, kLeastPlotWidth,
                     kGreatestPlotWidth);
  const auto stations = StationsOf(chain);
  std::vector<GeoPosition> stationPlaces;
  for (const auto& station : stations) stationPlaces.push_back(station.position);
  const std::span<const PlotPoint> drawn(points.data(), std::min(points.size(), kMostPoints));

  // What the view frames: the points but those far off, and the stations where they fit.
  std::vector<GeoPosition> pointPlaces;
  for (const PlotPoint& point : drawn) pointPlaces.push_back(point.position);
  const std::vector<bool> held = NotFarOff(pointPlaces);
  std::vector<GeoPosition> framed;
  for (std::size_t k = 0; k < pointPlaces.size(); ++k) {
    if (held[k]) framed.push_back(pointPlaces[k]);
  }
  if (framed.empty()) {
    framed = stationPlaces;
  } else {
    const MapProjection metres(MapProjection::MiddleOf(framed), 1.0, {0.0, 0.0});
    std::vector<GeoPosition> withStations = framed;
    withStations.insert(withStations.end(), stationPlaces.begin(), stationPlaces.end());
    if (ExtentOf(metres, withStations).value_or(PlaneBox{}).span() <=
        kStationsCrowd * std::max(ExtentOf(metres, framed).value_or(PlaneBox{}).span(), kLeastSpan)) {
      framed = std::move(withStations);
    }
  }
  const View view = ViewOf(framed, width);
  const MapProjection& projection = view.projection;
  const Box& frame = view.frame;

  pugi::xml_document document;
  pugi::xml_node root = svg::Child(document, "svg");
  svg::Set(root, "xmlns", "http://www.w3.org/2000/svg");
  svg::Set(root, "role", "img");
  svg::Set(root, "aria-label", "The chain's stations, the converted points and their lines of "
                               "position, on the coast");
  pugi::xml_node style = svg::Child(root, "style");
  style.text().set(
      ".baseline{stroke:#5b6472;stroke-width:1.2;stroke-dasharray:5 3;fill:none}"
      ".station{fill:#1d3557}.station-label{font:bold 12px sans-serif;fill:#1d3557}"
      ".lop1{stroke:#c2410c;stroke-width:1.5}.lop2{stroke:#0f766e;stroke-width:1.5}"
      ".point{fill:#111827;stroke:#fff;stroke-width:1}.point.ambiguous{fill:#b45309}"
      ".point.alternative{fill:none;stroke:#b45309;stroke-width:1.5}.point.poor{fill:#b91c1c}"
      ".point-label{font:bold 11px sans-serif;fill:#1f2937}"
      ".halo{stroke:#fff;stroke-width:3px;stroke-linejoin:round;paint-order:stroke}"
      ".grid{font:10px sans-serif;fill:#4b5563}.note{font:bold 12px sans-serif;fill:#9a3412}"
      ".arrow{fill:#9a3412}.arrow.station-arrow{fill:#1d3557}"
      ".legend-text{font:12px sans-serif;fill:#1f2937}.land-sample{fill:#e9dfc4;"
      "stroke:#6f6248;stroke-width:0.7}");
  pugi::xml_node defs = svg::Child(root, "defs");
  pugi::xml_node clip = svg::Child(defs, "clipPath");
  svg::Set(clip, "id", "map-frame");
  svg::Rectangle(clip, frame);
  svg::Set(svg::Rectangle(root, {0.0, 0.0, width, frame.bottom + 200.0}), "fill", "#ffffff");
  svg::Set(svg::Rectangle(root, frame), "fill", "#f4f8fb");
  DrawCoast(root, projection, frame, "map-frame");
  std::vector<Box> taken = DrawGraticule(root, projection, frame);

  // The baselines, the lines of position and the points, cut to the map.
  pugi::xml_node onMap = svg::Child(root, "g");
  svg::Set(onMap, "clip-path", "url(#map-frame)");
  pugi::xml_node baselines = svg::Child(onMap, "g");
  svg::Set(baselines, "id", "baselines");
  for (std::size_t pair = 1; pair < stations.size(); ++pair) {
    std::string d;
    svg::AppendLine(d,
                    Simplify(projection.GreatCircle(stations[0].position,
                                                           stations[pair].position),
                                    0.2),
                    false);
    pugi::xml_node path = svg::Child(baselines, "path");
    svg::Set(path, "class", "baseline");
    svg::Set(path, "d", d);
  }
  pugi::xml_node lines = svg::Child(onMap, "g");
  svg::Set(lines, "id", "lines-of-position");
  pugi::xml_node marks = svg::Child(onMap, "g");
  svg::Set(marks, "id", "points");
  std::vector<EdgeArrow> outside;
  std::vector<std::pair<MapPoint, std::string>> pointLabels;
  for (const PlotPoint& point : drawn) {
    const MapPoint at = projection.Forward(point.position);
    bool poor = false;
    if (!point.alternative) {
      const ReadingsWithGradients readings =
          DialReadingsWithGradientsAt(chain.chain, point.position.latitude * kRadiansPerDegree,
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
    svg::Set(mark, "r", point.alternative ? "4.5" : "4");
    svg::Set(mark, "data-row", point.label);
    svg::Set(mark, "data-lat", ExactText(point.position.latitude));
    svg::Set(mark, "data-lon", ExactText(point.position.longitude));
    pugi::xml_node title = svg::Child(mark, "title");
    title.text().set(("row " + point.label + (point.alternative ? ", the other crossing" : "") +
                      ": " + point.status)
                         .c_str());
    if (std::optional<EdgeArrow> arrow = ArrowTowards(frame, at)) {
      arrow->label = point.label;
      outside.push_back(*arrow);
    } else {
      taken.push_back({at.x - 5.0, at.y - 5.0, at.x + 5.0, at.y + 5.0});
      pointLabels.emplace_back(at, point.label);
    }
  }

  pugi::xml_node stationGroup = svg::Child(onMap, "g");
  svg::Set(stationGroup, "id", "stations");
  std::vector<std::pair<MapPoint, std::string>> stationLabels;
  std::vector<EdgeArrow> stationArrows;
  for (const auto& station : stations) {
    const MapPoint at = projection.Forward(station.position);
    pugi::xml_node mark = svg::Child(stationGroup, "rect");
    svg::Set(mark, "class", "station");
    svg::Set(mark, "x", svg::PixelText(at.x - 4.5));
    svg::Set(mark, "y", svg::PixelText(at.y - 4.5));
    svg::Set(mark, "width", "9");
    svg::Set(mark, "height", "9");
    svg::Set(mark, "data-letter", std::string(1, station.letter));
    if (std::optional<EdgeArrow> arrow = ArrowTowards(frame, at)) {
      arrow->label = StationLabel(station);
      stationArrows.push_back(*arrow);
    } else {
      taken.push_back({at.x - 6.0, at.y - 6.0, at.x + 6.0, at.y + 6.0});
      stationLabels.emplace_back(at, StationLabel(station));
    }
  }

  // The labels, placed inside the map clear of the marks and of each other: the stations',
  // the arrows', then the points'.
  pugi::xml_node labels = svg::Child(root, "g");
  svg::Set(labels, "id", "labels");
  const auto label = [&](MapPoint at, const std::string& text, const char* className,
                         double towardX, double towardY, double fontSize) {
    const double textWidth = svg::TextWidth(text, fontSize) * 1.05;
    const PlacedLabel place =
        PlaceLabel(at, textWidth, fontSize, 7.0, frame, taken, towardX, towardY);
    svg::Text(labels, place.at, text, className, place.anchor);
    taken.push_back(place.box);
  };
  for (const auto& [at, text] : stationLabels) label(at, text, "station-label halo", 1.0, 0.0, 12.0);
  pugi::xml_node arrows = svg::Child(root, "g");
  svg::Set(arrows, "id", "outside");
  for (const EdgeArrow& arrow : stationArrows) {
    DrawArrow(arrows, arrow, "arrow station-arrow");
    label(arrow.tip, arrow.label, "station-label halo", -arrow.direction.x, -arrow.direction.y,
          12.0);
  }
  for (const EdgeArrow& arrow : outside) {
    DrawArrow(arrows, arrow, "arrow");
    label(arrow.tip, arrow.label, "point-label halo", -arrow.direction.x, -arrow.direction.y,
          11.0);
  }
  for (const auto& [at, text] : pointLabels) label(at, text, "point-label halo", 0.7, -0.7, 11.0);

  const std::size_t pointsOutside = outside.size();
  pugi::xml_node border = svg::Rectangle(root, frame);
  svg::Set(border, "fill", "none");
  svg::Set(border, "stroke", "#6b7280");

  // Which line is which pair's, and what the marks mean.
  Legend legend(root, frame.left + 2.0, width - kPad, frame.bottom + 4.0);
  if (pointsOutside > 0) legend.Note(PointsOutsideText(pointsOutside), "outside-note");
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    const char* className = pair == 0 ? "lop1" : "lop2";
    legend.Add(std::string("pair ") + (pair == 0 ? "1" : "2") + " (M\u2013" +
                   chain.letters[pair] + ")",
               [&](pugi::xml_node g, MapPoint at) { LineSample(g, at, className); });
  }
  legend.Add("fix", [](pugi::xml_node g, MapPoint at) { CircleSample(g, at, "point", "4"); });
  legend.Add("lines crossing under 15\u00b0",
             [](pugi::xml_node g, MapPoint at) { CircleSample(g, at, "point poor", "4"); });
  legend.Add("ambiguous", [](pugi::xml_node g, MapPoint at) {
    CircleSample(g, at, "point ambiguous", "4");
  });
  legend.Add("its other crossing", [](pugi::xml_node g, MapPoint at) {
    CircleSample(g, at, "point alternative", "4.5");
  });
  legend.Add("station", [](pugi::xml_node g, MapPoint at) {
    pugi::xml_node rect = svg::Rectangle(g, {at.x - 4.5, at.y - 4.5, at.x + 4.5, at.y + 4.5});
    svg::Set(rect, "class", "station");
  });
  legend.Add("land", [](pugi::xml_node g, MapPoint at) {
    pugi::xml_node rect = svg::Rectangle(g, {at.x - 7.0, at.y - 5.0, at.x + 7.0, at.y + 5.0});
    svg::Set(rect, "class", "land-sample");
  });
  if (drawn.size() < points.size()) {
    legend.Add("the first " + std::to_string(drawn.size()) + " of " +
                   std::to_string(points.size()) + " points",
               [](pugi::xml_node, MapPoint) {});
  }
  const double height = std::ceil(legend.bottom());
  svg::Set(root, "viewBox", "0 0 " + svg::PixelText(width) + " " + svg::PixelText(height));
  root.child("rect").attribute("height").set_value(svg::PixelText(height).c_str());

  std::ostringstream out;
  document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
  return out.str();
}

}  // namespace dialgp
