// The cache of parsed formats.
#include "recordio/format_cache.h"

#include <utility>

namespace dialgp {

std::size_t FormatCache::EmptySlotFor(const char* address, std::size_t size) const {
  std::size_t slot = SlotOf(address, size);
  while (slots_[slot] != kEmptySlot) slot = (slot + 1) & (kSlots - 1);
  return slot;
}

void FormatCache::RebuildSlots() {
  slots_.fill(kEmptySlot);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    slots_[EmptySlotFor(entry.address, entry.text.size())] = static_cast<std::uint8_t>(i + 1);
  }
}

const ParsedFormat& FormatCache::Insert(std::string_view text, std::size_t slot) {
  Entry fresh{.address = text.data(), .text = std::string(text), .parsed = ParseFormat(text)};
  if (entries_.size() < kCapacity) {
    entries_.push_back(std::move(fresh));
    slots_[slot] = static_cast<std::uint8_t>(entries_.size());
    return entries_.back().parsed;
  }
  // Full: the oldest entry gives way, and the slots are entered again without it.
  Entry& replaced = entries_[nextReplaced_];
  nextReplaced_ = (nextReplaced_ + 1) % kCapacity;
  replaced = std::move(fresh);
  RebuildSlots();
  return replaced.parsed;
}

}  // namespace dialgp
