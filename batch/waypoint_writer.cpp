// GPX 1.1 and GeoJSON output of converted positions: each point built and escaped on its own
// (pugixml for a wpt element, nlohmann::json for a feature's properties) and written at once,
// so memory holds one point whatever the length of the run.
#include "batch/waypoint_writer.h"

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

#include "batch/number_text.h"

namespace dialgp::batch {
namespace {

// Decimals of a written latitude or longitude: 0.0000001 degree is about a centimetre.
constexpr int kCoordinateDecimals = 7;

// Enough for the fixed text of any finite double: 309 integer digits, sign, point, decimals.
using CoordinateBuffer = std::array<char, 328>;

// The decimal text of a coordinate with kCoordinateDecimals decimals, written into `buffer`.
// A value that rounds to zero is written without a minus sign.
std::string_view CoordinateText(double degrees, std::span<char> buffer) {
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), degrees,
                                          std::chars_format::fixed, kCoordinateDecimals);
  const std::size_t length =
      error == std::errc() ? static_cast<std::size_t>(end - buffer.data()) : 0;
  std::string_view text(buffer.data(), length);
  if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string_view::npos) {
    text.remove_prefix(1);
  }
  return text;
}

// The replacement character U+FFFD, which stands for a character that cannot be written.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the UTF-8 sequence that begins with the byte at the start of `text` (not an
// ASCII byte): its whole length when it is well formed, else the length of its longest
// well-formed beginning, at least 1, which one replacement character then stands for.
struct Utf8Sequence {
  std::size_t length;
  bool wellFormed;
};
Utf8Sequence ReadUtf8Sequence(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  // The range of the second byte, narrower after some leads: that excludes overlong forms,
  // the surrogates (after ED) and code points beyond U+10FFFF (after F4).
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, false};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (k == text.size()) return {k, false};
    const auto byte = static_cast<unsigned char>(text[k]);
    if (byte < low || byte > high) return {k, false};
    low = 0x80;
    high = 0xBF;
  }
  return {length, true};
}

// Whether a well-formed sequence is U+FFFE or U+FFFF, the two noncharacters of the Basic
// Multilingual Plane that XML 1.0 excludes.
bool IsFffeOrFfff(std::string_view sequence) {
  return sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF";
}

// `text` as the character data of an XML 1.0 document in UTF-8: an ill-formed UTF-8 sequence,
// a control character other than tab, line feed and carriage return, U+FFFE and U+FFFF each
// become U+FFFD; CR LF and a lone CR become LF, as every XML reader would turn them. Text
// without any of them comes back as it is; otherwise the result is built in `scratch`.
std::string_view XmlText(std::string_view text, std::string& scratch) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\t' && byte != '\n') || byte >= 0x80) break;
    ++i;
  }
  if (i == text.size()) return text;
  scratch.assign(text.substr(0, i));
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\r') {
      scratch += '\n';
      i += text.substr(i + 1).starts_with('\n') ? std::size_t{2} : std::size_t{1};
    } else if (byte < 0x20 && byte != '\t' && byte != '\n') {
      scratch += kReplacement;
      ++i;
    } else if (byte < 0x80) {
      scratch += text[i];
      ++i;
    } else {
      const Utf8Sequence sequence = ReadUtf8Sequence(text.substr(i));
      const std::string_view bytes = text.substr(i, sequence.length);
      if (sequence.wellFormed && !IsFffeOrFfff(bytes)) {
        scratch += bytes;
      } else {
        scratch += kReplacement;
      }
      i += sequence.length;
    }
  }
  return scratch;
}

class GpxWriter final : public WaypointWriter {
 public:
  void Begin(std::ostream& out) override {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"dialgp\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
  }

  void Write(std::ostream& out, const Waypoint& point) override {
    // A wpt must have its position: a point without one has no place in the document.
    if (!std::isfinite(point.latitude) || !std::isfinite(point.longitude)) return;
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

}  // namespace dialgp::batch
