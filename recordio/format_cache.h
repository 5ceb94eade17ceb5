// The parsed formats of recent statements, kept so that a format is parsed once and not at
// every statement that uses it.
#pragma once

#include <array>
#include <cstddef>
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

  // Slots that remember where the entry of a text was last found, chosen by the text's
  // address and length, so that a statement mostly finds its format without a scan.
  static constexpr std::size_t kSlots = 64;
  static_assert((kSlots & (kSlots - 1)) == 0, "a power of two, so a slot is a mask away");

  // Whether `entry` holds the parse of `text`.
  static bool Holds(const Entry& entry, std::string_view text);
  static std::size_t SlotOf(std::string_view text);

  std::vector<Entry> entries_;
  std::array<std::size_t, kSlots> slots_{};  // entry indices; a stale one is checked and missed
  std::size_t nextReplaced_ = 0;  // the entry that gives way when the cache is full
};

}  // namespace dialgp
