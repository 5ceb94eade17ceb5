// The closed-form crossings on the chain's sphere.
//
// Legend: m, s1, s2 the stations' unit vectors; theta = r / R the master's distance as an
// angle; alpha_i = c_i / R the pairs' path differences; P(theta) = a cos(theta) +
// b sin(theta) with a = A^-1 [1, cos alpha1, cos alpha2] and b = A^-1 [0, -sin alpha1,
// -sin alpha2]. Then |P|^2 = H + K cos(2 theta - phi), H = (|a|^2 + |b|^2) / 2, K cos(phi) =
// (|a|^2 - |b|^2) / 2, K sin(phi) = a.b, and the roots are 2 theta = phi +- acos((1 - H) / K).
#include "fix/sphere_crossings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "chain/path_term.h"

namespace dialgp {
namespace {

using Vector = std::array<double, 3>;

constexpr double kPi = std::numbers::pi;
// Stations whose great circles through the master meet at less than this sine lie too near
// one great circle: A is then nearly singular and every position has a mirror image across it.
constexpr double kGreatCircleSine = 0.05;
// A root that lies this far (metres) beyond a station (a distance just below zero) may be a
// crossing on the ellipsoid beside that station.
constexpr double kEdgeMetres = 20.0e3;
// A bound on the error of the path differences on the sphere, with the ground-wave terms
// left out: metres, and a share of the range (at 2000 km the sphere's error reaches 2 km,
// the ground-wave terms 1.5 km).
constexpr double kPathErrorMetres = 2.0e3;
constexpr double kPathErrorShare = 0.004;
// The range widened for the sphere's error, which reaches some 100 km where the lines cross
// at a narrow angle: a root beyond it is beyond reception.
constexpr double kRangeShare = 1.05;
constexpr double kRangeMarginMetres = 150.0e3;
// The least margin (metres) by which a twin's root must lie beyond reach, with the ground-wave
// terms of its known crossing, for its own terms to leave it there: they move it by tens of
// kilometres where the lines cross at a narrow angle, and the margin grows with the rate at
// which the root moves.
constexpr double kGroundWaveShiftMetres = 500.0e3;
// Distances at which the largest ground-wave term within reach is sought.
constexpr int kGroundWaveSteps = 200;
// Roots closer together than this (metres) are not told apart on the calibrated sphere: the
// two crossings merge at a fold.
constexpr double kSeparateMetres = 1000.0;

double Dot(const Vector& u, const Vector& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

Vector Cross(const Vector& u, const Vector& v) {
  return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

double Norm(const Vector& u) { return std::sqrt(Dot(u, u)); }

// The central angle between two unit vectors.
double AngleBetween(const Vector& u, const Vector& v) { return std::atan2(Norm(Cross(u, v)), Dot(u, v)); }

// A position (radians, west positive) on the auxiliary sphere of reduced latitudes, whose
// tangent is b / a times the geodetic's.
Vector OnSphere(const Ellipsoid& ellipsoid, double latitude, double longitude) {
  const double flatness = ellipsoid.semiMinorAxis() / ellipsoid.semiMajorAxis();
  const double z = flatness * std::sin(latitude);
  const double r = std::cos(latitude);
  const double length = std::hypot(r, z);
  return {r / length * std::cos(longitude), r / length * std::sin(longitude), z / length};
}

// The angle (radians) of a point (x, y), y >= 0, within 2e-6 of atan2(y, x) (13 m on the
// earth): a polynomial in the ratio of the smaller to the larger, for a screen whose margins
// dwarf that.
double RoughAngle(double y, double x) {
  const double ax = std::fabs(x);
  const double larger = std::max(ax, y);
  if (!(larger > 0.0)) return 0.0;
  const double t = std::min(ax, y) / larger;
  const double t2 = t * t;
  double angle =
      t * (0.99997726 +
           t2 * (-0.33262347 +
                 t2 * (0.19354346 + t2 * (-0.11643287 + t2 * (0.05265332 - 0.01172120 * t2)))));
  if (y > ax) angle = kPi / 2 - angle;
  return x < 0.0 ? kPi - angle : angle;
}

}  // namespace

// The roots of one set of path differences, before any is dropped.
struct SphereCrossings::Solution {
  // cos(2 theta - phi) = t; two roots when |t| <= 1.
  double t = 2.0;
  double phi = 0.0;
  Vector a{};
  Vector b{};
  std::size_t count = 0;
  std::array<double, 2> theta{};
  std::array<double, kPairCount> angles{};   // the path differences solved for
  std::array<double, kPairCount> cosines{};  // and their cosines and sines
  std::array<double, kPairCount> sines{};

  Vector At(double angle) const {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {a[0] * c + b[0] * s, a[1] * c + b[1] * s, a[2] * c + b[2] * s};
  }
};

// A root as a point of the sphere, and what the sphere tells of it.
struct SphereCrossings::Placed {
  bool settled = true;
  bool valid = false;
  Vector point{};
};

SphereCrossings::SphereCrossings(const ChainModel& chain, double rangeMetres) : chain_(chain) {
  const Ellipsoid& ellipsoid = chain.ellipsoid();
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    if (IsSingleStationPair(chain, pair)) return;
  }
  if (!chain.sharesMaster()) return;
  master_ = OnSphere(ellipsoid, chain.masterLatitude(0), chain.masterLongitude(0));
  std::array<double, kPairCount> baseline{};
  std::array<double, kPairCount> angle{};
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    secondary_[pair] =
        OnSphere(ellipsoid, chain.secondaryLatitude(pair), chain.secondaryLongitude(pair));
    double azimuth = 0.0;
    ellipsoid.Inverse(chain.masterLatitude(pair), chain.masterLongitude(pair),
                      chain.secondaryLatitude(pair), chain.secondaryLongitude(pair), baseline[pair],
                      azimuth);
    angle[pair] = AngleBetween(master_, secondary_[pair]);
    if (!(angle[pair] > 0.0 && baseline[pair] > 0.0)) return;
  }
  const Vector toFirst = Cross(master_, secondary_[0]);
  const Vector toSecond = Cross(master_, secondary_[1]);
  const Vector across = Cross(secondary_[0], secondary_[1]);
  const double determinant = Dot(master_, across);
  if (!(std::fabs(determinant) >= kGreatCircleSine * Norm(toFirst) * Norm(toSecond))) return;
  // A^-1 has the columns s1 x s2, s2 x m and m x s1 over the determinant.
  const Vector secondToMaster = Cross(secondary_[1], master_);
  for (std::size_t row = 0; row < 3; ++row) {
    inverse_[row] = {across[row] / determinant, secondToMaster[row] / determinant,
                     toFirst[row] / determinant};
  }
  radius_ = (baseline[0] + baseline[1]) / (angle[0] + angle[1]);
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    baselineShare_[pair] = baseline[pair] / (angle[pair] * radius_);
  }
  rangeAngle_ = (kRangeShare * rangeMetres + kRangeMarginMetres) / radius_;
  // The most the ground-wave terms change a path difference between two crossings: twice the
  // largest term of either station within reach, for each of the two paths.
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    double largest = 0.0;
    for (int step = 0; step <= kGroundWaveSteps; ++step) {
      const double term = GroundWave(pair, rangeAngle_ * step / kGroundWaveSteps);
      largest = std::max(largest, std::fabs(term));
    }
    groundWaveChange_ = std::max(groundWaveChange_, 4.0 * largest * chain.metresPerUnit(pair) /
                                                        (baselineShare_[pair] * radius_));
  }
  pathError_ = (kPathErrorMetres + kPathErrorShare * rangeMetres) / radius_;
  available_ = true;
}

std::array<double, kPairCount> SphereCrossings::Angles(
    const std::array<double, kPairCount>& readings, double masterAngle,
    const std::array<double, kPairCount>& secondaryAngles) const {
  std::array<double, kPairCount> angles{};
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    const double units = readings[pair] - chain_.emissionDelay(pair) -
                         (GroundWave(pair, secondaryAngles[pair]) - GroundWave(pair, masterAngle));
    angles[pair] = units * chain_.metresPerUnit(pair) / (baselineShare_[pair] * radius_);
  }
  return angles;
}

double SphereCrossings::GroundWave(std::size_t pair, double angle) const {
  // A zero distance has no ground-wave term.
  if (!(angle > 0.0)) return 0.0;
  const double metresPerUnit = chain_.metresPerUnit(pair);
  const double metres = angle * radius_;
  return PathTerm(metres, metresPerUnit, chain_.pairSystem(pair)) - metres / metresPerUnit;
}

SphereCrossings::Solution SphereCrossings::Solve(const std::array<double, kPairCount>& angles) const {
  return Solve(angles, {std::cos(angles[0]), std::cos(angles[1])},
               {std::sin(angles[0]), std::sin(angles[1])});
}

SphereCrossings::Solution SphereCrossings::SolveNear(const std::array<double, kPairCount>& angles,
                                                     const Solution& near) const {
  return SolveNear(angles, near.angles, near.cosines, near.sines);
}

SphereCrossings::Solution SphereCrossings::SolveNear(
    const std::array<double, kPairCount>& angles, const std::array<double, kPairCount>& nearAngles,
    const std::array<double, kPairCount>& nearCosines,
    const std::array<double, kPairCount>& nearSines) const {
  // cos and sin of alpha + d from those of alpha, d small: its own cos and sin by their
  // series, exact in double precision to d = 1e-3 (the ground-wave terms move a path
  // difference by far less).
  std::array<double, kPairCount> cosines{};
  std::array<double, kPairCount> sines{};
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    const double d = angles[pair] - nearAngles[pair];
    if (!(std::fabs(d) <= 1e-3)) return Solve(angles);
    const double d2 = d * d;
    const double cosD = 1.0 - d2 / 2.0 * (1.0 - d2 / 12.0 * (1.0 - d2 / 30.0));
    const double sinD = d * (1.0 - d2 / 6.0 * (1.0 - d2 / 20.0 * (1.0 - d2 / 42.0)));
    cosines[pair] = nearCosines[pair] * cosD - nearSines[pair] * sinD;
    sines[pair] = nearSines[pair] * cosD + nearCosines[pair] * sinD;
  }
  return Solve(angles, cosines, sines);
}

SphereCrossings::Solution SphereCrossings::Solve(
    const std::array<double, kPairCount>& angles, const std::array<double, kPairCount>& cosines,
    const std::array<double, kPairCount>& sines) const {
  Solution solution;
  solution.angles = angles;
  solution.cosines = cosines;
  solution.sines = sines;
  const Vector c{1.0, cosines[0], cosines[1]};
  const Vector s{0.0, -sines[0], -sines[1]};
  for (std::size_t row = 0; row < 3; ++row) {
    solution.a[row] = Dot(inverse_[row], c);
    solution.b[row] = Dot(inverse_[row], s);
  }
  const double aa = Dot(solution.a, solution.a);
  const double bb = Dot(solution.b, solution.b);
  const double ab = Dot(solution.a, solution.b);
  const double h = 0.5 * (aa + bb);
  const double k = std::hypot(0.5 * (aa - bb), ab);
  solution.phi = std::atan2(ab, 0.5 * (aa - bb));
  solution.t = (1.0 - h) / k;
  if (!(std::fabs(solution.t) <= 1.0)) return solution;
  const double beta = std::acos(solution.t);
  for (const double twice : {solution.phi - beta, solution.phi + beta}) {
    // Half the angle, within [0, pi).
    double theta = 0.5 * twice;
    theta -= kPi * std::floor(theta / kPi);
    solution.theta[solution.count++] = theta;
  }
  return solution;
}

bool SphereCrossings::Reachable(const Solution& solution,
                                const std::array<double, kPairCount>& angles) const {
  const double edge = kEdgeMetres / radius_;
  for (std::size_t k = 0; k < solution.count; ++k) {
    const double theta = solution.theta[k];
    bool reachable = theta <= rangeAngle_;
    for (std::size_t pair = 0; pair < kPairCount; ++pair) {
      const double fromSecondary = theta + angles[pair];
      reachable = reachable && fromSecondary >= -edge && fromSecondary <= rangeAngle_;
    }
    if (reachable) return true;
  }
  return false;
}

SphereRoots SphereCrossings::Roots(const std::array<double, kPairCount>& readings) const {
  SphereRoots found;
  if (!available_ || !std::isfinite(readings[0]) || !std::isfinite(readings[1])) return found;
  const std::array<double, kPairCount> plain = Angles(readings, 0.0, {0.0, 0.0});
  const Solution first = Solve(plain);
  found.settled = true;
  if (first.count == 0) {
    // No root; but where two are about to appear, at a fold of the lines within reach, the
    // ellipsoid may have them: the count must hold for any path differences within the
    // sphere's error of these.
    for (const double shift0 : {-pathError_, pathError_}) {
      for (const double shift1 : {-pathError_, pathError_}) {
        const std::array<double, kPairCount> shifted{plain[0] + shift0, plain[1] + shift1};
        if (Reachable(Solve(shifted), shifted)) {
          found.settled = false;
          MarkFold(first, found);
          return found;
        }
      }
    }
    return found;
  }
  PlaceRoots(readings, first, {0.0, 0.0}, found);
  return found;
}

SphereRoots SphereCrossings::RootsCalibratedAt(
    const std::array<double, kPairCount>& readings, const SphereRoot& at,
    const std::array<double, kPairCount>& readingsThere) const {
  SphereRoots found;
  if (!available_ || !std::isfinite(readings[0]) || !std::isfinite(readings[1])) return found;
  // The sphere's own path differences at the position less those its readings stand for.
  const Vector u = OnSphere(chain_.ellipsoid(), at.latitude, at.longitude);
  const double masterAngle = AngleBetween(u, master_);
  const std::array<double, kPairCount> secondaryAngles{AngleBetween(u, secondary_[0]),
                                                       AngleBetween(u, secondary_[1])};
  const std::array<double, kPairCount> there = Angles(readingsThere, masterAngle, secondaryAngles);
  const std::array<double, kPairCount> shift{secondaryAngles[0] - masterAngle - there[0],
                                             secondaryAngles[1] - masterAngle - there[1]};
  std::array<double, kPairCount> plain = Angles(readings, masterAngle, secondaryAngles);
  plain = {plain[0] + shift[0], plain[1] + shift[1]};
  const Solution first = Solve(plain);
  if (first.count < 2 ||
      !(std::fabs(first.theta[1] - first.theta[0]) * radius_ >= kSeparateMetres)) {
    MarkFold(first, found);  // the lines touch, or nearly
    return found;
  }
  found.settled = true;
  PlaceRoots(readings, first, shift, found);
  return found;
}

void SphereCrossings::MarkFold(const Solution& solution, SphereRoots& found) const {
  // Where |P| comes nearest 1, or where two roots merge: cos(2 theta - phi) = 1 when |P|
  // stays below 1 or t is near 1, -1 when |P| stays above it or t is near -1.
  double theta = 0.5 * std::remainder(solution.phi + (solution.t < 0.0 ? kPi : 0.0), 2.0 * kPi);
  if (theta < 0.0) theta += kPi;
  const Vector p = solution.At(theta);
  const double length = Norm(p);
  found.nearFold = std::isfinite(solution.phi) && length > 0.0;
  if (found.nearFold) found.fold = PositionOf({p[0] / length, p[1] / length, p[2] / length});
}

void SphereCrossings::PlaceRoots(const std::array<double, kPairCount>& readings,
                                 const Solution& first, const std::array<double, kPairCount>& shift,
                                 SphereRoots& found) const {
  std::array<Placed, 2> placed{};
  const double edge = kEdgeMetres / radius_;
  for (std::size_t k = 0; k < first.count; ++k) {
    // The ground-wave terms at the root's own distances, and the root of those nearest it.
    // (Without them a root where the lines cross at a narrow angle may lie far from its
    // crossing: each root is corrected, however far it lies.)
    const double theta = first.theta[k];
    std::array<double, kPairCount> alpha =
        Angles(readings, theta, {theta + first.angles[0], theta + first.angles[1]});
    alpha = {alpha[0] + shift[0], alpha[1] + shift[1]};
    placed[k] = Place(SolveNear(alpha, first), theta, alpha, rangeAngle_, edge);
    if (!placed[k].settled) {
      found.settled = false;
      return;
    }
  }
  for (std::size_t k = 0; k < first.count; ++k) {
    if (!placed[k].valid) continue;
    SphereRoot& root = found.roots[found.count++];
    root = PositionOf(placed[k].point);
    if (first.count == 2) {
      root.sphereMetres = AngleBetween(placed[0].point, placed[1].point) * radius_;
    }
  }
}

SphereRoots SphereCrossings::OtherRoot(double latitude, double longitude) const {
  SphereRoots found;
  if (!available_) return found;
  // The known crossing on the sphere, and its distances there (cosine, sine) from the master
  // and the secondaries.
  const Vector u = OnSphere(chain_.ellipsoid(), latitude, longitude);
  const double cosMaster = Dot(u, master_);
  const double sinMaster = Norm(Cross(u, master_));
  std::array<double, kPairCount> cosSecondary{};
  std::array<double, kPairCount> sinSecondary{};
  Vector cosines{1.0, 0.0, 0.0};
  Vector sines{0.0, 0.0, 0.0};
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    cosSecondary[pair] = Dot(u, secondary_[pair]);
    sinSecondary[pair] = Norm(Cross(u, secondary_[pair]));
    // cos and -sin of alpha_i, the secondary's distance less the master's.
    cosines[pair + 1] = cosSecondary[pair] * cosMaster + sinSecondary[pair] * sinMaster;
    sines[pair + 1] = -(sinSecondary[pair] * cosMaster - cosSecondary[pair] * sinMaster);
  }
  // P(theta) = a cos(theta) + b sin(theta), the known crossing at theta = thetaMaster: there
  // P = e1 and P' = e2, so that P(thetaMaster + tau) = e1 cos(tau) + e2 sin(tau), and
  // |P| = 1 again where tan(tau) = -2 e1.e2 / (|e2|^2 - 1).
  Vector a{};
  Vector b{};
  for (std::size_t row = 0; row < 3; ++row) {
    a[row] = Dot(inverse_[row], cosines);
    b[row] = Dot(inverse_[row], sines);
  }
  Vector e1{};
  Vector e2{};
  for (std::size_t row = 0; row < 3; ++row) {
    e1[row] = a[row] * cosMaster + b[row] * sinMaster;
    e2[row] = b[row] * cosMaster - a[row] * sinMaster;
  }
  const double slope = -2.0 * Dot(e1, e2);
  const double curve = Dot(e2, e2) - 1.0;
  if (!std::isfinite(slope) || !std::isfinite(curve)) return found;

  // The other root's distances, roughly: a root far beyond reach stays beyond it whatever
  // the ground-wave terms there. How far those terms can move it: at most the change of the
  // path differences they make between two crossings, times the rate at which the root moves
  // with them, dtheta/dalpha_i = -(dF/dalpha_i) / (dF/dtheta) for F = |P|^2 - 1, with
  // dF/dtheta = 2 P.P' and dF/dalpha_i = -2 sin(theta + alpha_i) P.A^-1 e_i; three times
  // that, for its change along the way, and never less than kGroundWaveShiftMetres.
  const double tangent = slope / curve;
  if (std::isfinite(tangent)) {
    const double cosTau = 1.0 / std::sqrt(1.0 + tangent * tangent);
    const double sinTau = tangent * cosTau;
    Vector p{};
    Vector dp{};
    for (std::size_t row = 0; row < 3; ++row) {
      p[row] = e1[row] * cosTau + e2[row] * sinTau;
      dp[row] = e2[row] * cosTau - e1[row] * sinTau;
    }
    const double along = 2.0 * Dot(p, dp);
    double rate = 0.0;
    for (std::size_t pair = 0; pair < kPairCount; ++pair) {
      const double cosine = Dot(secondary_[pair], p);
      const double sine = std::sqrt(std::max(0.0, 1.0 - cosine * cosine));
      const Vector column{inverse_[0][pair + 1], inverse_[1][pair + 1], inverse_[2][pair + 1]};
      rate += std::fabs(2.0 * sine * Dot(p, column) / along);
    }
    const double margin =
        std::max(kGroundWaveShiftMetres / radius_, 3.0 * rate * groundWaveChange_);
    const double roughMaster = RoughAngle(sinMaster, cosMaster);
    double theta = roughMaster + RoughAngle(std::fabs(slope), curve) * (slope < 0.0 ? -1.0 : 1.0);
    theta -= kPi * std::floor(theta / kPi);  // tan(tau) holds tau modulo pi
    const std::array<double, kPairCount> roughAlpha{
        RoughAngle(sinSecondary[0], cosSecondary[0]) - roughMaster,
        RoughAngle(sinSecondary[1], cosSecondary[1]) - roughMaster};
    if (std::isfinite(margin) && Beyond(theta, roughAlpha, margin + groundWaveChange_)) {
      found.settled = true;
      return found;
    }
  }

  const double thetaMaster = std::atan2(sinMaster, cosMaster);
  const double tau = std::atan(slope / curve);
  // A twin this near is not told apart from the known crossing: the two merge.
  if (!(std::fabs(tau) * radius_ >= kSeparateMetres)) return found;
  double theta = thetaMaster + tau;
  theta -= kPi * std::floor(theta / kPi);
  // The ground-wave terms at the other root's distances in place of the known crossing's.
  std::array<double, kPairCount> alphas{};
  std::array<double, kPairCount> corrected{};
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    const double thetaSecondary = std::atan2(sinSecondary[pair], cosSecondary[pair]);
    const double alpha = thetaSecondary - thetaMaster;
    alphas[pair] = alpha;
    const double known = GroundWave(pair, thetaSecondary) - GroundWave(pair, thetaMaster);
    const double there = GroundWave(pair, theta + alpha) - GroundWave(pair, theta);
    corrected[pair] =
        alpha + (known - there) * chain_.metresPerUnit(pair) / (baselineShare_[pair] * radius_);
  }
  const Placed placed =
      Place(SolveNear(corrected, alphas, {cosines[1], cosines[2]}, {-sines[1], -sines[2]}), theta,
            corrected, rangeAngle_, kEdgeMetres / radius_);
  if (!placed.settled) return found;
  found.settled = true;
  if (!placed.valid) return found;
  found.roots[0] = PositionOf(placed.point);
  found.roots[0].sphereMetres = AngleBetween(u, placed.point) * radius_;
  found.count = 1;
  return found;
}

bool SphereCrossings::Beyond(double theta, const std::array<double, kPairCount>& angles,
                             double margin) const {
  const double screen = rangeAngle_ + margin;
  bool beyond = theta > screen;
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    const double signedAngle = theta + angles[pair];
    beyond =
        beyond || signedAngle < -margin || std::min(signedAngle, 2.0 * kPi - signedAngle) > screen;
  }
  return beyond;
}

SphereCrossings::Placed SphereCrossings::Place(const Solution& solution, double theta,
                                               const std::array<double, kPairCount>& angles,
                                               double reach, double edge) const {
  Placed placed;
  if (solution.count == 0) {
    placed.settled = false;
    return placed;
  }
  const auto apart = [&](double other) { return std::fabs(std::remainder(other - theta, kPi)); };
  const std::size_t nearest =
      solution.count > 1 && apart(solution.theta[1]) < apart(solution.theta[0]) ? 1 : 0;
  theta = solution.theta[nearest];
  const Vector p = solution.At(theta);
  const double length = Norm(p);
  placed.point = {p[0] / length, p[1] / length, p[2] / length};
  // Each distance at the root as an angle: from the master theta, from each secondary
  // theta + alpha_i. A distance below zero is a root of the cosines that no position shows.
  placed.valid = theta <= reach;
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    const double signedAngle = theta + angles[pair];
    if (signedAngle < 0.0) {
      if (signedAngle > -edge) placed.settled = false;
      placed.valid = false;
    }
    // The distance from the secondary, the way round the sphere shorter than half a turn.
    const double fromSecondary = signedAngle <= kPi ? signedAngle : 2.0 * kPi - signedAngle;
    if (fromSecondary > reach) placed.valid = false;
  }
  return placed;
}

SphereRoot SphereCrossings::PositionOf(const Vector& point) const {
  // The reduced latitude's tangent is z / hypot(x, y), the geodetic's that over b / a.
  const double flatness = chain_.ellipsoid().semiMinorAxis() / chain_.ellipsoid().semiMajorAxis();
  SphereRoot root;
  root.latitude = std::atan2(point[2], flatness * std::hypot(point[0], point[1]));
  root.longitude = std::atan2(point[1], point[0]);
  root.sphereMetres = std::numeric_limits<double>::infinity();
  return root;
}

}  // namespace dialgp
