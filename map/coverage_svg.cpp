// Numbers, elements and path data of the coverage map.
#include "map/coverage_svg.h"

#include "text/number_text.h"

namespace dialgp::svg {

void AppendPixel(std::string& out, double value) {
  AppendFixed(out, value, 1);
  // The suffix tested is always that of the value just appended, so text already in the string is
  // left alone: 140 is appended as "140.0" and cut to "140", while 12.5 keeps its decimal.
  if (out.ends_with(".0")) out.resize(out.size() - 2);
}

std::string PixelText(double value) {
  std::string text;
  AppendPixel(text, value);
  return text;
}

std::string FixedText(double value, int decimals) {
  std::string text;
  AppendFixed(text, value, decimals);
  return text;
}

void Set(pugi::xml_node node, const char* name, std::string_view value) {
  // append_attribute adds without looking for an attribute of that name, so call this once per
  // name and node. The copy supplies the terminating null that a string_view need not have.
  node.append_attribute(name).set_value(std::string(value).c_str());
}

pugi::xml_node Child(pugi::xml_node parent, const char* name) { return parent.append_child(name); }

pugi::xml_node Text(pugi::xml_node parent, MapPoint at, std::string_view text,
                    std::string_view className, std::string_view anchor) {
  pugi::xml_node node = Child(parent, "text");
  Set(node, "x", PixelText(at.x));
  Set(node, "y", PixelText(at.y));
  if (!className.empty()) Set(node, "class", className);
  // "start" is SVG's own default, so the attribute is left out.
  if (anchor != "start") Set(node, "text-anchor", anchor);
  node.text().set(std::string(text).c_str());
  return node;
}

pugi::xml_node Rectangle(pugi::xml_node parent, const Box& box) {
  pugi::xml_node rect = Child(parent, "rect");
  Set(rect, "x", PixelText(box.left));
  Set(rect, "y", PixelText(box.top));
  Set(rect, "width", PixelText(box.right - box.left));
  Set(rect, "height", PixelText(box.bottom - box.top));
  return rect;
}

void AppendLine(std::string& d, const std::vector<MapPoint>& points, bool closed) {
  if (points.size() < 2) return;
  // Four points A B C A, closed, are written "M A L B C Z": Z draws the side back to A.
  const std::size_t count = closed ? points.size() - 1 : points.size();
  for (std::size_t k = 0; k < count; ++k) {
    // The separator lets several lines share one path, each opening with its own M.
    if (!d.empty()) d += ' ';
    if (k == 0) d += 'M';
    if (k == 1) d += 'L';
    AppendPixel(d, points[k].x);
    d += ' ';
    AppendPixel(d, points[k].y);
  }
  if (closed) d += " Z";
}

// size() counts bytes, so a UTF-8 character of several bytes makes the estimate wider. Ten ASCII
// characters at 12 pixels give 74.4.
double TextWidth(std::string_view text, double fontSize) {
  // A DejaVu Sans digit is 0.636 em; most letters are narrower.
  return 0.62 * fontSize * static_cast<double>(text.size());
}

}  // namespace dialgp::svg
