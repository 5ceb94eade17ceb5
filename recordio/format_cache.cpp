// The cache of parsed formats.
#include "recordio/format_cache.h"

#include <utility>

namespace dialgp {

bool FormatCache::Holds(const Entry& entry, std::string_view text) {
  // Address and length first: they tell most entries apart without reading a character.
  return entry.address == text.data() && entry.text.size() == text.size() &&
         std::string_view(entry.text) == text;
}

const ParsedFormat& FormatCache::Find(std::string_view text) {
  if (lastFound_ < entries_.size() && Holds(entries_[lastFound_], text)) {
    return entries_[lastFound_].parsed;
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (Holds(entries_[i], text)) {
      lastFound_ = i;
      return entries_[i].parsed;
    }
  }
  Entry fresh{.address = text.data(), .text = std::string(text), .parsed = ParseFormat(text)};
  if (entries_.size() < kCapacity) {
    entries_.push_back(std::move(fresh));
    lastFound_ = entries_.size() - 1;
    return entries_.back().parsed;
  }
  lastFound_ = nextReplaced_;
  Entry& replaced = entries_[nextReplaced_];
  nextReplaced_ = (nextReplaced_ + 1) % kCapacity;
  replaced = std::move(fresh);
  return replaced.parsed;
}

}  // namespace dialgp
