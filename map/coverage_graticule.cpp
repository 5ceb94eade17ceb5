// Parallels and meridians, sampled every quarter degree (finer on a finer graticule) and cut
// where they leave the map.
#include "map/coverage_graticule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "map/coverage_contours.h"

namespace dialgp {
namespace {

using svg::Box;

// Degrees between the sampled points of a line: a quarter degree, or a quarter of a finer
// graticule's spacing.
constexpr double kSample = 0.25;
constexpr double kFontSize = 10.0;   // of the labels
constexpr double kTolerance = 0.15;  // pixels a drawn line may stray from the sampled one

// "55°N", "30°E", "0°", "180°"; on a finer graticule "55°30′N".
std::string DegreeText(double degrees, char positive, char negative) {
  const std::int64_t minutes = std::llround(degrees * 60.0);
  const std::int64_t size = minutes < 0 ? -minutes : minutes;
  std::string text = std::to_string(size / 60) + "\u00b0";
  if (size % 60 != 0) text += std::to_string(size % 60) + "\u2032";
  if (size != 0 && size != 180 * 60) text += minutes > 0 ? positive : negative;
  return text;
}

// The first of the round spacings, from a minute to 45 degrees, that gives at most `most`
// lines across `span` degrees.
double Spacing(double span, double most) {
  for (const double step : {1.0 / 60.0, 2.0 / 60.0, 5.0 / 60.0, 10.0 / 60.0, 15.0 / 60.0, 0.5,
                            1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 45.0}) {
    if (span / step <= most) return step;
  }
  return 90.0;
}

// The lines of the graticule as path data, and their labels.
class GraticuleLines {
 public:
  GraticuleLines(const MapProjection& projection, const Box& frame)
      : projection_(projection),
        frame_(frame),
        near_{frame.left - 40.0, frame.top - 40.0, frame.right + 40.0, frame.bottom + 40.0} {}

  // A line through positions, broken where it leaves the neighbourhood of the map or jumps
  // (round the antipode); labelled where it first crosses the left edge (a parallel) or the
  // bottom edge (a meridian).
  void Add(const std::vector<GeoPosition>& positions, bool parallel, const std::string& text) {
    std::vector<MapPoint> run;
    bool labelled = false;
    for (const GeoPosition& position : positions) {
      const MapPoint point = projection_.Forward(position);
      const bool near = near_.Holds(point);
      if (!near ||
          (!run.empty() && std::hypot(point.x - run.back().x, point.y - run.back().y) > 60.0)) {
        svg::AppendLine(d_, Simplify(run, kTolerance), false);
        run.clear();
        if (!near) continue;
      }
      if (!labelled && !run.empty()) labelled = Label(run.back(), point, parallel, text);
      run.push_back(point);
    }
    svg::AppendLine(d_, Simplify(run, kTolerance), false);
  }

  const std::string& d() const { return d_; }
  const std::vector<std::pair<MapPoint, std::string>>& labels() const { return labels_; }

 private:
  bool Label(MapPoint previous, MapPoint point, bool parallel, const std::string& text) {
    if (parallel) {
      if ((previous.x - frame_.left) * (point.x - frame_.left) > 0.0 || previous.x == point.x) {
        return false;
      }
      const double t = (frame_.left - previous.x) / (point.x - previous.x);
      const double y = previous.y + t * (point.y - previous.y);
      if (y <= frame_.top + 14.0 || y >= frame_.bottom - 14.0) return false;
      labels_.emplace_back(MapPoint{frame_.left + 3.0, y - 3.0}, text);
      return true;
    }
    if ((previous.y - frame_.bottom) * (point.y - frame_.bottom) > 0.0 || previous.y == point.y) {
      return false;
    }
    const double t = (frame_.bottom - previous.y) / (point.y - previous.y);
    const double x = previous.x + t * (point.x - previous.x);
    if (x <= frame_.left + 40.0 || x >= frame_.right - 20.0) return false;
    labels_.emplace_back(MapPoint{x + 3.0, frame_.bottom - 4.0}, text);
    return true;
  }

  const MapProjection& projection_;
  Box frame_;
  Box near_;
  std::string d_;
  std::vector<std::pair<MapPoint, std::string>> labels_;
};

}  // namespace

std::vector<Box> DrawGraticule(pugi::xml_node parent, const MapProjection& projection,
                               const Box& frame) {
  // The latitudes, and the longitudes east of the centre's, that the map shows.
  double lowestLatitude = 90.0;
  double highestLatitude = -90.0;
  double westmost = 180.0;
  double eastmost = -180.0;
  constexpr int kProbes = 40;
  for (int row = 0; row <= kProbes; ++row) {
    for (int column = 0; column <= kProbes; ++column) {
      const auto position =
          projection.Inverse({frame.left + (frame.right - frame.left) * column / kProbes,
                              frame.top + (frame.bottom - frame.top) * row / kProbes});
      if (!position) continue;
      lowestLatitude = std::min(lowestLatitude, position->latitude);
      highestLatitude = std::max(highestLatitude, position->latitude);
      const double east =
          std::remainder(position->longitude - projection.centre().longitude, 360.0);
      westmost = std::min(westmost, east);
      eastmost = std::max(eastmost, east);
    }
  }
  // A pole on the map: every meridian meets there.
  for (const double pole : {90.0, -90.0}) {
    if (frame.Holds(projection.Forward({pole, 0.0}))) {
      (pole > 0.0 ? highestLatitude : lowestLatitude) = pole;
      westmost = -180.0;
      eastmost = 180.0;
    }
  }
  if (lowestLatitude > highestLatitude) return {};
  const double latitudeStep = Spacing(highestLatitude - lowestLatitude, 8.0);
  const double longitudeStep = Spacing(eastmost - westmost, 9.0);
  const double fromLongitude = projection.centre().longitude + westmost - longitudeStep;
  const double toLongitude = projection.centre().longitude + eastmost + longitudeStep;
  const double fromLatitude = std::max(-89.0, lowestLatitude - latitudeStep);
  const double toLatitude = std::min(89.0, highestLatitude + latitudeStep);
  const double sample = std::min({kSample, latitudeStep / 4.0, longitudeStep / 4.0});
  const auto samples = [sample](double from, double to) {
    return static_cast<int>(std::floor((to - from) / sample));
  };

  GraticuleLines lines(projection, frame);
  for (double latitude = std::ceil(lowestLatitude / latitudeStep) * latitudeStep;
       latitude <= highestLatitude; latitude += latitudeStep) {
    if (std::fabs(latitude) >= 90.0) continue;
    std::vector<GeoPosition> positions;
    for (int k = 0; k <= samples(fromLongitude, toLongitude); ++k) {
      positions.push_back({latitude, fromLongitude + k * sample});
    }
    lines.Add(positions, true, DegreeText(latitude, 'N', 'S'));
  }
  for (double longitude = std::ceil(fromLongitude / longitudeStep) * longitudeStep;
       longitude <= toLongitude; longitude += longitudeStep) {
    // From the south, so that a meridian is labelled where it leaves the map's bottom.
    std::vector<GeoPosition> positions;
    for (int k = 0; k <= samples(fromLatitude, toLatitude); ++k) {
      positions.push_back({fromLatitude + k * sample, longitude});
    }
    lines.Add(positions, false, DegreeText(std::remainder(longitude, 360.0), 'E', 'W'));
  }

  pugi::xml_node group = svg::Child(parent, "g");
  svg::Set(group, "id", "graticule");
  svg::Set(group, "clip-path", "url(#map-frame)");
  pugi::xml_node path = svg::Child(group, "path");
  svg::Set(path, "fill", "none");
  svg::Set(path, "stroke", "#6f6f6f");
  svg::Set(path, "stroke-width", "0.6");
  svg::Set(path, "stroke-dasharray", "4 3");
  svg::Set(path, "d", lines.d());
  std::vector<Box> taken;
  for (const auto& [at, text] : lines.labels()) {
    svg::Text(group, at, text, "grid halo");
    taken.push_back(
        {at.x - 2.0, at.y - kFontSize, at.x + svg::TextWidth(text, kFontSize) + 2.0, at.y + 3.0});
  }
  return taken;
}

}  // namespace dialgp
