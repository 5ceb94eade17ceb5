// The cache of parsed formats.
#include "recordio/format_cache.h"

#include <bit>
#include <utility>

namespace dialgp {

bool FormatCache::Holds(const Entry& entry, std::string_view text) {
  // Address and length first: they tell most entries apart without reading a character.
  return entry.address == text.data() && entry.text.size() == text.size() &&
         std::string_view(entry.text) == text;
}

std::size_t FormatCache::SlotOf(const char* address, std::size_t size) {
  // Format literals lie side by side in memory, a few bytes apart: a multiplicative hash
  // spreads their addresses over the slots, its top bits being the best mixed.
  constexpr std::uint64_t kGoldenRatio = 0x9E3779B97F4A7C15u;
  constexpr int kSlotBits = std::countr_zero(kSlots);
  const auto key = static_cast<std::uint64_t>(std::bit_cast<std::uintptr_t>(address)) ^
                   (static_cast<std::uint64_t>(size) << 48);
  return static_cast<std::size_t>((key * kGoldenRatio) >> (64 - kSlotBits));
}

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

const ParsedFormat& FormatCache::Find(std::string_view text) {
  // The probes pass over entries of other texts, and over an entry whose buffer now holds
  // another text; an empty slot ends them.
  std::size_t slot = SlotOf(text.data(), text.size());
  for (; slots_[slot] != kEmptySlot; slot = (slot + 1) & (kSlots - 1)) {
    const Entry& entry = entries_[slots_[slot] - 1u];
    if (Holds(entry, text)) return entry.parsed;
  }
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
