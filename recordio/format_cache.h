// The parsed formats of recent statements, kept so that a format is parsed once and not at
// every statement that uses it.
#pragma once

#include <array>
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
  const ParsedFormat& Find(std::string_view text);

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

  // Whether `entry` holds the parse of `text`.
  static bool Holds(const Entry& entry, std::string_view text);
  // The first slot probed for a text at `address` of `size` characters.
  static std::size_t SlotOf(const char* address, std::size_t size);
  // The empty slot where the probes for a text at `address` of `size` characters end.
  std::size_t EmptySlotFor(const char* address, std::size_t size) const;
  // Enters every entry in the slots again after one was replaced.
  void RebuildSlots();

  std::vector<Entry> entries_;
  std::array<std::uint8_t, kSlots> slots_{};
  std::size_t nextReplaced_ = 0;  // the entry that gives way when the cache is full
};

}  // namespace dialgp
