// The crossing search: a cover of cells built once per chain, and per readings the solver
// from the cells that can hold a crossing.
//
// Why no crossing within reception is missed. Write f for the pair of readings as a function
// of position and J for its 2x2 matrix of gradients (reading units per metre east and north).
// 1. Cover. The cells tile the earth in latitude and longitude; a cell is dropped only when
//    one of its stations is farther than the range from every point of it (its centre's
//    distance less its radius rho, a bound on the distance from the centre to any point of
//    the cell), or when every point of it lies within a station's clearance (its centre's
//    distance plus rho under 1 km), so every position within reception lies in a kept cell.
// 2. Readings of a cell. Along the geodesic from the centre c to a point p of the cell, each
//    reading changes by at most |grad f(c)| rho + H rho^2 / 2, H bounding its second
//    derivative: each distance has a Hessian no larger than 1/d on the ellipsoid (d its
//    distance from the station, within a quarter of the circumference), times the path
//    term's rate. Near a station the plain bound (rate) x rho serves instead. A crossing in
//    the cell therefore has readings within that box about f(c), widened by a margin for the
//    series' rounding, the 0.005 tolerance (in the pairs' reading units) and the 0.0098 us
//    step of the ground-wave correction at 537 us of path (LORAN-C only, whose readings are
//    microseconds); the readings index lists the cell for every bucket its box meets.
// 3. Basin. J changes by at most K per metre, K from the same Hessian bounds. Newton's
//    method converges to a root p* from any start within 1 / (2 K |J(p*)^-1|) of it, and
//    |J(p*)^-1| <= 1 / (sigma - K rho), sigma the smallest singular value of J(c); so from the
//    centre of a cell with rho <= sigma / (3 K) it converges to any crossing in the cell, and
//    the cell holds no other. Cells are split until rho <= 0.25 sigma / K, which leaves room
//    for the solver's tangent-plane steps. The Newton step from the centre lands within
//    K rho^2 / (2 sigma) of a crossing in the cell, so a step that lands farther than that
//    outside the cell shows that the cell holds none, and the solver starts from the step.
// 4. Where J is nearly singular (on and beside the baseline extensions, where a line of
//    position folds back on itself, and along the folds where the two lines touch and two
//    crossings merge) or a station is near, the basin shrinks to nothing. The cover stops at
//    a radius of 16 km; a cell of it outside the basin that holds the readings is split
//    further for them, its parts tried in turn, down to 2 km, from where the solver starts
//    at the centre. There the fix is poor whatever the search (error_m runs to tens of
//    kilometres and more), and two crossings within one such finest cell count as one.
// Every converged solution is checked against the readings and the reception, and solutions
// closer than 100 m are one crossing.
#include "fix/crossing_search.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>

#include "chain/dial_readings.h"
#include "chain/path_term.h"
#include "fix/solve_fix.h"

namespace dialgp {
namespace {

constexpr double kPi = std::numbers::pi;
// Cells are split until their radius is within this share of sigma / K.
constexpr double kBasinShare = 0.25;
// The Hessian bounds hold over a ball of this many cell radii about the centre, which holds
// the cell and the solver's first steps from it.
constexpr double kBallRadii = 3.0;
// The Newton step's reach from a crossing, widened by this share.
constexpr double kStepShare = 1.5;
// The share by which a cell's radius exceeds its flat half diagonal, for the earth's curvature.
constexpr double kCurvatureShare = 1.02;
// The share of a distance's Hessian by which the ellipsoid's may differ from the sphere's,
// a few flattenings.
constexpr double kModelShare = 0.02;
// The cover stops splitting cells at this radius (metres); the search splits those of them
// that hold the readings on, down to the finest radius.
constexpr double kCoverFloorMetres = 16000.0;
constexpr double kFinestMetres = 2000.0;
// Readings equal within this (in the pairs' reading units) hold at a crossing.
constexpr double kReadingTolerance = 0.005;
// Widening of a cell's box of readings: the tolerance, the step of the ground-wave correction
// at each of a pair's two stations, and the rounding of the series; and a relative share.
constexpr double kBoxMargin = kReadingTolerance + 2.0 * 0.0098 + 0.002;
constexpr double kBoxShare = 1.05;
// The first cells: 10 degrees of latitude by 10 of longitude.
constexpr int kFirstCellsPerHalfTurn = 18;
// Buckets of the readings index per reading.
constexpr int kBuckets = 128;
// A converged solution's last pass measured its distances within this many metres of the fix.
constexpr double kLastPassMetres = 10.0;
// A bound on the distance (metres) between a root on the chain's sphere and the crossing on
// the ellipsoid that the solver polishes it to: a few kilometres where the lines cross well,
// tens where they cross at a narrow angle.
constexpr double kSphereErrorMetres = 50.0e3;
// The most cells whose parts the store keeps (some 700 bytes each): the cells along the folds
// of a chain's reception that rows reach, to a few levels below the cover.
constexpr std::size_t kKeptSplits = 16384;
// How far (metres) from where the sphere calibrated nearby has the lines touch a crossing
// there may lie.
constexpr double kTouchMetres = 10.0e3;

// The stations of the two pairs: pair 1's master and secondary, pair 2's master and
// secondary; a single-station pair has no secondary.
struct StationDistances {
  std::array<double, 4> metres{};
  std::array<bool, 4> present{};
};

StationDistances DistancesOf(const ChainModel& chain,
                             const std::array<double, kPairCount>& masterDistance,
                             const std::array<double, kPairCount>& secondaryDistance) {
  StationDistances distances;
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    distances.metres[2 * pair] = masterDistance[pair];
    distances.present[2 * pair] = true;
    distances.metres[2 * pair + 1] = secondaryDistance[pair];
    distances.present[2 * pair + 1] = !IsSingleStationPair(chain, pair);
  }
  return distances;
}

StationDistances DistancesOf(const ChainModel& chain, const ReadingsWithGradients& at) {
  return DistancesOf(chain, at.masterDistance, at.secondaryDistance);
}

// False when no point within `radius` metres of the position the distances are measured at
// lies within reception: a station farther than the range from all of them, or each within a
// station's clearance. A radius of 0 tests the position itself.
bool StationsReachReception(const StationDistances& distances, double range, double radius) {
  for (std::size_t k = 0; k < distances.metres.size(); ++k) {
    if (distances.present[k] && !ReachesReception(distances.metres[k], range, radius)) {
      return false;
    }
  }
  return true;
}

double Length(const ReadingGradient& g) { return std::hypot(g.east, g.north); }

// Metres per radian of latitude and of longitude at a latitude.
struct LocalScale {
  double north = 0.0;
  double east = 0.0;
};

LocalScale ScaleAt(const Ellipsoid& ellipsoid, double latitude) {
  const double s = std::sin(latitude);
  const double w = 1.0 - ellipsoid.eccentricitySquared() * s * s;
  const double a = ellipsoid.semiMajorAxis();
  return {a * (1.0 - ellipsoid.eccentricitySquared()) / (w * std::sqrt(w)),
          a * std::cos(latitude) / std::sqrt(w)};
}

// The flat distance between two nearby positions, metres.
double NearbyMetres(const Ellipsoid& ellipsoid, double lat1, double lon1, double lat2,
                    double lon2) {
  const LocalScale scale = ScaleAt(ellipsoid, 0.5 * (lat1 + lat2));
  const double dLon = std::remainder(lon2 - lon1, 2.0 * kPi);
  return std::hypot((lat2 - lat1) * scale.north, dLon * scale.east);
}

// How far from a root on the sphere its crossing on the ellipsoid may lie: within the
// sphere's error, and within a third of the distance to the other root, so that no two roots
// stand for one crossing. A crossing already known that near is the root's; a polish that
// lands farther has found another crossing, or none.
double Reach(const SphereRoot& root) {
  return std::min(root.sphereMetres / 3.0, kSphereErrorMetres);
}

// Nearest the master first.
void SortByMasterDistance(std::vector<Crossing>& crossings) {
  std::sort(crossings.begin(), crossings.end(), [](const Crossing& x, const Crossing& y) {
    return x.masterDistance < y.masterDistance;
  });
}

}  // namespace

// A cell of the cover as the search reads it.
struct CrossingSearch::Cell {
  double latitude = 0.0;  // centre, radians, west-positive longitude
  double longitude = 0.0;
  double halfLatitude = 0.0;  // half its extent in latitude and in longitude, radians
  double halfLongitude = 0.0;
  std::array<double, kPairCount> readings{};
  std::array<ReadingGradient, kPairCount> gradients{};
  std::array<double, kPairCount> box{};  // half-widths of the readings' range
  double radius = 0.0;                   // metres
  LocalScale scale;
  // How far (radians) the Newton step from the centre can land from a crossing in the cell;
  // infinite when unbounded.
  double stepLatitude = 0.0;
  double stepLongitude = 0.0;
  bool basin = false;  // small enough for the Newton basin of any crossing in it
};

// The parts of a split cell: two or four, less those beyond reception.
struct CrossingSearch::Parts {
  std::array<Cell, 4> cells{};
  std::size_t count = 0;
};

std::size_t CrossingSearch::CellKeyHash::operator()(const CellKey& key) const {
  std::size_t hash = 0;
  for (const double value : {key.latitude, key.longitude, key.halfLatitude, key.halfLongitude}) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    hash = hash * 1000003u ^ std::hash<std::uint64_t>{}(bits);
  }
  return hash;
}

CrossingSearch::CrossingSearch(const ChainModel& chain, double rangeMetres)
    : chain_(chain), range_(std::min(rangeMetres, kLargestRangeMetres)), sphere_(chain, range_) {
  Cover();
  Index();
}

CrossingSearch::~CrossingSearch() = default;

void CrossingSearch::Cover() {
  std::vector<Cell> pending;
  const double half = 0.5 * kPi / kFirstCellsPerHalfTurn;
  for (int i = 0; i < kFirstCellsPerHalfTurn; ++i) {
    for (int j = 0; j < 2 * kFirstCellsPerHalfTurn; ++j) {
      Cell cell;
      if (MakeCell(-kPi / 2 + (2 * i + 1) * half, -kPi + (2 * j + 1) * half, half, half, cell)) {
        pending.push_back(cell);
      }
    }
  }
  while (!pending.empty()) {
    const Cell cell = pending.back();
    pending.pop_back();
    if (cell.basin || cell.radius <= kCoverFloorMetres) {
      cells_.push_back(cell);
      continue;
    }
    Split(cell, [&](const Cell& part) { pending.push_back(part); });
  }
}

template <class Visit>
void CrossingSearch::Split(const Cell& cell, Visit&& visit) const {
  // Halve the longer side, or both when they are alike, so that cells stay near square.
  const double northHalf = cell.halfLatitude * cell.scale.north;
  const double eastHalf = cell.halfLongitude * cell.scale.east;
  const bool splitNorth = northHalf > 0.5 * eastHalf;
  const bool splitEast = eastHalf > 0.5 * northHalf;
  const double halfLatitude = splitNorth ? 0.5 * cell.halfLatitude : cell.halfLatitude;
  const double halfLongitude = splitEast ? 0.5 * cell.halfLongitude : cell.halfLongitude;
  for (int i = 0; i < (splitNorth ? 2 : 1); ++i) {
    for (int j = 0; j < (splitEast ? 2 : 1); ++j) {
      const double latitude =
          splitNorth ? cell.latitude + (i == 0 ? -halfLatitude : halfLatitude) : cell.latitude;
      const double longitude =
          splitEast ? cell.longitude + (j == 0 ? -halfLongitude : halfLongitude) : cell.longitude;
      Cell part;
      if (MakeCell(latitude, longitude, halfLatitude, halfLongitude, part)) visit(part);
    }
  }
}

bool CrossingSearch::MakeCell(double latitude, double longitude, double halfLatitude,
                              double halfLongitude, Cell& cell) const {
  cell.latitude = latitude;
  cell.longitude = longitude;
  cell.halfLatitude = halfLatitude;
  cell.halfLongitude = halfLongitude;
  cell.scale = ScaleAt(chain_.ellipsoid(), latitude);
  // The cell's half extents in metres, each the largest within the cell: the meridian's
  // radius of curvature grows towards the poles, the parallel's shrinks. The distance from
  // the centre to any point of the cell is at most their diagonal, with a share for the
  // earth's curvature over the cell.
  const double poleward = std::min(std::fabs(latitude) + halfLatitude, kPi / 2);
  const double equatorward = std::max(std::fabs(latitude) - halfLatitude, 0.0);
  const LocalScale polewardScale = ScaleAt(chain_.ellipsoid(), poleward);
  const LocalScale equatorwardScale = ScaleAt(chain_.ellipsoid(), equatorward);
  cell.radius = kCurvatureShare * std::hypot(halfLatitude * polewardScale.north,
                                             halfLongitude * equatorwardScale.east);

  const ReadingsWithGradients at =
      DialReadingsWithGradientsAt(chain_, cell.latitude, cell.longitude);
  const StationDistances distances = DistancesOf(chain_, at);
  if (!StationsReachReception(distances, range_, cell.radius)) return false;
  cell.readings = at.readings;
  cell.gradients = at.gradients;

  // Bounds on the second derivatives of each reading, and on the change of J, over the
  // ball about the centre; infinite when a station lies in the ball. A distance from a station
  // X has the Hessian (I - u u^T) / d_X, u the unit vector away from X, to within the
  // flattening's share of it; a pair's reading has the difference of two such terms, which
  // nearly cancel far from the baseline: it is at most |1/d_S - 1/d_M| + |u_S - u_M| / d_M,
  // each bounded over the ball from its value at the centre.
  const double ball = kBallRadii * cell.radius;
  double jChange = 0.0;
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    const double metresPerUnit = chain_.metresPerUnit(pair);
    const std::int32_t system = chain_.pairSystem(pair);
    const double masterDistance = distances.metres[2 * pair];
    const double masterNearest = masterDistance - ball;
    const double masterSlope = PathTermSlopeBound(
        std::max(masterDistance - cell.radius, kStationClearanceMetres), metresPerUnit, system);
    double rate = masterSlope;
    double hessian = std::numeric_limits<double>::infinity();
    if (!distances.present[2 * pair + 1]) {
      if (masterNearest > 0.0) hessian = masterSlope * (1.0 + kModelShare) / masterNearest;
    } else {
      const double secondaryDistance = distances.metres[2 * pair + 1];
      const double secondaryNearest = secondaryDistance - ball;
      const double secondarySlope =
          PathTermSlopeBound(std::max(secondaryDistance - cell.radius, kStationClearanceMetres),
                             metresPerUnit, system);
      rate += secondarySlope;
      if (masterNearest > 0.0 && secondaryNearest > 0.0) {
        const double slope = std::max(masterSlope, secondarySlope);
        const double inverseSum = 1.0 / masterNearest + 1.0 / secondaryNearest;
        const double distanceGap = std::fabs(secondaryDistance - masterDistance) + 2.0 * ball;
        const double directionGap =
            Length(at.gradients[pair]) * metresPerUnit + ball * inverseSum;
        hessian = slope * (distanceGap / (masterNearest * secondaryNearest) +
                           directionGap / std::min(masterNearest, secondaryNearest) +
                           kModelShare * inverseSum);
      }
    }
    const double plain = rate * cell.radius;
    const double smooth =
        Length(at.gradients[pair]) * cell.radius + 0.5 * hessian * cell.radius * cell.radius;
    cell.box[pair] = kBoxShare * std::min(plain, smooth) + kBoxMargin;
    jChange += hessian * hessian;
  }
  jChange = std::sqrt(jChange);

  // The smallest singular value of J at the centre.
  const ReadingGradient& g1 = at.gradients[0];
  const ReadingGradient& g2 = at.gradients[1];
  const double determinant = std::fabs(g1.east * g2.north - g1.north * g2.east);
  const double squares = g1.east * g1.east + g1.north * g1.north + g2.east * g2.east +
                         g2.north * g2.north;
  const double sigma = 2.0 * determinant /
                       (std::sqrt(squares + 2.0 * determinant) +
                        std::sqrt(std::max(0.0, squares - 2.0 * determinant)));
  cell.basin = std::isfinite(jChange) && cell.radius * jChange <= kBasinShare * sigma;
  // The Newton step from the centre lands within jChange rho^2 / (2 sigma) of a crossing in
  // the cell, widened for the solver's tangent plane and the reading margin; unbounded when a
  // station is near or the lines run parallel at the centre.
  const double step = kStepShare * jChange * cell.radius * cell.radius / (2.0 * sigma) +
                      kBoxMargin / sigma;
  cell.stepLatitude = step / equatorwardScale.north;
  cell.stepLongitude =
      step / std::max(polewardScale.east, 1e-9 * chain_.ellipsoid().semiMajorAxis());
  if (!std::isfinite(step)) {
    cell.stepLatitude = std::numeric_limits<double>::infinity();
    cell.stepLongitude = std::numeric_limits<double>::infinity();
  }
  return true;
}

void CrossingSearch::Index() {
  bucketStart_.assign(static_cast<std::size_t>(kBuckets) * kBuckets + 1, 0);
  if (cells_.empty()) return;
  std::array<double, kPairCount> high{};
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    low_[pair] = std::numeric_limits<double>::infinity();
    high[pair] = -std::numeric_limits<double>::infinity();
    for (const Cell& cell : cells_) {
      low_[pair] = std::min(low_[pair], cell.readings[pair] - cell.box[pair]);
      high[pair] = std::max(high[pair], cell.readings[pair] + cell.box[pair]);
    }
    bucketWidth_[pair] = (high[pair] - low_[pair]) / kBuckets;
  }
  const auto bucketOf = [&](std::size_t pair, double reading) {
    const double at = std::floor((reading - low_[pair]) / bucketWidth_[pair]);
    return static_cast<int>(std::clamp(at, 0.0, static_cast<double>(kBuckets - 1)));
  };
  // Twice over the cells: first counting each bucket's cells, then listing them.
  for (int round = 0; round < 2; ++round) {
    std::vector<std::uint32_t> next;
    if (round == 1) {
      for (std::size_t b = 1; b < bucketStart_.size(); ++b) bucketStart_[b] += bucketStart_[b - 1];
      bucketCells_.resize(bucketStart_.back());
      next.assign(bucketStart_.begin(), bucketStart_.end() - 1);
    }
    for (std::size_t c = 0; c < cells_.size(); ++c) {
      const Cell& cell = cells_[c];
      const int first0 = bucketOf(0, cell.readings[0] - cell.box[0]);
      const int last0 = bucketOf(0, cell.readings[0] + cell.box[0]);
      const int first1 = bucketOf(1, cell.readings[1] - cell.box[1]);
      const int last1 = bucketOf(1, cell.readings[1] + cell.box[1]);
      for (int i = first0; i <= last0; ++i) {
        for (int j = first1; j <= last1; ++j) {
          const auto bucket = static_cast<std::size_t>(i * kBuckets + j);
          if (round == 0) {
            ++bucketStart_[bucket + 1];
          } else {
            bucketCells_[next[bucket]++] = static_cast<std::uint32_t>(c);
          }
        }
      }
    }
  }
}

bool CrossingSearch::InReception(double latitude, double longitude) const {
  const ReadingsWithGradients at = DialReadingsWithGradientsAt(chain_, latitude, longitude);
  return StationsReachReception(DistancesOf(chain_, at), range_, 0.0);
}

void CrossingSearch::Find(const std::array<double, kPairCount>& readings,
                          std::vector<Crossing>& crossings) const {
  crossings.clear();
  if (FindOnSphere(readings, crossings)) return;
  crossings.clear();
  FindInCover(readings, crossings);
}

void CrossingSearch::Find(const std::array<double, kPairCount>& readings,
                          const FixSolution& known, std::vector<Crossing>& crossings) const {
  crossings.clear();
  const std::optional<Crossing> seed = CrossingOf(known);
  if (!seed) {
    Find(readings, crossings);
    return;
  }
  crossings.push_back(*seed);
  if (FindTwin(readings, seed->latitude, seed->longitude, crossings)) return;
  crossings.resize(1);
  FindInCover(readings, crossings);
}

std::optional<Crossing> CrossingSearch::CrossingOf(const FixSolution& solution) const {
  if (solution.outcome != FixOutcome::Converged) return std::nullopt;
  // The last pass measured its distances within 2 m of the fix.
  const PassGeometry& pass = solution.lastPass;
  const StationDistances distances =
      DistancesOf(chain_, pass.masterDistance, pass.secondaryDistance);
  // Within a few metres of the edge of reception the fix's own distances decide.
  if (!StationsReachReception(distances, range_, -kLastPassMetres)) {
    if (!StationsReachReception(distances, range_, kLastPassMetres)) return std::nullopt;
    const ReadingsWithGradients at =
        DialReadingsWithGradientsAt(chain_, solution.latitude, solution.longitude);
    if (!StationsReachReception(DistancesOf(chain_, at), range_, 0.0)) return std::nullopt;
  }
  return Crossing{solution.latitude, solution.longitude, pass.masterDistance[0], solution.passes,
                  GradientsOf(chain_, pass)};
}

bool CrossingSearch::FindOnSphere(const std::array<double, kPairCount>& readings,
                                  std::vector<Crossing>& crossings) const {
  if (!sphere_.available()) return false;
  const SphereRoots roots = sphere_.Roots(readings);
  if (!roots.settled) {
    // Near a fold: the sphere calibrated where the two would appear, by the readings there.
    if (!roots.nearFold) return false;
    const SphereRoots calibrated = sphere_.RootsCalibratedAt(
        readings, roots.fold, DialReadingsAt(chain_, roots.fold.latitude, roots.fold.longitude));
    if (calibrated.settled) return PolishAll(readings, calibrated, crossings);
    if (!calibrated.nearFold) return false;
    // The lines touch, or nearly: the crossing found from where they do, and its twin.
    const FixSolution solution =
        SolveFix(chain_, calibrated.fold.latitude, calibrated.fold.longitude, readings);
    if (solution.outcome != FixOutcome::Converged ||
        !(NearbyMetres(chain_.ellipsoid(), solution.latitude, solution.longitude,
                       calibrated.fold.latitude, calibrated.fold.longitude) <= kTouchMetres)) {
      return false;
    }
    const std::optional<Crossing> crossing = CrossingOf(solution);
    if (crossing) crossings.push_back(*crossing);
    return FindTwin(readings, solution.latitude, solution.longitude, crossings);
  }
  for (std::size_t k = 0; k < roots.count; ++k) {
    const SphereRoot& root = roots.roots[k];
    const FixSolution solution = SolveFix(chain_, root.latitude, root.longitude, readings);
    if (solution.outcome != FixOutcome::Converged) return false;
    const std::optional<Crossing> crossing = CrossingOf(solution);
    if (!(NearbyMetres(chain_.ellipsoid(), solution.latitude, solution.longitude, root.latitude,
                       root.longitude) <= Reach(root))) {
      // The plain sphere put this root too far off to tell whose crossing the polish found:
      // that crossing, and its twin from the sphere calibrated there.
      crossings.clear();
      if (crossing) crossings.push_back(*crossing);
      return FindTwin(readings, solution.latitude, solution.longitude, crossings);
    }
    if (crossing) crossings.push_back(*crossing);
  }
  SortByMasterDistance(crossings);
  return true;
}

bool CrossingSearch::PolishAll(const std::array<double, kPairCount>& readings,
                               const SphereRoots& roots, std::vector<Crossing>& crossings) const {
  for (std::size_t k = 0; k < roots.count; ++k) {
    if (!Polish(readings, roots.roots[k], crossings)) return false;
  }
  SortByMasterDistance(crossings);
  return true;
}

bool CrossingSearch::FindTwin(const std::array<double, kPairCount>& readings, double latitude,
                              double longitude, std::vector<Crossing>& crossings) const {
  if (!sphere_.available()) return false;
  const SphereRoots other = sphere_.OtherRoot(latitude, longitude);
  if (!other.settled) return false;
  return PolishAll(readings, other, crossings);
}

bool CrossingSearch::Polish(const std::array<double, kPairCount>& readings, const SphereRoot& root,
                            std::vector<Crossing>& crossings) const {
  const FixSolution solution = SolveFix(chain_, root.latitude, root.longitude, readings);
  if (solution.outcome != FixOutcome::Converged) return false;
  if (!(NearbyMetres(chain_.ellipsoid(), solution.latitude, solution.longitude, root.latitude,
                     root.longitude) <= Reach(root))) {
    return false;  // the polish went to another crossing, or far off
  }
  const std::optional<Crossing> crossing = CrossingOf(solution);
  if (crossing) crossings.push_back(*crossing);
  return true;
}

void CrossingSearch::FindInCover(const std::array<double, kPairCount>& readings,
                                 std::vector<Crossing>& crossings) const {
  if (cells_.empty()) return;
  std::array<int, kPairCount> bucket{};
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    const double at = (readings[pair] - low_[pair]) / bucketWidth_[pair];
    if (!(at >= 0.0 && at <= kBuckets)) return;  // beyond every cell's range, or not a number
    bucket[pair] = std::min(static_cast<int>(at), kBuckets - 1);
  }
  const auto b = static_cast<std::size_t>(bucket[0] * kBuckets + bucket[1]);
  for (std::uint32_t k = bucketStart_[b]; k < bucketStart_[b + 1]; ++k) {
    SearchCell(cells_[bucketCells_[k]], readings, crossings);
  }
  SortByMasterDistance(crossings);
}

void CrossingSearch::SearchCell(const Cell& cell, const std::array<double, kPairCount>& readings,
                                std::vector<Crossing>& crossings) const {
  const double d1 = readings[0] - cell.readings[0];
  const double d2 = readings[1] - cell.readings[1];
  if (!(std::fabs(d1) <= cell.box[0] && std::fabs(d2) <= cell.box[1])) return;

  // A cell within the basin holds at most one crossing, and so, by choice, does a finest
  // cell: none to seek when one is known in it.
  const auto known = [&](const Crossing& crossing) {
    return NearbyMetres(chain_.ellipsoid(), cell.latitude, cell.longitude, crossing.latitude,
                        crossing.longitude) <= cell.radius + kSameCrossingMetres;
  };
  // One Newton step from the centre on its gradients. A crossing in the cell puts it within
  // the cell, widened by the step's reach.
  const ReadingGradient& g1 = cell.gradients[0];
  const ReadingGradient& g2 = cell.gradients[1];
  const double determinant = g1.east * g2.north - g1.north * g2.east;
  const double east = (d1 * g2.north - g1.north * d2) / determinant;
  const double north = (g1.east * d2 - g2.east * d1) / determinant;
  const double latitude = cell.latitude + north / cell.scale.north;
  const double longitude = cell.longitude - east / cell.scale.east;
  if (std::isfinite(cell.stepLatitude) &&
      !(std::fabs(latitude - cell.latitude) <= cell.halfLatitude + cell.stepLatitude &&
        std::fabs(longitude - cell.longitude) <= cell.halfLongitude + cell.stepLongitude)) {
    return;
  }
  if (cell.basin) {
    if (std::any_of(crossings.begin(), crossings.end(), known)) return;
    Solve(readings, latitude, longitude, crossings);
    return;
  }
  if (cell.radius <= kFinestMetres) {
    if (std::any_of(crossings.begin(), crossings.end(), known)) return;
    Solve(readings, cell.latitude, cell.longitude, crossings);
    return;
  }
  // Too near a fold of the lines of position, or a station, for one solution from the cell:
  // its parts are tried in turn.
  Parts scratch;
  const Parts& parts = PartsOf(cell, scratch);
  for (std::size_t k = 0; k < parts.count; ++k) SearchCell(parts.cells[k], readings, crossings);
}

const CrossingSearch::Parts& CrossingSearch::PartsOf(const Cell& cell, Parts& scratch) const {
  const CellKey key{cell.latitude, cell.longitude, cell.halfLatitude, cell.halfLongitude};
  {
    const std::lock_guard<std::mutex> lock(splitsLock_);
    const auto found = splits_.find(key);
    if (found != splits_.end()) return *found->second;
  }
  scratch.count = 0;
  Split(cell, [&](const Cell& part) { scratch.cells[scratch.count++] = part; });
  const std::lock_guard<std::mutex> lock(splitsLock_);
  if (splits_.size() >= kKeptSplits) return scratch;
  // Another thread may have stored the same parts meanwhile: either is the same.
  const auto [at, added] = splits_.try_emplace(key, nullptr);
  if (added) at->second = std::make_unique<const Parts>(scratch);
  return *at->second;
}

void CrossingSearch::Solve(const std::array<double, kPairCount>& readings, double startLatitude,
                           double startLongitude, std::vector<Crossing>& crossings) const {
  const FixSolution solution = SolveFix(chain_, startLatitude, startLongitude, readings);
  if (solution.outcome != FixOutcome::Converged) return;
  const ReadingsWithGradients at =
      DialReadingsWithGradientsAt(chain_, solution.latitude, solution.longitude);
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    if (!(std::fabs(at.readings[pair] - readings[pair]) <= kReadingTolerance)) return;
  }
  if (!StationsReachReception(DistancesOf(chain_, at), range_, 0.0)) return;
  for (const Crossing& crossing : crossings) {
    if (NearbyMetres(chain_.ellipsoid(), crossing.latitude, crossing.longitude, solution.latitude,
                     solution.longitude) < kSameCrossingMetres) {
      return;
    }
  }
  crossings.push_back({solution.latitude, solution.longitude, at.masterDistance[0],
                       solution.passes, at.gradients});
}

}  // namespace dialgp
