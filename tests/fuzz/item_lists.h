// Statements take their items as a braced list; a fuzzer knows its items only at run time.
// CallWithItems hands the first items of a vector to a call as one braced list.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace dialgp::fuzz {

// The most items one fuzzed statement takes.
inline constexpr std::size_t kMaxItems = 16;

namespace detail {

template <typename Item, typename Call, std::size_t... Index>
decltype(auto) CallWithList(const std::vector<Item>& items, Call& call,
                            std::index_sequence<Index...>) {
  return call(std::initializer_list<Item>{items[Index]...});
}

template <std::size_t Count, typename Item, typename Call>
decltype(auto) CallWithCount(const std::vector<Item>& items, Call& call) {
  if constexpr (Count < kMaxItems) {
    if (items.size() > Count) return CallWithCount<Count + 1>(items, call);
  }
  return CallWithList(items, call, std::make_index_sequence<Count>{});
}

}  // namespace detail

// Calls `call(std::initializer_list<Item>)` with the first min(items.size(), kMaxItems)
// items.
template <typename Item, typename Call>
decltype(auto) CallWithItems(const std::vector<Item>& items, Call call) {
  return detail::CallWithCount<0>(items, call);
}

enum class ItemKind { Integer, Real, Character };

// The kinds of the data items of a format text in order (I, F and A, either case), read
// without repeat counts, literals and nH texts skipped; at most kMaxItems. The items match
// the format's data items, so a fuzzed statement gets past its first field.
inline std::vector<ItemKind> ItemKindsOf(std::string_view format) {
  std::vector<ItemKind> kinds;
  std::size_t count = 0;  // a number just read: the n of nH
  for (std::size_t i = 0; i < format.size() && kinds.size() < kMaxItems; ++i) {
    const char c = format[i];
    if (c >= '0' && c <= '9') {
      count = count * 10 + static_cast<std::size_t>(c - '0');
      if (count > format.size()) count = format.size();
      continue;
    }
    if (c == '\'') {
      // A literal; a doubled apostrophe inside stands for one.
      for (++i; i < format.size(); ++i) {
        if (format[i] != '\'') continue;
        if (i + 1 < format.size() && format[i + 1] == '\'') {
          ++i;
          continue;
        }
        break;
      }
    } else if (c == 'H' || c == 'h') {
      i += count;
    } else if (c == 'I' || c == 'i') {
      kinds.push_back(ItemKind::Integer);
    } else if (c == 'F' || c == 'f') {
      kinds.push_back(ItemKind::Real);
    } else if (c == 'A' || c == 'a') {
      kinds.push_back(ItemKind::Character);
    }
    if (c != ' ') count = 0;
  }
  return kinds;
}

}  // namespace dialgp::fuzz
