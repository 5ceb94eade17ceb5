// The options' chain checked before a list's rows: --chain with --pairs, and retd's target.
#include "cli/options_chain.h"

#include <cstdint>
#include <optional>

namespace dialgp {

bool CheckOptionsChain(const BatchOptions& options, ChainCatalog& catalog, std::string& message) {
  if (options.chain && catalog.Find(*options.chain, options.pairs, message) == nullptr) {
    return false;
  }
  if (options.chain && options.readingCount > 2 &&
      catalog.FindReadingChain(*options.chain, {options.readingPairs.data(), options.readingCount},
                               message) == nullptr) {
    return false;
  }
  // retd's target, where the options name it: on the rows' chain its pairs as --to-pairs.
  const std::optional<std::int32_t> target = options.toChain ? options.toChain : options.chain;
  if (options.command != Command::Retd || !target) return true;
  const bool ownPairs = !options.toChain && options.toPairs[0] == ' ';
  if (ownPairs) return true;
  if (catalog.Find(*target, options.toPairs, message) != nullptr) return true;
  message = "--to-chain/--to-pairs: " + message;
  return false;
}

}  // namespace dialgp
