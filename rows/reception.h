// Reception in the rows' messages: the station that puts a position outside, named, and how
// far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "chain/reception_rule.h"
#include "stations/chain_catalog.h"

namespace dialgp {

// "8000 M", "8000 W": a station of the chain as the messages name it.
[[nodiscard]] std::string StationName(const PreparedChain& chain, std::size_t station);

// Why a position is outside: "2018.3 km from 7950 W, 18.3 km beyond the range of 2000 km", or
// "0.4 km from 8000 M, within a station's clearance of 1 km".
[[nodiscard]] std::string OutsideText(const PreparedChain& chain, const Reception& reception,
                                      double rangeKm);
// The same for the chain `gri` whose pairs' secondaries are `letters`.
[[nodiscard]] std::string OutsideText(std::int32_t gri, std::span<const char> letters,
                                      const Reception& reception, double rangeKm);

}  // namespace dialgp
