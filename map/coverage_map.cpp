// The coverage map: the area within reception of the chain's three stations on an azimuthal
// equidistant projection about their middle, shaded by the position error of a fix there, with
// both pairs' lines of position every 100 us, the stations and their baselines, a graticule and
// a legend. Every coordinate of the picture is written to 0.1 pixel, and the same options give
// the same bytes.
#include "map/coverage_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "map/coast_layer.h"
#include "map/coverage_contours.h"
#include "map/coverage_field.h"
#include "map/coverage_graticule.h"
#include "map/coverage_svg.h"
#include "map/label_placement.h"
#include "map/map_projection.h"
#include "fix/crossing_search.h"
#include "geodesy/geo_position.h"
#include "text/number_text.h"

namespace dialgp {
namespace {

using svg::AppendLine;
using svg::AppendPixel;
using svg::Box;
using svg::Child;
using svg::FixedText;
using svg::PixelText;
using svg::Set;
using svg::Text;
using svg::TextWidth;

// The page: a title above the map, the legend below it.
constexpr double kPageWidth = 1000.0;
constexpr double kMapTop = 76.0;
constexpr double kMapSize = 940.0;  // the longer side of the map
constexpr double kCell = 3.0;       // pixels between the nodes of the sampled grid
// The map's margin round the area within reception, as a share of its longer side.
constexpr double kMarginShare = 0.035;

// The lattice: a line every kLineStep microseconds, the heavier ones labelled.
constexpr double kLineStep = 100.0;
constexpr std::int64_t kLabelledEvery = 5;
// How far a drawn line may stray from the traced one, pixels.
constexpr double kLineTolerance = 0.15;

constexpr std::string_view kSeaColour = "#f4f8fb";
constexpr std::string_view kAmbiguousColour = "#3b2a73";
// The bands are laid over the coast, which shows through them.
constexpr std::string_view kBandOpacity = "0.62";

constexpr std::string_view kFont = "DejaVu Sans, Verdana, Arial, sans-serif";
constexpr std::array<std::string_view, kPairCount> kPairColours{"#b0177e", "#0b6b3a"};

// The bands of the 2drms error: the upper limits in metres, the last band has none.
constexpr std::array<double, 7> kBandLimits{25, 50, 100, 250, 500, 1000, 2500};
constexpr std::array<std::string_view, kBandLimits.size() + 1> kBandColours{
    "#5fa8dc", "#8fc5ea", "#bfdef2", "#ddefcf", "#fbeea6", "#fdd28a", "#f9ab7e", "#e58a93"};

struct MapLayout {
  double left = 0.0;
  double top = kMapTop;
  double width = 0.0;
  double height = 0.0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
  Box box() const { return {left, top, right(), bottom()}; }
};

class CoverageMap {
 public:
  CoverageMap(const CoverageAsked& asked, const ChainCatalog& catalog, const PreparedChain& chain)
      : options_(asked),
        catalog_(catalog),
        chain_(chain),
        stations_(StationsOf(chain)),
        rangeMetres_(asked.rangeKm * 1000.0),
        projection_(Frame()) {}

  void Draw(std::ostream& out) {
    field_ = SampleCoverage(chain_, projection_, Grid(), rangeMetres_, options_.sigma);
    TraceReception();

    pugi::xml_document document;
    pugi::xml_node svg = Child(document, "svg");
    const double pageHeight = map_.bottom() + 154.0;
    Set(svg, "xmlns", "http://www.w3.org/2000/svg");
    Set(svg, "width", PixelText(kPageWidth));
    Set(svg, "height", PixelText(pageHeight));
    Set(svg, "viewBox", "0 0 " + PixelText(kPageWidth) + " " + PixelText(pageHeight));
    Set(svg, "font-family", kFont);
    // The projection, for whoever reads positions off the picture.
    Set(svg, "data-projection", "azimuthal-equidistant");
    Set(svg, "data-sphere-radius", ExactText(kMapSphereRadius));
    Set(svg, "data-centre-lat", ExactText(projection_.centre().latitude));
    Set(svg, "data-centre-lon", ExactText(projection_.centre().longitude));
    Set(svg, "data-metres-per-px", ExactText(projection_.metresPerPixel()));
    Set(svg, "data-origin-x", ExactText(projection_.origin().x));
    Set(svg, "data-origin-y", ExactText(projection_.origin().y));
    Child(svg, "title").text().set(TitleText().c_str());
    Child(svg, "style")
        .text()
        .set(
            ".halo{stroke:#fff;stroke-width:3px;stroke-linejoin:round;paint-order:stroke}"
            ".grid{font-size:10px;fill:#555}"
            ".td{font-size:11px;font-weight:bold}"
            ".key{font-size:12px;fill:#222}");
    DrawDefinitions(svg);
    Set(svg::Rectangle(svg, {0.0, 0.0, kPageWidth, pageHeight}), "fill", "#ffffff");
    Set(svg::Rectangle(svg, map_.box()), "fill", kSeaColour);
    DrawCoast(svg, projection_, map_.box(), "map-frame");
    DrawBands(svg);
    DrawAmbiguity(svg);
    for (const Box& label : DrawGraticule(svg, projection_, map_.box())) taken_.push_back(label);
    DrawReceptionLimit(svg);
    DrawLattice(svg);
    DrawStations(svg);
    DrawScale(svg);
    DrawLatticeLabels(svg);
    pugi::xml_node border = svg::Rectangle(svg, map_.box());
    Set(border, "fill", "none");
    Set(border, "stroke", "#444");
    DrawTitle(svg);
    DrawLegend(svg);
    document.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  }

 private:
  // The projection about the stations' middle, scaled so that the area within reception and
  // the stations, with a margin, fill the map; and the map's place on the page.
  MapProjection Frame() {
    std::array<GeoPosition, kChainStations> positions;
    for (std::size_t k = 0; k < kChainStations; ++k) positions[k] = stations_[k].position;
    const MapProjection metres(MapProjection::MiddleOf(positions), 1.0, {0.0, 0.0});
    std::optional<PlaneBox> box = ReceptionBox(chain_, metres, rangeMetres_);
    receptionFound_ = box.has_value();
    PlaneBox extent = *ExtentOf(metres, positions, box);
    // A margin, and at least 100 km of ground round a lone point.
    const double side = std::max({extent.right - extent.left, extent.bottom - extent.top, 1e5});
    const double margin = side * kMarginShare;
    extent = {extent.left - margin, extent.top - margin, extent.right + margin,
              extent.bottom + margin};
    const double width = extent.right - extent.left;
    const double height = extent.bottom - extent.top;
    const double metresPerPixel = std::max(width, height) / kMapSize;
    map_.width = std::ceil(width / metresPerPixel);
    map_.height = std::ceil(height / metresPerPixel);
    map_.left = std::round((kPageWidth - map_.width) / 2.0);
    // The map's extent centred on the map.
    const double originX =
        map_.left + map_.width / 2.0 - (extent.left + extent.right) / 2.0 / metresPerPixel;
    const double originY =
        map_.top + map_.height / 2.0 - (extent.top + extent.bottom) / 2.0 / metresPerPixel;
    return MapProjection(metres.centre(), metresPerPixel, {originX, originY});
  }

  // Nodes every kCell pixels over the map, on whole pixels, its edges included.
  GridPlacement Grid() const {
    GridPlacement grid;
    grid.left = map_.left;
    grid.top = map_.top;
    grid.cell = kCell;
    grid.columns = static_cast<std::size_t>(std::ceil(map_.width / kCell)) + 1;
    grid.rows = static_cast<std::size_t>(std::ceil(map_.height / kCell)) + 1;
    return grid;
  }

  std::vector<MapPoint> ToPixels(const std::vector<MapPoint>& gridPoints) const {
    std::vector<MapPoint> pixels;
    pixels.reserve(gridPoints.size());
    for (const MapPoint& point : gridPoints) pixels.push_back(field_.placement.PixelOf(point));
    return pixels;
  }

  void TraceReception() {
    std::string d;
    for (const GridLine& line : TraceLevel(field_.margin, 0.0)) {
      AppendLine(d, Simplify(ToPixels(line.points), kLineTolerance), line.closed);
    }
    receptionLimit_ = d;
  }

  std::string TitleText() const {
    return "LORAN-C chain " + std::to_string(chain_.gri) + ": pairs M\u2013" +
           std::string(1, chain_.letters[0]) + " and M\u2013" + std::string(1, chain_.letters[1]);
  }

  std::string SubtitleText() const {
    return "datum " + std::string(catalog_.datum().name) + "  \u00b7  \u03c3 " +
           ExactText(options_.sigma) + " \u00b5s per reading  \u00b7  reception within " +
           ExactText(options_.rangeKm) + " km of M, " + std::string(1, chain_.letters[0]) +
           " and " + std::string(1, chain_.letters[1]);
  }

  void DrawDefinitions(pugi::xml_node svg) const {
    pugi::xml_node defs = Child(svg, "defs");
    pugi::xml_node frame = Child(defs, "clipPath");
    Set(frame, "id", "map-frame");
    svg::Rectangle(frame, map_.box());
    // The hatch of the ambiguous area: thin lines across it.
    pugi::xml_node hatch = Child(defs, "pattern");
    Set(hatch, "id", "ambiguous-hatch");
    Set(hatch, "width", "6");
    Set(hatch, "height", "6");
    Set(hatch, "patternUnits", "userSpaceOnUse");
    Set(hatch, "patternTransform", "rotate(45)");
    pugi::xml_node stroke = Child(hatch, "path");
    Set(stroke, "d", "M0 0 V6");
    Set(stroke, "stroke", kAmbiguousColour);
    Set(stroke, "stroke-width", "1");
    Set(stroke, "stroke-opacity", "0.7");
    pugi::xml_node reception = Child(defs, "clipPath");
    Set(reception, "id", "reception");
    Set(Child(reception, "path"), "d", receptionLimit_.empty() ? "M0 0" : receptionLimit_);
  }

  // The 2drms error over the area within reception, as the area of each band and all better
  // ones: the worst band's is the whole area, each better one's the closed lines of its upper
  // limit through the error's logarithm, drawn over the worse ones. Where the error is not
  // known it counts as worse than any band, so that every line closes.
  void DrawBands(pugi::xml_node svg) const {
    if (receptionLimit_.empty()) return;
    NodeGrid logError(field_.error.columns, field_.error.rows);
    for (std::size_t k = 0; k < logError.values.size(); ++k) {
      const double error = field_.error.values[k];
      logError.values[k] = std::isfinite(error) ? std::log10(std::max(error, 1e-3)) : 99.0;
    }
    pugi::xml_node group = Child(svg, "g");
    Set(group, "id", "error-bands");
    Set(group, "clip-path", "url(#reception)");
    Set(group, "opacity", kBandOpacity);
    std::array<double, kBandLimits.size()> levels;
    std::transform(kBandLimits.begin(), kBandLimits.end(), levels.begin(),
                   [](double limit) { return std::log10(limit); });
    const std::vector<std::vector<GridLine>> outlines = TraceLevels(logError, levels);
    for (std::size_t band = kBandColours.size(); band-- > 0;) {
      std::string d;
      if (band == kBandLimits.size()) {
        d = receptionLimit_;
      } else {
        for (const GridLine& line : outlines[band]) {
          // A loop of fewer than three corners encloses nothing.
          const std::vector<MapPoint> points = Simplify(ToPixels(line.points), kLineTolerance);
          if (points.size() < (line.closed ? 4u : 3u)) continue;
          AppendLine(d, points, line.closed);
          if (!line.closed) d += " Z";
        }
      }
      if (d.empty()) continue;
      pugi::xml_node path = Child(group, "path");
      Set(path, "data-band", std::to_string(band + 1));
      Set(path, "data-max-m", band < kBandLimits.size() ? ExactText(kBandLimits[band]) : "inf");
      Set(path, "fill", kBandColours[band]);
      Set(path, "fill-rule", "evenodd");
      Set(path, "d", d);
    }
  }

  // The area where a fix is ambiguous: the readings there are also read at another position
  // within reception, so that a fix without a start finds two crossings. Found by the
  // crossing search at every third node of the grid, and at every node of the cells where
  // those differ, then hatched.
  void DrawAmbiguity(pugi::xml_node svg) const {
    if (receptionLimit_.empty()) return;
    const CrossingSearch search(chain_.chain, rangeMetres_);
    std::vector<Crossing> crossings;
    const auto ambiguous = [&](std::size_t column, std::size_t row) {
      if (!(field_.margin.at(column, row) >= 0.0)) return 0.0;
      const std::array<double, kPairCount> readings{field_.readings[0].at(column, row),
                                                    field_.readings[1].at(column, row)};
      if (!std::isfinite(readings[0]) || !std::isfinite(readings[1])) return 0.0;
      search.Find(readings, crossings);
      return crossings.size() >= 2 ? 1.0 : 0.0;
    };
    constexpr std::size_t kEvery = 3;
    const std::size_t columns = field_.margin.columns;
    const std::size_t rows = field_.margin.rows;
    const auto coarse = [&](std::size_t k, std::size_t count) { return std::min(k, count - 1); };
    NodeGrid twice(columns, rows);
    for (std::size_t row = 0; row < rows; row += kEvery) {
      for (std::size_t column = 0; column < columns; column += kEvery) {
        twice.at(column, row) = ambiguous(column, row);
      }
    }
    bool any = false;
    for (std::size_t row = 0; row < rows; ++row) {
      for (std::size_t column = 0; column < columns; ++column) {
        if (row % kEvery == 0 && column % kEvery == 0) {
          any = any || twice.at(column, row) > 0.5;
          continue;
        }
        // The corners of the coarse cell that holds the node.
        const std::size_t left = column / kEvery * kEvery;
        const std::size_t top = row / kEvery * kEvery;
        const std::size_t right = coarse(left + kEvery, columns) / kEvery * kEvery;
        const std::size_t bottom = coarse(top + kEvery, rows) / kEvery * kEvery;
        const double a = twice.at(left, top);
        const bool same = twice.at(right, top) == a && twice.at(left, bottom) == a &&
                          twice.at(right, bottom) == a;
        twice.at(column, row) = same ? a : ambiguous(column, row);
        any = any || twice.at(column, row) > 0.5;
      }
    }
    if (!any) return;
    std::string d;
    // The outline of nodes steps a pixel or two: smoothed to that.
    constexpr double kStepTolerance = 1.6;
    for (const GridLine& line : TraceLevel(twice, 0.5)) {
      std::vector<MapPoint> pixels = Simplify(ToPixels(line.points), kStepTolerance);
      if (pixels.size() < (line.closed ? 4u : 3u)) continue;
      AppendLine(d, pixels, line.closed);
      if (!line.closed) d += " Z";
    }
    if (d.empty()) return;
    pugi::xml_node path = Child(svg, "path");
    Set(path, "id", "ambiguous-area");
    Set(path, "clip-path", "url(#reception)");
    Set(path, "fill", "url(#ambiguous-hatch)");
    Set(path, "fill-rule", "evenodd");
    Set(path, "stroke", kAmbiguousColour);
    Set(path, "stroke-width", "1");
    Set(path, "d", d);
  }

  void DrawReceptionLimit(pugi::xml_node svg) const {
    if (receptionLimit_.empty()) return;
    pugi::xml_node path = Child(svg, "path");
    Set(path, "id", "reception-limit");
    Set(path, "fill", "none");
    Set(path, "stroke", "#3a3a3a");
    Set(path, "stroke-width", "1.5");
    Set(path, "d", receptionLimit_);
  }

  // Both pairs' lines of position: the lines of each multiple of kLineStep through the
  // pair's readings, kept within reception.
  void DrawLattice(pugi::xml_node svg) {
    pugi::xml_node group = Child(svg, "g");
    Set(group, "id", "lattice");
    Set(group, "fill", "none");
    for (std::size_t pair = 0; pair < kPairCount; ++pair) {
      const NodeGrid& readings = field_.readings[pair];
      double lowest = std::numeric_limits<double>::infinity();
      double highest = -std::numeric_limits<double>::infinity();
      for (std::size_t k = 0; k < readings.values.size(); ++k) {
        const double value = readings.values[k];
        if (std::isnan(value)) continue;
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
      }
      if (!(lowest <= highest)) continue;
      const auto first = static_cast<std::int64_t>(std::floor(lowest / kLineStep)) + 1;
      const auto last = static_cast<std::int64_t>(std::floor(highest / kLineStep));
      if (first > last) continue;
      std::vector<double> values;
      for (std::int64_t step = first; step <= last; ++step) {
        values.push_back(static_cast<double>(step) * kLineStep);
      }
      const std::vector<std::vector<GridLine>> levels = TraceLevels(readings, values);
      for (std::int64_t step = first; step <= last; ++step) {
        const double level = static_cast<double>(step) * kLineStep;
        std::string d;
        for (const GridLine& line : levels[static_cast<std::size_t>(step - first)]) {
          for (const GridLine& part : KeepWhereNotNegative(line, field_.margin)) {
            std::vector<MapPoint> points = Simplify(ToPixels(part.points), kLineTolerance);
            AppendLine(d, points, part.closed);
            if (step % kLabelledEvery == 0) {
              labelled_.push_back({pair, level, std::move(points), part.closed});
            }
          }
        }
        if (d.empty()) continue;
        pugi::xml_node path = Child(group, "path");
        Set(path, "data-pair", std::to_string(pair + 1));
        Set(path, "data-td", std::to_string(step * static_cast<std::int64_t>(kLineStep)));
        Set(path, "stroke", kPairColours[pair]);
        Set(path, "stroke-width", step % kLabelledEvery == 0 ? "1.3" : "0.7");
        Set(path, "d", d);
      }
    }
  }

  // A label on each end of a labelled line, a little way in from the limit of reception,
  // along the line; one that would cover another or a station is left out.
  void DrawLatticeLabels(pugi::xml_node svg) {
    pugi::xml_node group = Child(svg, "g");
    Set(group, "id", "lattice-labels");
    constexpr double kFontSize = 11.0;
    // The lines of whole thousands of both pairs first, so that neither pair's labels crowd
    // out all of the other's.
    std::stable_sort(labelled_.begin(), labelled_.end(),
                     [](const LabelledLine& a, const LabelledLine& b) {
                       return std::fmod(a.level, 1000.0) < std::fmod(b.level, 1000.0);
                     });
    for (const LabelledLine& line : labelled_) {
      if (line.closed || line.points.size() < 2) continue;
      const std::string text = std::to_string(std::lround(line.level));
      const double width = TextWidth(text, kFontSize);
      for (bool fromBack : {false, true}) {
        std::vector<MapPoint> points = line.points;
        if (fromBack) std::reverse(points.begin(), points.end());
        const auto place = PointAlong(points, 10.0 + width / 2.0);
        if (!place) continue;
        double angle = std::atan2(place->direction.y, place->direction.x) / kRadiansPerDegree;
        if (angle > 90.0) angle -= 180.0;
        if (angle <= -90.0) angle += 180.0;
        const double cosine = std::fabs(std::cos(angle * kRadiansPerDegree));
        const double sine = std::fabs(std::sin(angle * kRadiansPerDegree));
        const double halfWidth = cosine * width / 2.0 + sine * kFontSize / 2.0 + 2.0;
        const double halfHeight = sine * width / 2.0 + cosine * kFontSize / 2.0 + 2.0;
        const Box box{place->point.x - halfWidth, place->point.y - halfHeight,
                      place->point.x + halfWidth, place->point.y + halfHeight};
        if (!map_.box().Holds(box)) continue;
        if (std::any_of(taken_.begin(), taken_.end(),
                        [&](const Box& other) { return other.Overlaps(box); })) {
          continue;
        }
        taken_.push_back(box);
        pugi::xml_node label = Text(group, {place->point.x, place->point.y + kFontSize * 0.36},
                                    text, "td halo", "middle");
        Set(label, "fill", kPairColours[line.pair]);
        Set(label, "transform",
            "rotate(" + FixedText(angle, 1) + " " + PixelText(place->point.x) + " " +
                PixelText(place->point.y) + ")");
      }
    }
  }

  struct PlaceOnLine {
    MapPoint point;
    MapPoint direction;
  };

  // The point `distance` pixels along the line from its start, and the line's direction there.
  static std::optional<PlaceOnLine> PointAlong(const std::vector<MapPoint>& points,
                                               double distance) {
    double walked = 0.0;
    for (std::size_t k = 1; k < points.size(); ++k) {
      const double dx = points[k].x - points[k - 1].x;
      const double dy = points[k].y - points[k - 1].y;
      const double length = std::hypot(dx, dy);
      if (length > 0.0 && walked + length >= distance) {
        const double t = (distance - walked) / length;
        return PlaceOnLine{{points[k - 1].x + t * dx, points[k - 1].y + t * dy},
                           {dx / length, dy / length}};
      }
      walked += length;
    }
    return std::nullopt;
  }

  // The baselines, then each station's mark and letter, the letter set off away from the
  // middle of the three.
  void DrawStations(pugi::xml_node svg) {
    pugi::xml_node baselines = Child(svg, "g");
    Set(baselines, "id", "baselines");
    Set(baselines, "fill", "none");
    Set(baselines, "stroke", "#1f1f1f");
    Set(baselines, "stroke-width", "2");
    for (std::size_t pair = 0; pair < kPairCount; ++pair) {
      if (IsSingleStationPair(chain_.chain, pair)) continue;
      std::string d;
      AppendLine(d,
                 Simplify(projection_.GreatCircle(stations_[0].position,
                                                  stations_[pair + 1].position),
                          kLineTolerance),
                 false);
      pugi::xml_node path = Child(baselines, "path");
      Set(path, "data-pair", std::to_string(pair + 1));
      Set(path, "d", d);
    }

    std::array<MapPoint, kChainStations> points;
    MapPoint middle{0.0, 0.0};
    for (std::size_t k = 0; k < kChainStations; ++k) {
      points[k] = projection_.Forward(stations_[k].position);
      middle.x += points[k].x / static_cast<double>(kChainStations);
      middle.y += points[k].y / static_cast<double>(kChainStations);
    }
    pugi::xml_node group = Child(svg, "g");
    Set(group, "id", "stations");
    for (std::size_t k = 0; k < kChainStations; ++k) {
      const StationPlace& station = stations_[k];
      if (k == 2 && station.letter == stations_[1].letter) continue;
      const MapPoint at = points[k];
      pugi::xml_node mark = Child(group, "g");
      Set(mark, "class", "station");
      Set(mark, "data-letter", std::string(1, station.letter));
      Set(mark, "data-lat", FixedText(station.position.latitude, 6));
      Set(mark, "data-lon", FixedText(station.position.longitude, 6));
      pugi::xml_node circle = Child(mark, "circle");
      Set(circle, "cx", PixelText(at.x));
      Set(circle, "cy", PixelText(at.y));
      Set(circle, "r", "6");
      Set(circle, "fill", "#ffffff");
      Set(circle, "stroke", "#111");
      Set(circle, "stroke-width", "2.5");
      pugi::xml_node dot = Child(mark, "circle");
      Set(dot, "cx", PixelText(at.x));
      Set(dot, "cy", PixelText(at.y));
      Set(dot, "r", "2");
      Set(dot, "fill", "#111");
      taken_.push_back({at.x - 9.0, at.y - 9.0, at.x + 9.0, at.y + 9.0});
    }
    // The labels after all the marks, each set off away from the middle of the three where it
    // fits inside the map.
    constexpr double kFontSize = 17.0;
    for (std::size_t k = 0; k < kChainStations; ++k) {
      if (k == 2 && stations_[k].letter == stations_[1].letter) continue;
      const MapPoint at = points[k];
      double dx = at.x - middle.x;
      double dy = at.y - middle.y;
      const double length = std::hypot(dx, dy);
      if (length > 1.0) {
        dx /= length;
        dy /= length;
      } else {
        dx = 0.0;
        dy = -1.0;
      }
      const std::string text = StationLabel(stations_[k]);
      // Bold is a little wider than the font's regular face.
      const PlacedLabel place = PlaceLabel(at, TextWidth(text, kFontSize) * 1.08, kFontSize, 11.0,
                                           map_.box(), taken_, dx, dy);
      pugi::xml_node label = Text(group.find_child_by_attribute(
                                      "data-letter", std::string(1, stations_[k].letter).c_str()),
                                  place.at, text, "halo", place.anchor);
      Set(label, "font-size", "17");
      Set(label, "font-weight", "bold");
      Set(label, "fill", "#111");
      taken_.push_back(place.box);
    }
  }

  // A bar of a round length at the map's top right, true at the centre of the projection.
  void DrawScale(pugi::xml_node svg) {
    const double wanted = map_.width / 5.0 * projection_.metresPerPixel() / 1000.0;
    double kilometres = 1.0;
    for (const double length :
         {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 250.0, 500.0, 1000.0, 2000.0, 5000.0}) {
      if (length <= wanted) kilometres = length;
    }
    const double width = kilometres * 1000.0 / projection_.metresPerPixel();
    const double right = map_.right() - 16.0;
    const double y = map_.top + 24.0;
    pugi::xml_node group = Child(svg, "g");
    Set(group, "id", "scale");
    const Box backed{right - width - 8.0, y - 16.0, right + 8.0, y + 10.0};
    pugi::xml_node backing = svg::Rectangle(group, backed);
    Set(backing, "fill", "#ffffff");
    Set(backing, "fill-opacity", "0.85");
    std::string d = "M";
    AppendPixel(d, right - width);
    d += ' ';
    AppendPixel(d, y - 4.0);
    d += " v4 h";
    AppendPixel(d, width);
    d += " v-4";
    pugi::xml_node bar = Child(group, "path");
    Set(bar, "fill", "none");
    Set(bar, "stroke", "#222");
    Set(bar, "stroke-width", "1.5");
    Set(bar, "d", d);
    Text(group, {right - width / 2.0, y - 7.0}, ExactText(kilometres) + " km", "grid", "middle");
    taken_.push_back(backed);
  }

  void DrawTitle(pugi::xml_node svg) const {
    pugi::xml_node title = Text(svg, {map_.left, 34.0}, TitleText(), "");
    Set(title, "font-size", "21");
    Set(title, "font-weight", "bold");
    Set(title, "fill", "#111");
    pugi::xml_node subtitle = Text(svg, {map_.left, 58.0}, SubtitleText(), "");
    Set(subtitle, "font-size", "13");
    Set(subtitle, "fill", "#333");
    if (!receptionFound_) {
      pugi::xml_node note = Text(
          svg, {map_.left + map_.width / 2.0, map_.top + map_.height / 2.0},
          "no position lies within " + ExactText(options_.rangeKm) + " km of all three stations",
          "key halo", "middle");
      Set(note, "font-size", "15");
    }
  }

  // The bands with their limits, then the lines and marks of the map.
  void DrawLegend(pugi::xml_node svg) const {
    pugi::xml_node group = Child(svg, "g");
    Set(group, "id", "legend");
    const double left = map_.left;
    double y = map_.bottom() + 24.0;
    pugi::xml_node heading =
        Text(group, {left, y},
             "Position error of a fix, 2drms (95 %), for \u03c3 = " + ExactText(options_.sigma) +
                 " \u00b5s on each reading",
             "key");
    Set(heading, "font-weight", "bold");
    y += 8.0;
    const double swatch = std::min(110.0, map_.width / static_cast<double>(kBandColours.size()));
    for (std::size_t band = 0; band < kBandColours.size(); ++band) {
      const double x = left + swatch * static_cast<double>(band);
      pugi::xml_node rect = svg::Rectangle(group, {x, y, x + swatch - 4.0, y + 16.0});
      Set(rect, "fill", kBandColours[band]);
      Set(rect, "fill-opacity", kBandOpacity);
      Set(rect, "stroke", "#888");
      Set(rect, "stroke-width", "0.5");
      std::string name;
      if (band == 0) {
        name = "\u2264 " + ExactText(kBandLimits[0]) + " m";
      } else if (band < kBandLimits.size()) {
        name = ExactText(kBandLimits[band - 1]) + "\u2013" + ExactText(kBandLimits[band]) + " m";
      } else {
        name = "> " + ExactText(kBandLimits.back()) + " m";
      }
      Text(group, {x + (swatch - 4.0) / 2.0, y + 31.0}, name, "key", "middle");
    }
    y += 60.0;
    double x = left;
    for (std::size_t pair = 0; pair < kPairCount; ++pair) {
      const std::string text = "pair " + std::to_string(pair + 1) + " (M\u2013" +
                               std::string(1, chain_.letters[pair]) + "), every " +
                               ExactText(kLineStep) + " \u00b5s, labelled every " +
                               ExactText(kLineStep * static_cast<double>(kLabelledEvery));
      KeySample(group, x, y, kPairColours[pair], "2.5");
      Text(group, {x + 34.0, y + 4.0}, text, "key");
      x += 34.0 + TextWidth(text, 12.0) + 30.0;
    }
    y += 22.0;
    x = left;
    const std::string limit =
        "limit of reception, " + ExactText(options_.rangeKm) + " km from each station";
    KeySample(group, x, y, "#3a3a3a", "2");
    Text(group, {x + 34.0, y + 4.0}, limit, "key");
    x += 34.0 + TextWidth(limit, 12.0) + 30.0;
    KeySample(group, x, y, "#1f1f1f", "2");
    Text(group, {x + 34.0, y + 4.0}, "baseline", "key");
    x += 34.0 + TextWidth("baseline", 12.0) + 30.0;
    Text(group, {x, y + 4.0}, "readings for all-seawater paths (no ASF)", "key");
    y += 22.0;
    x = left;
    pugi::xml_node hatched = svg::Rectangle(group, {x, y - 8.0, x + 26.0, y + 8.0});
    Set(hatched, "fill", "url(#ambiguous-hatch)");
    Set(hatched, "stroke", kAmbiguousColour);
    Set(hatched, "stroke-width", "1");
    Text(group, {x + 34.0, y + 4.0},
         "ambiguous: the readings there also fit another position within reception "
         "(a fix needs a start)",
         "key");
  }

  static void KeySample(pugi::xml_node group, double x, double y, std::string_view colour,
                        std::string_view width) {
    pugi::xml_node line = Child(group, "path");
    std::string d = "M";
    AppendPixel(d, x);
    d += ' ';
    AppendPixel(d, y);
    d += " h26";
    Set(line, "d", d);
    Set(line, "stroke", colour);
    Set(line, "stroke-width", width);
  }

  struct LabelledLine {
    std::size_t pair;
    double level;
    std::vector<MapPoint> points;
    bool closed;
  };

  const CoverageAsked& options_;
  const ChainCatalog& catalog_;
  const PreparedChain& chain_;
  std::array<StationPlace, kChainStations> stations_;
  double rangeMetres_;
  MapLayout map_;
  bool receptionFound_ = false;
  MapProjection projection_;
  CoverageField field_{};
  std::string receptionLimit_;
  std::vector<LabelledLine> labelled_;
  std::vector<Box> taken_;  // the places of the labels and marks drawn so far
};

}  // namespace

void DrawCoverageMap(const CoverageAsked& asked, const ChainCatalog& catalog,
                     const PreparedChain& chain, std::ostream& out) {
  CoverageMap map(asked, catalog, chain);
  map.Draw(out);
}

}  // namespace dialgp
