// GPX 1.1 and GeoJSON (RFC 7946) output of converted positions, streamed one point at a
// time: the document's head is written first, each point as it comes, the tail at the end.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace dialgp::batch {

struct Waypoint {
  double latitude = 0.0;   // degrees, north positive, WGS 84 or the datum converted on
  double longitude = 0.0;  // degrees, east positive
  std::string name;        // GPX name
  std::string comment;     // GPX cmt
  std::string description; // GPX desc
  // GeoJSON properties, in order, as text.
  std::vector<std::pair<std::string, std::string>> properties;
};

class WaypointWriter {
 public:
  virtual ~WaypointWriter() = default;
  virtual void Begin(std::ostream& out) = 0;
  virtual void Write(std::ostream& out, const Waypoint& point) = 0;
  virtual void End(std::ostream& out) = 0;
};

// A GPX 1.1 document of wpt elements, creator "dialgp".
std::unique_ptr<WaypointWriter> MakeGpxWriter();
// A GeoJSON FeatureCollection of Point features, coordinates [lon, lat] with 7 decimals.
std::unique_ptr<WaypointWriter> MakeGeoJsonWriter();

}  // namespace dialgp::batch
