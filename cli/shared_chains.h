// The chains a list's converters share, with each chain's crossing search.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "fix/crossing_search.h"
#include "rows/batch_options.h"
#include "stations/chain_catalog.h"

namespace dialgp {

// What the converters of a run share: the catalog's chains and each chain's crossing search,
// built once, at its first use, by whichever converter first needs it.
class SharedChains {
 public:
  SharedChains(const BatchOptions& options, ChainCatalog& catalog)
      : options_(options), catalog_(catalog) {}

  const PreparedChain* Find(std::int32_t gri, std::array<char, kPairCount> letters,
                            std::string& message) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return catalog_.Find(gri, letters, message,
                         options_.emissionDelay.value_or(EmissionDelaySource::Computed));
  }

  const ReadingChain* FindReadingChain(std::int32_t gri, std::span<const char> letters,
                                       std::string& message) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return catalog_.FindReadingChain(
        gri, letters, message, options_.emissionDelay.value_or(EmissionDelaySource::Computed));
  }

  // The crossing search over the chain's reception. Searching keeps no state, so every
  // converter searches the one search at once.
  const CrossingSearch& SearchOf(const PreparedChain& chain) {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::unique_ptr<CrossingSearch>& search = searches_[&chain];
    if (!search) {
      search = std::make_unique<CrossingSearch>(chain.chain, options_.rangeKm * 1000.0);
    }
    return *search;
  }

  // The catalog itself, for work that reads it: only within Locked.
  ChainCatalog& catalog() { return catalog_; }
  template <class Work>
  auto Locked(Work&& work) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return work();
  }

 private:
  const BatchOptions& options_;
  ChainCatalog& catalog_;
  std::mutex mutex_;
  std::map<const PreparedChain*, std::unique_ptr<CrossingSearch>> searches_;
};

}  // namespace dialgp
