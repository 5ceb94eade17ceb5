// The pieces the coverage map is drawn with: numbers written as its SVG holds them, elements
// with their attributes, path data of lines, and the rectangles that keep labels apart.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "map/map_projection.h"

namespace dialgp::svg {

// A pixel coordinate to 0.1, without a needless ".0": "12.5", "140".
void AppendPixel(std::string& out, double value);
std::string PixelText(double value);
// `value` with `decimals` decimals.
std::string FixedText(double value, int decimals);

void Set(pugi::xml_node node, const char* name, std::string_view value);
pugi::xml_node Child(pugi::xml_node parent, const char* name);
// A text element at `at` of the class (none when empty), anchored at its start, middle or end.
pugi::xml_node Text(pugi::xml_node parent, MapPoint at, std::string_view text,
                    std::string_view className, std::string_view anchor = "start");

// A rectangle of the page.
struct Box {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;

  bool Overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
  bool Holds(const Box& other) const {
    return other.left >= left && other.right <= right && other.top >= top && other.bottom <= bottom;
  }
  bool Holds(MapPoint point) const { return Holds(Box{point.x, point.y, point.x, point.y}); }
};

// A rect element covering the box, without a fill or a stroke yet.
pugi::xml_node Rectangle(pugi::xml_node parent, const Box& box);

// Appends a line of pixels to path data: "M x y L x y x y ...". A closed line, which repeats
// its first point last, is written without the repetition and ended with "Z". A line of fewer
// than two points is left out.
void AppendLine(std::string& d, const std::vector<MapPoint>& points, bool closed);

// The width of a text in the picture's font, near enough for keeping labels apart.
double TextWidth(std::string_view text, double fontSize);

}  // namespace dialgp::svg
