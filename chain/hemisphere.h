// The hemisphere letters: which typed or stored letters turn a position south or east.
#pragma once

namespace dialgp {

// Only these capital letters turn a latitude south or a longitude east; any other character,
// a lower-case letter or a blank included, leaves it north or west.
inline constexpr char kSouth = 'S';
inline constexpr char kEast = 'E';
// The letters a position is shown with when it is north or west.
inline constexpr char kNorth = 'N';
inline constexpr char kWest = 'W';

}  // namespace dialgp
