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

double Dot(const Vector& u, const Vector& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

Vector Cross(const Vector& u, const Vector& v) {
  return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

double Norm(const Vector& u) { return std::sqrt(Dot(u, u)); }

// The central angle between two unit vectors.
double AngleBetween(const Vector& u, const Vector& v) { return std::atan2(Norm(Cross(u, v)), Dot(u, v)); }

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

  Vector At(double angle) const {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {a[0] * c + b[0] * s, a[1] * c + b[1] * s, a[2] * c + b[2] * s};
  }
};

SphereCrossings::SphereCrossings(const ChainModel& chain, double rangeMetres) : chain_(chain) {
  const Ellipsoid& ellipsoid = chain.ellipsoid();
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    if (IsSingleStationPair(chain, pair)) return;
  }
  if (chain.masterLatitude(0) != chain.masterLatitude(1) ||
      chain.masterLongitude(0) != chain.masterLongitude(1)) {
    return;
  }
  const double flatness = ellipsoid.semiMinorAxis() / ellipsoid.semiMajorAxis();
  const auto onSphere = [&](double latitude, double longitude) -> Vector {
    const double reduced = std::atan2(flatness * std::sin(latitude), std::cos(latitude));
    return {std::cos(reduced) * std::cos(longitude), std::cos(reduced) * std::sin(longitude),
            std::sin(reduced)};
  };
  master_ = onSphere(chain.masterLatitude(0), chain.masterLongitude(0));
  std::array<double, kPairCount> baseline{};
  std::array<double, kPairCount> angle{};
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    secondary_[pair] = onSphere(chain.secondaryLatitude(pair), chain.secondaryLongitude(pair));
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
  pathError_ = (kPathErrorMetres + kPathErrorShare * rangeMetres) / radius_;
  available_ = true;
}

std::array<double, kPairCount> SphereCrossings::Angles(
    const std::array<double, kPairCount>& readings, double masterAngle,
    const std::array<double, kPairCount>& secondaryAngles) const {
  std::array<double, kPairCount> angles{};
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    const double metresPerUnit = chain_.metresPerUnit(pair);
    const std::int32_t system = chain_.pairSystem(pair);
    // The ground-wave term of each path: the path term less the free-space time.
    const auto groundWave = [&](double angle) {
      const double metres = std::max(angle, 0.0) * radius_;
      return PathTerm(metres, metresPerUnit, system) - metres / metresPerUnit;
    };
    const double units = readings[pair] - chain_.emissionDelay(pair) -
                         (groundWave(secondaryAngles[pair]) - groundWave(masterAngle));
    angles[pair] = units * metresPerUnit / (baselineShare_[pair] * radius_);
  }
  return angles;
}

SphereCrossings::Solution SphereCrossings::Solve(const std::array<double, kPairCount>& angles) const {
  Solution solution;
  const Vector cosines{1.0, std::cos(angles[0]), std::cos(angles[1])};
  const Vector sines{0.0, -std::sin(angles[0]), -std::sin(angles[1])};
  for (std::size_t row = 0; row < 3; ++row) {
    solution.a[row] = Dot(inverse_[row], cosines);
    solution.b[row] = Dot(inverse_[row], sines);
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
    double theta = 0.5 * std::remainder(twice, 2.0 * kPi);
    if (theta < 0.0) theta += kPi;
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
          return found;
        }
      }
    }
    return found;
  }
  std::array<Vector, 2> points{};
  std::array<bool, 2> kept{};
  for (std::size_t k = 0; k < first.count; ++k) {
    // The ground-wave terms at the root's own distances, and the root of those nearest it.
    double theta = first.theta[k];
    const std::array<double, kPairCount> alpha =
        Angles(readings, theta, {theta + plain[0], theta + plain[1]});
    const Solution corrected = Solve(alpha);
    if (corrected.count == 0) {
      found.settled = false;
      return found;
    }
    const auto apart = [&](double other) { return std::fabs(std::remainder(other - theta, kPi)); };
    const std::size_t nearest =
        corrected.count > 1 && apart(corrected.theta[1]) < apart(corrected.theta[0]) ? 1 : 0;
    theta = corrected.theta[nearest];
    const Vector p = corrected.At(theta);
    const double length = Norm(p);
    points[k] = {p[0] / length, p[1] / length, p[2] / length};
    // Each distance at the root as an angle: from the master theta, from each secondary
    // theta + alpha_i. A distance below zero is a root of the cosines that no position shows.
    const double edge = kEdgeMetres / radius_;
    bool valid = theta <= rangeAngle_;
    for (std::size_t pair = 0; pair < kPairCount; ++pair) {
      const double fromSecondary = AngleBetween(points[k], secondary_[pair]);
      const double signedAngle = theta + alpha[pair];
      if (signedAngle < 0.0) {
        if (signedAngle > -edge) found.settled = false;
        valid = false;
      }
      if (fromSecondary > rangeAngle_) valid = false;
    }
    kept[k] = valid;
  }
  if (!found.settled) return found;
  const double flatness = chain_.ellipsoid().semiMinorAxis() / chain_.ellipsoid().semiMajorAxis();
  for (std::size_t k = 0; k < first.count; ++k) {
    if (!kept[k]) continue;
    const Vector& p = points[k];
    const double reduced = std::atan2(p[2], std::hypot(p[0], p[1]));
    SphereRoot& root = found.roots[found.count++];
    root.latitude = std::atan2(std::sin(reduced), flatness * std::cos(reduced));
    root.longitude = std::atan2(p[1], p[0]);
    root.sphereMetres = std::numeric_limits<double>::infinity();
    if (first.count == 2) {
      root.sphereMetres = AngleBetween(points[0], points[1]) * radius_;
    }
  }
  return found;
}

}  // namespace dialgp
