// The parsed formats of recent statements, kept so that a format is parsed once and not at
// every statement that uses it.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recordio/parsed_format.h"

namespace dialgp {

class FormatCache {
 public:
  // Formats kept; beyond that the oldest entry gives way (a program has a few dozen formats).
  static constexpr std::size_t kCapacity = 64;

  // The parse of `text`. An entry is found by the text's address and checked against a copy
  // of its characters, so a buffer reused for another format is parsed again. The reference
  // holds until the next call.
  // Inline, as every statement finds its format; a format met for the first time is parsed
  // out of line.
  const ParsedFormat& Find(std::string_view text) {
    // The probes pass over entries of other texts, and over an entry whose buffer now holds
    // another text; an empty slot ends them.
    std::size_t slot = SlotOf(text.data(), text.size());
    for (; slots_[slot] != kEmptySlot; slot = (slot + 1) & (kSlots - 1)) {
      const Entry& entry = entries_[slots_[slot] - 1u];
      if (Holds(entry, text)) return entry.parsed;
    }
    return Insert(text, slot);
  }

 private:
  struct Entry {
    const char* address = nullptr;
    std::string text;
    ParsedFormat parsed;
  };

  // An open-addressed table of entry numbers keyed by a text's address and length, so that a
  // statement finds its format after a probe or two, without a scan. Twice as many slots as
  // entries keep the runs of probes short and always leave an empty slot to end them.
  static constexpr std::size_t kSlots = 2 * kCapacity;
  static_assert((kSlots & (kSlots - 1)) == 0, "a power of two, so a slot is a mask away");
  static constexpr std::uint8_t kEmptySlot = 0;  // a full slot holds its entry's index + 1
  static_assert(kCapacity < 255, "an entry number fits in a slot");

  // Whether `entry` holds the parse of `text`. Address and length first: they tell most
  // entries apart without reading a character.
  static bool Holds(const Entry& entry, std::string_view text) {
    return entry.address == text.data() && entry.text.size() == text.size() &&
           std::string_view(entry.text) == text;
  }
  // The first slot probed for a text at `address` of `size` characters. Format literals lie
  // side by side in memory, a few bytes apart: a multiplicative hash spreads their addresses
  // over the slots, its top bits being the best mixed.
  static std::size_t SlotOf(const char* address, std::size_t size) {
    constexpr std::uint64_t kGoldenRatio = 0x9E3779B97F4A7C15u;
    constexpr int kSlotBits = std::countr_zero(kSlots);
    const auto key = static_cast<std::uint64_t>(std::bit_cast<std::uintptr_t>(address)) ^
                     (static_cast<std::uint64_t>(size) << 48);
    return static_cast<std::size_t>((key * kGoldenRatio) >> (64 - kSlotBits));
  }
  // Parses a text not found and enters it at `slot`, the empty slot that ended its probes.
  const ParsedFormat& Insert(std::string_view text, std::size_t slot);
  // The empty slot where the probes for a text at `address` of `size` characters end.
  std::size_t EmptySlotFor(const char* address, std::size_t size) const;
  // Enters every entry in the slots again after one was replaced.
  void RebuildSlots();

  std::vector<Entry> entries_;
  std::array<std::uint8_t, kSlots> slots_{};
  std::size_t nextReplaced_ = 0;  // the entry that gives way when the cache is full
};

}  // namespace dialgp
