// Cost of one geodesic inverse, side by side with GeographicLib's exact inverse and with the
// bare transcendental calls the closed form needs, on one fixed set of random lines.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include <GeographicLib/Geodesic.hpp>
#include <benchmark/benchmark.h>

#include "geodesy/geodesic_inverse.h"

namespace {

constexpr double kFullPi = 3.14159265358979323846;
constexpr double kRadiansPerDegree = kFullPi / 180.0;
constexpr double kDegreesPerRadian = 180.0 / kFullPi;
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84B = 6356752.3142;
constexpr double kOneMinusF = kWgs84B / kWgs84A;

// A power of two, so that the index wraps with a mask.
constexpr std::size_t kLineCount = 4096;

struct Line {
  double lat1;  // radians, north positive
  double lon1;  // radians, west positive
  double lat2;
  double lon2;
  double lat1Degrees;  // the same line for GeographicLib: degrees, east positive
  double lonEast1Degrees;
  double lat2Degrees;
  double lonEast2Degrees;
  // The arguments of the closed form's transcendental calls on this line, for the floor.
  double reducedTangent1;  // (1 - f) tan(lat1), whose arctangent is the reduced latitude
  double reducedTangent2;
  double beta1;  // reduced latitudes
  double beta2;
  double bigL;   // longitude difference folded into [0, pi]
  double lambda;  // longitude difference on the auxiliary sphere
  double arcSineSquared;  // squared sine of the arc on the auxiliary sphere
  double arcSine;
  double azimuthTangent;  // tangent of the azimuth at point 1
};

double Uniform(std::mt19937_64& engine) {
  return static_cast<double>(engine() >> 11) * 0x1.0p-53;
}

// Two points uniform on the sphere of latitudes: every length from zero to half the globe.
std::vector<Line> MakeLines() {
  std::mt19937_64 engine(20240601);
  std::vector<Line> lines(kLineCount);
  for (Line& line : lines) {
    line.lat1 = std::asin(2.0 * Uniform(engine) - 1.0);
    line.lon1 = (2.0 * Uniform(engine) - 1.0) * kFullPi;
    line.lat2 = std::asin(2.0 * Uniform(engine) - 1.0);
    line.lon2 = (2.0 * Uniform(engine) - 1.0) * kFullPi;
    line.lat1Degrees = line.lat1 * kDegreesPerRadian;
    line.lonEast1Degrees = -line.lon1 * kDegreesPerRadian;
    line.lat2Degrees = line.lat2 * kDegreesPerRadian;
    line.lonEast2Degrees = -line.lon2 * kDegreesPerRadian;

    // The floor's arguments, in the closed form's ranges: the auxiliary sphere's quantities
    // on the sphere itself (lambda as L), which is all their distribution needs.
    line.reducedTangent1 = kOneMinusF * std::tan(line.lat1);
    line.reducedTangent2 = kOneMinusF * std::tan(line.lat2);
    line.beta1 = std::atan(line.reducedTangent1);
    line.beta2 = std::atan(line.reducedTangent2);
    line.bigL = std::fabs(line.lon1 - line.lon2);
    if (line.bigL > kFullPi) {
      line.bigL = 2.0 * kFullPi - line.bigL;
    }
    line.lambda = line.bigL;
    const double north = std::sin(line.beta2) * std::cos(line.beta1) -
                         std::sin(line.beta1) * std::cos(line.beta2) * std::cos(line.bigL);
    const double east = std::sin(line.bigL) * std::cos(line.beta2);
    line.arcSineSquared = north * north + east * east;
    line.arcSine = std::min(std::sqrt(line.arcSineSquared), 1.0);
    line.azimuthTangent = east / north;
  }
  return lines;
}

const std::vector<Line>& Lines() {
  static const std::vector<Line> lines = MakeLines();
  return lines;
}

// One call per iteration on terms derived once before the loop.
void BM_GeodesicInverse(benchmark::State& state) {
  const std::vector<Line>& lines = Lines();
  const dialgp::EllipsoidTerms terms(kWgs84A, kWgs84B);
  double distance = 0.0;
  double azimuth = 0.0;
  std::size_t i = 0;
  for (auto _ : state) {
    const Line& line = lines[i];
    dialgp::GeodesicInverse(terms, line.lat1, line.lon1, line.lat2, line.lon2, distance, azimuth);
    benchmark::DoNotOptimize(distance);
    benchmark::DoNotOptimize(azimuth);
    i = (i + 1) & (kLineCount - 1);
  }
}
BENCHMARK(BM_GeodesicInverse);

void BM_GeographicLibInverse(benchmark::State& state) {
  const std::vector<Line>& lines = Lines();
  const GeographicLib::Geodesic& exact = GeographicLib::Geodesic::WGS84();
  double distance = 0.0;
  double azimuth1 = 0.0;
  double azimuth2 = 0.0;
  std::size_t i = 0;
  for (auto _ : state) {
    const Line& line = lines[i];
    exact.Inverse(line.lat1Degrees, line.lonEast1Degrees, line.lat2Degrees,
                  line.lonEast2Degrees, distance, azimuth1, azimuth2);
    benchmark::DoNotOptimize(distance);
    benchmark::DoNotOptimize(azimuth1);
    i = (i + 1) & (kLineCount - 1);
  }
}
BENCHMARK(BM_GeographicLibInverse);

// The floor: the six sines and six cosines (of six angles, sine and cosine of each), three
// arctangents, one arcsine and one square root of one closed-form call, on the arguments the
// closed form meets on the same line, and nothing else.
void BM_TranscendentalFloor(benchmark::State& state) {
  const std::vector<Line>& lines = Lines();
  std::size_t i = 0;
  for (auto _ : state) {
    const Line& line = lines[i];
    double sum = std::sin(line.lat1) + std::cos(line.lat1);
    sum += std::sin(line.lat2) + std::cos(line.lat2);
    sum += std::sin(line.beta1) + std::cos(line.beta1);
    sum += std::sin(line.beta2) + std::cos(line.beta2);
    sum += std::sin(line.bigL) + std::cos(line.bigL);
    sum += std::sin(line.lambda) + std::cos(line.lambda);
    sum += std::atan(line.reducedTangent1) + std::atan(line.reducedTangent2);
    sum += std::atan(line.azimuthTangent);
    sum += std::asin(line.arcSine);
    sum += std::sqrt(line.arcSineSquared);
    benchmark::DoNotOptimize(sum);
    i = (i + 1) & (kLineCount - 1);
  }
}
BENCHMARK(BM_TranscendentalFloor);

}  // namespace

BENCHMARK_MAIN();
