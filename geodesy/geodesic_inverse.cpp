// Distance and direction between two positions on the reference ellipsoid: Sodano's
// non-iterative inverse on the auxiliary sphere, with the series to the second power of the
// flattening.
//
// Legend: s, c and t prefixes mean sin, cos and tan; beta1, beta2 are the reduced latitudes, bigL the
// longitude difference on the ellipsoid, sigma the arc on the auxiliary sphere and lambda the
// longitude difference on the auxiliary sphere. f is the flattening, f2 its square.
//
// Every step is written as the separate statements whose rounding the results depend on; the
// project builds with -ffp-contract=off so that no multiply-add is fused.
#include "geodesy/geodesic_inverse.h"

#include <cmath>

namespace dialgp {
namespace {

// The circle constants of this routine are pi and 2*pi rounded to ten decimals, not the
// full-precision values: the longitude wrap, the arc quadrant, the azimuth quadrants and the
// final reduction all use exactly these.
constexpr double Pi = 3.1415926536;
constexpr double TwoPi = 6.2831853072;
// The decimal 2*pi here is twice the decimal pi, so the doubles are exactly twice each other.
static_assert(TwoPi == 2.0 * Pi);

// Cotangent that stands for an exact zero (the geodesic leaves point 1 due east or due west),
// so that the arctangent of its reciprocal is never asked for 1/0.
constexpr double ZeroCotangent = 5e-08;

}  // namespace

EllipsoidTerms::EllipsoidTerms(double a, double b) : b_(b) {
  f_ = 1.0 - b / a;
  f2_ = f_ * f_;
  fiveQuarterF2_ = 1.25 * f2_;
  halfF2_ = 0.5 * f2_;
  quarterF2_ = 0.25 * f2_;
  eighthF2_ = 0.125 * f2_;
  sixteenthF2_ = 0.0625 * f2_;
  fPlusF2_ = f2_ + f_;
  onePlusFPlusF2_ = 1.0 + fPlusF2_;
  halfFPlusF2_ = 0.5 * fPlusF2_;
}

ReducedLatitude EllipsoidTerms::Reduced(double latitude) const {
  return Reduced(std::sin(latitude), std::cos(latitude));
}

ReducedLatitude EllipsoidTerms::Reduced(double sinLatitude, double cosLatitude) const {
  // tan(beta) = (1 - f) tan(latitude). Only the sine and cosine of beta are needed, so they
  // come from the tangent algebraically, cos = 1 / sqrt(1 + tan^2) and sin = tan * cos,
  // rather than through the arctangent and a sine and cosine of it: the same values to a few
  // units in the last place, for a square root and a division in place of those three calls.
  // At a pole cos(latitude) of the nearest double to pi/2 is about 6e-17, never zero, so the
  // tangent stays finite (about 1.6e16) and so does its square.
  const double tBeta = (1.0 - f_) * sinLatitude / cosLatitude;
  const double cBeta = 1.0 / std::sqrt(1.0 + tBeta * tBeta);
  return {tBeta * cBeta, cBeta};
}

void GeodesicInverse(const EllipsoidTerms& terms, double lat1, double lon1, double lat2,
                     double lon2, double& distance, double& azimuth) {
  GeodesicInverse(terms, terms.Reduced(lat1), lon1, terms.Reduced(lat2), lon2, distance,
                  azimuth);
}

void GeodesicInverse(const EllipsoidTerms& terms, const ReducedLatitude& beta1, double lon1,
                     const ReducedLatitude& beta2, double lon2, double& distance,
                     double& azimuth) {
  double east = 0.0;
  double north = 0.0;
  terms.Solve<EllipsoidTerms::Finish::Departure>(beta1, lon1, beta2, lon2, distance, azimuth,
                                                 east, north);
}

GeodesicArrival GeodesicInverseArrival(const EllipsoidTerms& terms, double lat1, double lon1,
                                       double lat2, double lon2) {
  return GeodesicInverseArrival(terms, terms.Reduced(lat1), lon1, terms.Reduced(lat2), lon2);
}

GeodesicArrival GeodesicInverseArrival(const EllipsoidTerms& terms, const ReducedLatitude& beta1,
                                       double lon1, const ReducedLatitude& beta2, double lon2) {
  GeodesicArrival arrival;
  double unused = 0.0;
  terms.Solve<EllipsoidTerms::Finish::Arrival>(beta1, lon1, beta2, lon2, arrival.distance, unused,
                                               arrival.east, arrival.north);
  return arrival;
}

template <EllipsoidTerms::Finish kFinish>
void EllipsoidTerms::Solve(const ReducedLatitude& beta1, double lon1, const ReducedLatitude& beta2,
                           double lon2, double& distance, double& azimuth, double& east,
                           double& north) const {
  const double b = b_;
  const double sBeta1 = beta1.sine;
  const double cBeta1 = beta1.cosine;
  const double sBeta2 = beta2.sine;
  const double cBeta2 = beta2.cosine;

  // Longitude difference, west positive. One fold brings a difference within +-2*pi into
  // [0, pi], the short way round; the signed delta chooses the azimuth quadrant below. A
  // larger difference (typed longitudes reach 999 degrees) is folded once all the same.
  const double delta = lon1 - lon2;
  double bigL = std::fabs(delta);
  if (bigL - Pi >= 0.0) {
    bigL = TwoPi - bigL;
  }
  const double sBigL = std::sin(bigL);
  const double cBigL = std::cos(bigL);

  const double p = sBeta1 * sBeta2;
  const double q = cBeta2 * cBeta1;

  // The arc: its sine comes from the two components, never from its cosine, so that short
  // arcs keep their precision.
  const double cSigma = q * cBigL + p;
  const double sSigmaNorth = sBeta2 * cBeta1 - sBeta1 * cBeta2 * cBigL;
  const double sSigmaEast = sBigL * cBeta2;
  double sSigma = std::sqrt(sSigmaNorth * sSigmaNorth + sSigmaEast * sSigmaEast);

  if (sSigma == 0.0) {
    // Coincident points (or so close that the components underflow): the series divides by
    // the sine of the arc, but the length is 0 and no direction is defined; any fixed finite
    // direction serves the callers.
    distance = 0.0;
    azimuth = 0.0;
    east = 0.0;
    north = 0.0;
    return;
  }
  if (sSigma > 1.0) {
    // Rounding can push the sine of an arc near 90 degrees just past 1, outside the domain of
    // the arcsine; the true value is 1.
    sSigma = 1.0;
  }

  // g is the sine of the azimuth where the geodesic crosses the equator; m is its cosine
  // squared.
  const double g = q * sBigL / sSigma;
  const double m = 1.0 - g * g;

  // asin gives the arc in [0, pi/2]; a negative cosine puts it in the second quadrant.
  double sigma = std::asin(sSigma);
  if (cSigma < 0.0) {
    sigma = Pi - sigma;
  }

  const double s = sSigma;
  const double k = cSigma;
  const double sk = s * k;
  const double kOverS = k / s;
  const double oneOverS = 1.0 / s;
  const double sigma2 = sigma * sigma;
  const double sigma2OverS = sigma2 * oneOverS;

  // Distance, the series summed in this order.
  const double t1 = onePlusFPlusF2_ * sigma;
  const double t2 = p * (fPlusF2_ * s - halfF2_ * sigma2OverS);
  const double t3 = m * (halfF2_ * sigma2 * kOverS - halfFPlusF2_ * (sigma + sk));
  const double t4 = p * p * halfF2_ * sk;
  const double t5 = m * m *
                    (sixteenthF2_ * (sigma + sk) - halfF2_ * sigma2 * kOverS -
                     eighthF2_ * sk * (k * k));
  const double t6 = (sigma2OverS + sk * k) * p * m * halfF2_;
  distance = b * (t1 + t2 + t3 - t4 + t5 + t6);

  // Longitude difference on the auxiliary sphere.
  const double u1 = fPlusF2_ * sigma;
  const double u2 = p * (halfF2_ * s + f2_ * sigma2OverS);
  const double u3 = m * (quarterF2_ * sk + f2_ * sigma2 * kOverS - fiveQuarterF2_ * sigma);
  const double lambda = (u1 - u2 + u3) * g + bigL;
  const double sLambda = std::sin(lambda);
  const double cLambda = std::cos(lambda);
  // With west-positive longitudes a delta in [0, pi) puts point 2 east of point 1 the short
  // way round, and so does a delta at or past -pi, which wraps round the 180 degree meridian;
  // everything else is westward.
  const bool eastward = delta >= 0.0 ? delta - Pi < 0.0 : delta + Pi <= 0.0;

  if constexpr (kFinish == Finish::Arrival) {
    // The direction of the geodesic at point 2, continued past it: azimuths on the auxiliary
    // sphere are those on the ellipsoid, so the spherical components serve, normalised.
    const double eastward2 = sLambda * cBeta1;
    const double northward2 = sBeta2 * cBeta1 * cLambda - sBeta1 * cBeta2;
    const double length = std::sqrt(eastward2 * eastward2 + northward2 * northward2);
    east = (eastward ? eastward2 : -eastward2) / length;
    north = northward2 / length;
    return;
  }

  // Azimuth at point 1 towards point 2, from its cotangent.
  const double cotNumerator = sBeta2 * cBeta1 - cLambda * sBeta1 * cBeta2;
  const double cotDenominator = sLambda * cBeta2;
  double alpha = 0.0;
  if (cotDenominator == 0.0) {
    // Both points on one meridian (lambda is exactly 0): the geodesic runs due north when
    // point 2 lies north, due south otherwise, and the cotangent would be 1/0.
    alpha = cotNumerator >= 0.0 ? 0.0 : Pi;
  } else {
    double t = cotNumerator / cotDenominator;
    if (t == 0.0) {
      t = ZeroCotangent;
    }
    alpha = std::atan(1.0 / t);

    // Quadrant: eastward or westward from point 1.
    if (eastward) {
      if (t < 0.0) {
        alpha = alpha + Pi;
      }
    } else {
      if (t < 0.0) {
        alpha = Pi - alpha;
      } else {
        alpha = TwoPi - alpha;
      }
    }
  }
  // Now alpha is the azimuth of the geodesic at point 1 towards point 2.

  // Reverse it to point away from point 2: add pi and take 2*pi off as two separately rounded
  // operations, then bring a negative result back into [0, 2*pi).
  alpha = alpha + Pi;
  alpha = alpha - TwoPi;
  if (alpha < 0.0) {
    alpha = alpha + TwoPi;
  }
  azimuth = alpha;
}

}  // namespace dialgp
