// A row's own chain and pairs: the cells gri, pair1 and pair2 that override --chain and
// --pairs, read the same way wherever a list is read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "chain/station_setup.h"

namespace dialgp {

// The chain and pairs of a row: `gri` and `letters` as the options give them (gri unset
// without --chain, a letter ' ' without --pairs), each replaced by its cell where the cell is
// not blank: a gri a whole number from 1 to 9999, a pair one letter in either case (`letters`
// get its capital). False, with the message naming the cell, for a cell that does not read or
// a row left without a chain.
bool ReadChainCells(std::string_view griCell, const std::array<std::string_view, kPairCount>& pairCells,
                    std::optional<std::int32_t>& gri, std::array<char, kPairCount>& letters,
                    std::string& message);

// The same for the pairs of a fix over more readings: pair1 to pair5, a cell per letter.
bool ReadChainCells(std::string_view griCell, std::span<const std::string_view> pairCells,
                    std::optional<std::int32_t>& gri, std::span<char> letters,
                    std::string& message);

}  // namespace dialgp
