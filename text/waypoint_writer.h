// GPX 1.1 and GeoJSON (RFC 7946) output of converted positions, streamed one point at a
// time: the document's head is written first, each point as it comes, the tail at the end.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace dialgp {

// One GeoJSON property: text, or a number written as a JSON number (null when its text is
// empty, as a row without a fix leaves its position's columns).
struct WaypointProperty {
  std::string key;
  std::string value;
  bool number = false;
  bool operator==(const WaypointProperty&) const = default;
};

struct Waypoint {
  // Degrees, north and east positive, WGS 84 or the datum converted on; both NaN for a row
  // without a position (a row without a fix), which GeoJSON and KML keep and GPX has no
  // place for.
  double latitude = 0.0;
  double longitude = 0.0;
  std::string name;         // GPX name
  std::string comment;      // GPX cmt
  std::string description;  // GPX desc
  // GeoJSON properties, in order.
  std::vector<WaypointProperty> properties;
};

class WaypointWriter {
 public:
  virtual ~WaypointWriter() = default;
  virtual void Begin(std::ostream& out) = 0;
  virtual void Write(std::ostream& out, const Waypoint& point) = 0;
  virtual void End(std::ostream& out) = 0;
};

// A GPX 1.1 document of wpt elements, creator "dialgp", coordinates with 7 decimals, 180 E
// written as -180. Text that XML cannot hold (bytes that are not UTF-8, control characters
// other than tab and line end) is written as U+FFFD, a CR LF or a lone CR as LF. Every point
// written must have its position: the list's writer leaves a row without one out of GPX, and
// counts it.
std::unique_ptr<WaypointWriter> MakeGpxWriter();
// A GeoJSON FeatureCollection of Point features, coordinates [lon, lat] with 7 decimals, the
// properties as strings or numbers in their order (bytes that are not UTF-8 written as
// U+FFFD; of two properties with one key, the later value in the earlier place). A point whose
// latitude or longitude is not finite, a row without a fix, becomes a feature with a null
// geometry and its properties.
std::unique_ptr<WaypointWriter> MakeGeoJsonWriter();

}  // namespace dialgp
