// The reference ellipsoid of the chosen datum, and the datum table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace dialgp {

struct Ellipsoid {
  double semiMajorAxis = 0.0;        // a, metres, from the datum table
  double semiMinorAxis = 0.0;        // b, metres, from the datum table
  double eccentricitySquared = 0.0;  // 1 - (b*b)/(a*a), derived after each station setup
};

struct Datum {
  std::int32_t number;               // the answer that selects it
  std::string_view name;
  std::string_view transmitterFile;  // in the current directory, trailing point included
  double semiMajorAxis;
  double semiMinorAxis;
};

inline constexpr std::array<Datum, 3> kDatums{{
    {1, "WGS-72", "FWGS72.", 6378135.0, 6356750.52},
    {2, "NAD", "FNAD.", 6378206.4, 6356583.8},
    {3, "WGS-84", "FWGS84.", 6378137.0, 6356752.3142},
}};

}  // namespace dialgp
