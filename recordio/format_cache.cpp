// The cache of parsed formats.
#include "recordio/format_cache.h"

#include <utility>

namespace dialgp {

const ParsedFormat& FormatCache::Find(std::string_view text) {
  for (const Entry& entry : entries_) {
    if (entry.text == text) return entry.parsed;
  }
  // The key is an owned copy, since the caller may overwrite its buffer.
  Entry fresh{.text = std::string(text), .parsed = ParseFormat(text)};
  if (entries_.size() < kCapacity) {
    entries_.push_back(std::move(fresh));
    return entries_.back().parsed;
  }
  // Slots give way in the order they were filled, 63 followed by 0; a hit does not postpone an
  // entry's turn.
  Entry& replaced = entries_[nextReplaced_];
  nextReplaced_ = (nextReplaced_ + 1) % kCapacity;
  replaced = std::move(fresh);
  return replaced.parsed;
}

}  // namespace dialgp
