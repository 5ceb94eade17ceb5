// The cache of parsed formats.
#include "recordio/format_cache.h"

#include <bit>
#include <cstdint>
#include <utility>

namespace dialgp {

bool FormatCache::Holds(const Entry& entry, std::string_view text) {
  // Address and length first: they tell most entries apart without reading a character.
  return entry.address == text.data() && entry.text.size() == text.size() &&
         std::string_view(entry.text) == text;
}

std::size_t FormatCache::SlotOf(std::string_view text) {
  const auto address = std::bit_cast<std::uintptr_t>(text.data());
  return ((address >> 3) ^ text.size()) & (kSlots - 1);
}

const ParsedFormat& FormatCache::Find(std::string_view text) {
  std::size_t& slot = slots_[SlotOf(text)];
  if (slot < entries_.size() && Holds(entries_[slot], text)) return entries_[slot].parsed;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (Holds(entries_[i], text)) {
      slot = i;
      return entries_[i].parsed;
    }
  }
  Entry fresh{.address = text.data(), .text = std::string(text), .parsed = ParseFormat(text)};
  if (entries_.size() < kCapacity) {
    entries_.push_back(std::move(fresh));
    slot = entries_.size() - 1;
    return entries_.back().parsed;
  }
  slot = nextReplaced_;
  Entry& replaced = entries_[nextReplaced_];
  nextReplaced_ = (nextReplaced_ + 1) % kCapacity;
  replaced = std::move(fresh);
  return replaced.parsed;
}

}  // namespace dialgp
