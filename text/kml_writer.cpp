// The KML document written with pugixml one Placemark at a time.
#include "text/kml_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <string_view>

#include "text/waypoint_text.h"

namespace dialgp {
namespace {

// The rows without a position held in memory before they go to a temporary file.
constexpr std::size_t kHeldInMemory = 1 << 20;

constexpr std::string_view kUnlocatedFolder = "Rows without a position";

// The value of the property `key`, or empty.
std::string_view Property(const Waypoint& point, std::string_view key) {
  std::string_view value;
  for (const WaypointProperty& property : point.properties) {
    if (property.key == key) value = property.value;  // the last of the name: the command's own
  }
  return value;
}

class KmlWriter final : public WaypointWriter {
 public:
  ~KmlWriter() override {
    if (spill_ != nullptr) std::fclose(spill_);
  }

  void Begin(std::ostream& out) override {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
           "  <Document>\n"
           "    <name>dialgp</name>\n";
  }

  void Write(std::ostream& out, const Waypoint& point) override {
    const bool located = std::isfinite(point.latitude) && std::isfinite(point.longitude);
    placemark_.remove_children();
    pugi::xml_node node = placemark_.append_child("Placemark");
    AppendText(node, "name", point.name);
    AppendText(node, "description", Description(point));
    if (located) {
      CoordinateBuffer longitude;
      CoordinateBuffer latitude;
      std::string coordinates(CoordinateText(point.longitude, longitude));
      coordinates += ',';
      coordinates += CoordinateText(point.latitude, latitude);
      node.append_child("Point").append_child("coordinates").text().set(coordinates.c_str());
      node.print(out, "  ", pugi::format_indent, pugi::encoding_utf8, 2);
      return;
    }
    std::ostringstream text;
    node.print(text, "  ", pugi::format_indent, pugi::encoding_utf8, 3);
    Hold(text.str());
  }

  void End(std::ostream& out) override {
    if (heldAny_) {
      out << "    <Folder>\n      <name>" << kUnlocatedFolder << "</name>\n";
      if (spill_ != nullptr) {
        std::rewind(spill_);
        char block[1 << 14];
        for (std::size_t left = spilled_; left > 0;) {
          const std::size_t read = std::fread(block, 1, std::min(left, sizeof block), spill_);
          if (read == 0) break;
          out.write(block, static_cast<std::streamsize>(read));
          left -= read;
        }
      }
      out << held_ << "    </Folder>\n";
    }
    out << "  </Document>\n</kml>\n";
  }

 private:
  // What the row is: the chain and readings (the point's comment, with its message), its
  // status, and the row's own description.
  static std::string Description(const Waypoint& point) {
    std::string text = point.comment;
    const std::string_view status = Property(point, "status");
    if (!status.empty()) {
      if (!text.empty()) text += "\n";
      text += "status: ";
      text += status;
    }
    if (!point.description.empty()) {
      if (!text.empty()) text += "\n";
      text += point.description;
    }
    return text;
  }

  // A Placemark of the folder kept for the end; past kHeldInMemory the held text goes to a
  // temporary file, or stays in memory where none can be made or written (the file's text up
  // to its last whole write is kept).
  void Hold(const std::string& text) {
    heldAny_ = true;
    held_ += text;
    if (held_.size() < kHeldInMemory || spillFailed_) return;
    if (spill_ == nullptr) spill_ = std::tmpfile();
    if (spill_ != nullptr && std::fwrite(held_.data(), 1, held_.size(), spill_) == held_.size()) {
      spilled_ += held_.size();
      held_.clear();
      return;
    }
    spillFailed_ = true;
  }

  void AppendText(pugi::xml_node node, const char* element, const std::string& text) {
    if (text.empty()) return;
    const std::string_view data = XmlText(text, scratch_);
    node.append_child(element).text().set(data.data(), data.size());
  }

  pugi::xml_document placemark_;  // the one Placemark being written
  std::string scratch_;
  std::string held_;  // Placemarks of the rows without a position, not yet in spill_
  std::FILE* spill_ = nullptr;
  std::size_t spilled_ = 0;  // the bytes of spill_ written whole
  bool spillFailed_ = false;
  bool heldAny_ = false;
};

}  // namespace

std::unique_ptr<WaypointWriter> MakeKmlWriter() { return std::make_unique<KmlWriter>(); }

}  // namespace dialgp
