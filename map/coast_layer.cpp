// The land's rings projected and cut to the map. The projection is continuous everywhere but
// at the centre's antipode, so each ring is first drawn within a circle round the centre a
// little larger than the frame: a vertex beyond it is moved in along its own direction onto
// the circle, where the ring then runs along the circle. That keeps, for every point of the
// frame, which rings enclose it. A ring that encloses the antipode (in the plane of latitude
// and longitude, where the rings are cut at the date line) encloses in the picture the part of
// the map outside it instead: the frame added to it turns that over by the even-odd rule. The
// rings are then clipped to the frame (Sutherland and Hodgman) and simplified.
#include "map/coast_layer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "map/coverage_contours.h"
#include "coast/land_outline.h"

namespace dialgp {
namespace {

using svg::Box;

constexpr std::string_view kLandColour = "#e9dfc4";
constexpr std::string_view kShoreColour = "#6f6248";

// Whether the point of latitude and longitude lies inside the ring, in the plane of the two;
// the point is also taken a turn east and west, for the rings that run on past the date line.
bool Encloses(const std::vector<coast::LandVertex>& ring, double latitude, double longitude) {
  bool inside = false;
  for (std::size_t k = 1; k < ring.size(); ++k) {
    const coast::LandVertex& a = ring[k - 1];
    const coast::LandVertex& b = ring[k];
    if ((a.latitude > latitude) != (b.latitude > latitude)) {
      const double at = a.longitude + (latitude - a.latitude) / (b.latitude - a.latitude) *
                                          (b.longitude - a.longitude);
      for (const double turn : {-360.0, 0.0, 360.0}) {
        if (longitude + turn < at) inside = !inside;
      }
    }
  }
  return inside;
}

// The polygon's part on the inner side of one edge of the frame.
template <typename Inside, typename Crossing>
std::vector<MapPoint> ClipEdge(const std::vector<MapPoint>& polygon, Inside inside,
                               Crossing crossing) {
  std::vector<MapPoint> clipped;
  if (polygon.empty()) return clipped;
  clipped.reserve(polygon.size() + 4);
  MapPoint previous = polygon.back();
  bool previousInside = inside(previous);
  for (const MapPoint& point : polygon) {
    const bool pointInside = inside(point);
    if (pointInside != previousInside) clipped.push_back(crossing(previous, point));
    if (pointInside) clipped.push_back(point);
    previous = point;
    previousInside = pointInside;
  }
  return clipped;
}

// The polygon (without its first point repeated) cut to the box.
std::vector<MapPoint> ClipToBox(std::vector<MapPoint> polygon, const Box& box) {
  const auto atX = [](double x) {
    return [x](MapPoint a, MapPoint b) {
      return MapPoint{x, a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y)};
    };
  };
  const auto atY = [](double y) {
    return [y](MapPoint a, MapPoint b) {
      return MapPoint{a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x), y};
    };
  };
  polygon = ClipEdge(polygon, [&](MapPoint p) { return p.x >= box.left; }, atX(box.left));
  polygon = ClipEdge(polygon, [&](MapPoint p) { return p.x <= box.right; }, atX(box.right));
  polygon = ClipEdge(polygon, [&](MapPoint p) { return p.y >= box.top; }, atY(box.top));
  polygon = ClipEdge(polygon, [&](MapPoint p) { return p.y <= box.bottom; }, atY(box.bottom));
  return polygon;
}

bool SegmentMeetsBox(MapPoint a, MapPoint b, const Box& box) {
  return std::max(a.x, b.x) >= box.left && std::min(a.x, b.x) <= box.right &&
         std::max(a.y, b.y) >= box.top && std::min(a.y, b.y) <= box.bottom;
}

class CoastDrawing {
 public:
  CoastDrawing(const MapProjection& projection, const Box& frame, double tolerance)
      : projection_(projection),
        // A pixel and a half outside the frame, so that the cut edges of the land lie under
        // the frame's own border.
        clip_{frame.left - 1.5, frame.top - 1.5, frame.right + 1.5, frame.bottom + 1.5},
        tolerance_(tolerance) {
    const MapPoint origin = projection.origin();
    double corner = 0.0;
    for (const MapPoint p : {MapPoint{clip_.left, clip_.top}, MapPoint{clip_.right, clip_.top},
                             MapPoint{clip_.left, clip_.bottom},
                             MapPoint{clip_.right, clip_.bottom}}) {
      corner = std::max(corner, std::hypot(p.x - origin.x, p.y - origin.y));
    }
    // A tenth more than the farthest corner, and well short of the antipode's circle.
    const double antipode = kMapSphereRadius * std::numbers::pi / projection.metresPerPixel();
    radius_ = std::min(corner * 1.1 + 20.0, antipode * 0.8);
    const GeoPosition& centre = projection.centre();
    antipodeLatitude_ = -centre.latitude;
    antipodeLongitude_ = std::remainder(centre.longitude + 180.0, 360.0);
  }

  void AddRing(const std::vector<coast::LandVertex>& ring) {
    if (ring.size() < 4) return;
    points_.clear();
    onCircle_ = false;
    turned_ = 0.0;
    bool anyNear = false;
    for (const coast::LandVertex& vertex : ring) {
      const MapPoint p = projection_.Forward({vertex.latitude, vertex.longitude});
      const MapPoint origin = projection_.origin();
      const double dx = p.x - origin.x;
      const double dy = p.y - origin.y;
      const double distance = std::hypot(dx, dy);
      if (distance <= radius_) {
        anyNear = true;
        onCircle_ = false;
        points_.push_back(p);
      } else {
        OnCircle(std::atan2(dy, dx));
      }
    }
    // The frame is land where the rings that enclose it, in the picture, are odd in number;
    // a ring round the antipode encloses there the sea instead of the land.
    const bool aroundAntipode = Encloses(ring, antipodeLatitude_, antipodeLongitude_);
    if (!anyNear) {
      // Wholly beyond the circle: all of the frame is the ring's land, or none of it.
      const bool framed = Winding() != 0;
      points_.clear();
      if (framed != aroundAntipode) AddPolygon(ClipCorners());
      return;
    }
    if (aroundAntipode) AddPolygon(ClipCorners());
    if (points_.front().x == points_.back().x && points_.front().y == points_.back().y) {
      points_.pop_back();
    }
    AddPolygon(points_);
    if (anyNear) AddShore(ring);
  }

  const std::string& land() const { return land_; }
  const std::string& shore() const { return shore_; }

 private:
  std::vector<MapPoint> ClipCorners() const {
    return {{clip_.left, clip_.top},
            {clip_.right, clip_.top},
            {clip_.right, clip_.bottom},
            {clip_.left, clip_.bottom}};
  }

  // A vertex beyond the circle, moved onto it; from the last such vertex the ring runs along
  // the circle, the shorter way round, a point every 5 degrees.
  void OnCircle(double angle) {
    const MapPoint origin = projection_.origin();
    if (onCircle_ && !points_.empty()) {
      const double turn = std::remainder(angle - lastAngle_, 2.0 * std::numbers::pi);
      const int steps = static_cast<int>(std::fabs(turn) / (std::numbers::pi / 36.0));
      for (int k = 1; k <= steps; ++k) {
        const double between = lastAngle_ + turn * k / (steps + 1);
        points_.push_back(
            {origin.x + radius_ * std::cos(between), origin.y + radius_ * std::sin(between)});
      }
      turned_ += turn;
    }
    points_.push_back({origin.x + radius_ * std::cos(angle), origin.y + radius_ * std::sin(angle)});
    lastAngle_ = angle;
    onCircle_ = true;
  }

  // How many times the ring, all on the circle, went round it.
  long Winding() {
    const long turns = std::lround(turned_ / (2.0 * std::numbers::pi));
    turned_ = 0.0;
    onCircle_ = false;
    return turns;
  }

  void AddPolygon(const std::vector<MapPoint>& polygon) {
    onCircle_ = false;
    turned_ = 0.0;
    std::vector<MapPoint> clipped = ClipToBox(polygon, clip_);
    if (clipped.size() < 3) return;
    clipped.push_back(clipped.front());
    clipped = Simplify(clipped, tolerance_);
    if (clipped.size() < 4) return;
    svg::AppendLine(land_, clipped, true);
  }

  // The shore: the runs of the ring's edges that reach into the frame, without the cuts.
  void AddShore(const std::vector<coast::LandVertex>& ring) {
    std::vector<MapPoint> run;
    MapPoint previous{};
    bool previousNear = false;
    const MapPoint origin = projection_.origin();
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const MapPoint p = projection_.Forward({ring[k].latitude, ring[k].longitude});
      const bool near = std::hypot(p.x - origin.x, p.y - origin.y) <= radius_;
      const bool drawn =
          k > 0 && !ring[k].cut && (near || previousNear) && SegmentMeetsBox(previous, p, clip_);
      if (drawn) {
        if (run.empty()) run.push_back(previous);
        run.push_back(p);
      } else if (!run.empty()) {
        svg::AppendLine(shore_, Simplify(run, tolerance_), false);
        run.clear();
      }
      previous = p;
      previousNear = near;
    }
    svg::AppendLine(shore_, Simplify(run, tolerance_), false);
  }

  const MapProjection& projection_;
  Box clip_;
  double tolerance_;
  double radius_ = 0.0;
  double antipodeLatitude_ = 0.0;
  double antipodeLongitude_ = 0.0;
  std::vector<MapPoint> points_;
  bool onCircle_ = false;
  double lastAngle_ = 0.0;
  double turned_ = 0.0;
  std::string land_;
  std::string shore_;
};

}  // namespace

void DrawCoast(pugi::xml_node parent, const MapProjection& projection, const Box& frame,
               std::string_view clipId, double tolerance) {
  CoastDrawing drawing(projection, frame, tolerance);
  std::vector<coast::LandVertex> ring;
  for (std::size_t k = 0; k < coast::LandRingCount(); ++k) {
    coast::LandRing(k, ring);
    drawing.AddRing(ring);
  }
  pugi::xml_node group = svg::Child(parent, "g");
  svg::Set(group, "class", "coast");
  svg::Set(group, "clip-path", "url(#" + std::string(clipId) + ")");
  if (!drawing.land().empty()) {
    pugi::xml_node land = svg::Child(group, "path");
    svg::Set(land, "class", "land");
    svg::Set(land, "fill", kLandColour);
    svg::Set(land, "fill-rule", "evenodd");
    svg::Set(land, "d", drawing.land());
  }
  if (!drawing.shore().empty()) {
    pugi::xml_node shore = svg::Child(group, "path");
    svg::Set(shore, "class", "coastline");
    svg::Set(shore, "fill", "none");
    svg::Set(shore, "stroke", kShoreColour);
    svg::Set(shore, "stroke-width", "0.7");
    svg::Set(shore, "stroke-linejoin", "round");
    svg::Set(shore, "d", drawing.shore());
  }
}

}  // namespace dialgp
