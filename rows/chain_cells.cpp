// The chain cells of a row.
#include "rows/chain_cells.h"

#include <cctype>
#include <cmath>

#include "text/blanks.h"
#include "text/number_text.h"

namespace dialgp {

bool ReadChainCells(std::string_view griCell, const std::array<std::string_view, kPairCount>& pairCells,
                    std::optional<std::int32_t>& gri, std::array<char, kPairCount>& letters,
                    std::string& message) {
  // Wrapping both arrays in spans is what selects the overload below; handed on as they are, they
  // would match this one again and the call would never end.
  return ReadChainCells(griCell, std::span<const std::string_view>(pairCells), gri,
                        std::span<char>(letters), message);
}

bool ReadChainCells(std::string_view griCell, std::span<const std::string_view> pairCells,
                    std::optional<std::int32_t>& gri, std::span<char> letters,
                    std::string& message) {
  if (!TrimBlanks(griCell).empty()) {
    // The range is a negated test so that a NaN, which fails both comparisons, is refused as well.
    // "9960" passes, "0" fails the range, and "9960.5" differs from its floor.
    const std::optional<double> number = ParseNumber(griCell);
    // The range first: only then is the cast to an integer defined.
    if (!number || !(*number > 0.0 && *number <= 9999.0) || *number != std::floor(*number)) {
      message = "gri is not a GRI of up to four digits: '" + std::string(griCell) + "'";
      return false;
    }
    gri = static_cast<std::int32_t>(*number);
  }
  // Tested after the cell, so that a row's own gri can make up for a missing --chain.
  if (!gri) {
    message = "needs a chain: --chain GRI or a gri column";
    return false;
  }
  // Stops at the shorter of the two spans. A bad cell here returns after gri and earlier letters
  // have already been replaced, so on false the caller's values may be half updated.
  for (std::size_t pair = 0; pair < pairCells.size() && pair < letters.size(); ++pair) {
    const std::string_view cell = pairCells[pair];
    if (TrimBlanks(cell).empty()) continue;
    std::string_view letter = cell;
    while (!letter.empty() && letter.front() == ' ') letter.remove_prefix(1);
    while (!letter.empty() && letter.back() == ' ') letter.remove_suffix(1);
    // The cast matters: isalpha is undefined for a negative char, which a byte of an accented
    // letter can be.
    if (letter.size() != 1 || std::isalpha(static_cast<unsigned char>(letter[0])) == 0) {
      message = "pair" + std::to_string(pair + 1) + " is not a station letter such as W: '" +
                std::string(cell) + "'";
      return false;
    }
    letters[pair] = static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
  }
  return true;
}

}  // namespace dialgp
