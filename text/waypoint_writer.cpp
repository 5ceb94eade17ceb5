// GPX 1.1 and GeoJSON output of converted positions: each point built and escaped on its own
// (pugixml for a wpt element, nlohmann::json for a feature's properties) and written at once,
// so memory holds one point whatever the length of the run.
#include "text/waypoint_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <pugixml.hpp>
#include <span>
#include <string_view>
#include <system_error>

#include "text/number_text.h"
#include "text/waypoint_text.h"

namespace dialgp {
namespace {

class GpxWriter final : public WaypointWriter {
 public:
  void Begin(std::ostream& out) override {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"dialgp\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
  }

  void Write(std::ostream& out, const Waypoint& point) override {
    point_.remove_children();
    pugi::xml_node wpt = point_.append_child("wpt");
    CoordinateBuffer latitudeBuffer;
    CoordinateBuffer longitudeBuffer;
    const std::string_view latitude = CoordinateText(point.latitude, latitudeBuffer);
    std::string_view longitude = CoordinateText(point.longitude, longitudeBuffer);
    // GPX longitudes stop short of 180 degrees: 180 E (as rounded to kCoordinateDecimals) is
    // written as 180 W, the same meridian.
    if (longitude == "180.0000000") longitude = "-180.0000000";
    SetAttribute(wpt, "lat", latitude);
    SetAttribute(wpt, "lon", longitude);
    AppendText(wpt, "name", point.name);
    AppendText(wpt, "cmt", point.comment);
    AppendText(wpt, "desc", point.description);
    wpt.print(out, "  ", pugi::format_indent, pugi::encoding_utf8, 1);
  }

  void End(std::ostream& out) override { out << "</gpx>\n"; }

 private:
  static void SetAttribute(pugi::xml_node wpt, const char* name, std::string_view value) {
    wpt.append_attribute(name).set_value(value.data(), value.size());
  }

  // An element of character data, left out when the text is empty.
  void AppendText(pugi::xml_node wpt, const char* element, const std::string& text) {
    if (text.empty()) return;
    const std::string_view data = XmlText(text, scratch_);
    wpt.append_child(element).text().set(data.data(), data.size());
  }

  pugi::xml_document point_;  // the one point being written
  std::string scratch_;
};

class GeoJsonWriter final : public WaypointWriter {
 public:
  void Begin(std::ostream& out) override {
    out << "{\"type\":\"FeatureCollection\",\"features\":[";
    empty_ = true;
  }

  // One feature a line, the lines after the first begun with the comma that separates them.
  void Write(std::ostream& out, const Waypoint& point) override {
    feature_.assign(empty_ ? "\n" : ",\n");
    empty_ = false;
    feature_ += "{\"type\":\"Feature\",\"geometry\":";
    if (std::isfinite(point.latitude) && std::isfinite(point.longitude)) {
      CoordinateBuffer buffer;
      feature_ += "{\"type\":\"Point\",\"coordinates\":[";
      feature_ += CoordinateText(point.longitude, buffer);
      feature_ += ',';
      // The longitude's text is copied already: the buffer is free for the latitude.
      feature_ += CoordinateText(point.latitude, buffer);
      feature_ += "]}";
    } else {
      // An unlocated feature: its properties are still worth having.
      feature_ += "null";
    }
    feature_ += ",\"properties\":";
    SetProperties(point.properties);
    // Bytes that are not UTF-8 become U+FFFD instead of an exception out of the run.
    feature_ += properties_.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    feature_ += '}';
    out.write(feature_.data(), static_cast<std::streamsize>(feature_.size()));
  }

  void End(std::ostream& out) override { out << (empty_ ? "]}\n" : "\n]}\n"); }

 private:
  // The properties as a JSON object. The points of a run have the same keys, as a rule: then
  // the last point's object is kept and only its values are assigned, in their own storage.
  void SetProperties(const std::vector<WaypointProperty>& properties) {
    auto& object = properties_.get_ref<nlohmann::ordered_json::object_t&>();
    const auto sameKey = [](const auto& member, const WaypointProperty& property) {
      return member.first == property.key;
    };
    if (std::equal(object.begin(), object.end(), properties.begin(), properties.end(), sameKey)) {
      auto member = object.begin();
      for (const WaypointProperty& property : properties) SetValue((member++)->second, property);
      return;
    }
    properties_ = nlohmann::ordered_json::object();
    for (const WaypointProperty& property : properties) {
      SetValue(properties_[property.key], property);
    }
  }

  // A text as a string; a number's text as a JSON number, null when empty. The numbers are
  // the program's own decimals, which read back to the same digits.
  static void SetValue(nlohmann::ordered_json& value, const WaypointProperty& property) {
    if (!property.number) {
      if (value.is_string()) {
        value.get_ref<std::string&>() = property.value;
      } else {
        value = property.value;
      }
      return;
    }
    // A whole number of up to 15 digits stays an integer (passes: 4, not 4.0).
    constexpr double kLargestWhole = 1e15;
    const std::optional<double> number = ParsePlainDecimal(property.value);
    if (!number || !std::isfinite(*number)) {
      value = property.value.empty() ? nlohmann::ordered_json()
                                     : nlohmann::ordered_json(property.value);
    } else if (property.value.find('.') == std::string::npos &&
               std::fabs(*number) < kLargestWhole) {
      value = static_cast<std::int64_t>(*number);
    } else {
      value = *number;
    }
  }

  bool empty_ = true;
  std::string feature_;  // the text of the one feature being written
  nlohmann::ordered_json properties_ = nlohmann::ordered_json::object();
};

}  // namespace

std::unique_ptr<WaypointWriter> MakeGpxWriter() { return std::make_unique<GpxWriter>(); }

std::unique_ptr<WaypointWriter> MakeGeoJsonWriter() { return std::make_unique<GeoJsonWriter>(); }

}  // namespace dialgp
