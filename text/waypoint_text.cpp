// A coordinate's text and XML character data, for the waypoint writers.
#include "text/waypoint_text.h"

#include <charconv>
#include <system_error>

namespace dialgp {
namespace {

// The replacement character U+FFFD, which stands for a character that cannot be written.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the UTF-8 sequence that begins with the byte at the start of `text` (not an
// ASCII byte): its whole length when it is well formed, else the length of its longest
// well-formed beginning, at least 1, which one replacement character then stands for.
struct Utf8Sequence {
  std::size_t length;
  bool wellFormed;
};
Utf8Sequence ReadUtf8Sequence(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  // The range of the second byte, narrower after some leads: that excludes overlong forms,
  // the surrogates (after ED) and code points beyond U+10FFFF (after F4).
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, false};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (k == text.size()) return {k, false};
    const auto byte = static_cast<unsigned char>(text[k]);
    if (byte < low || byte > high) return {k, false};
    low = 0x80;
    high = 0xBF;
  }
  return {length, true};
}

// Whether a well-formed sequence is U+FFFE or U+FFFF, the two noncharacters of the Basic
// Multilingual Plane that XML 1.0 excludes.
bool IsFffeOrFfff(std::string_view sequence) {
  return sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF";
}

}  // namespace

std::string_view CoordinateText(double degrees, std::span<char> buffer) {
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), degrees,
                                          std::chars_format::fixed, kCoordinateDecimals);
  const std::size_t length =
      error == std::errc() ? static_cast<std::size_t>(end - buffer.data()) : 0;
  std::string_view text(buffer.data(), length);
  if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string_view::npos) {
    text.remove_prefix(1);
  }
  return text;
}

std::string_view XmlText(std::string_view text, std::string& scratch) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\t' && byte != '\n') || byte >= 0x80) break;
    ++i;
  }
  if (i == text.size()) return text;
  scratch.assign(text.substr(0, i));
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\r') {
      scratch += '\n';
      i += text.substr(i + 1).starts_with('\n') ? std::size_t{2} : std::size_t{1};
    } else if (byte < 0x20 && byte != '\t' && byte != '\n') {
      scratch += kReplacement;
      ++i;
    } else if (byte < 0x80) {
      scratch += text[i];
      ++i;
    } else {
      const Utf8Sequence sequence = ReadUtf8Sequence(text.substr(i));
      const std::string_view bytes = text.substr(i, sequence.length);
      if (sequence.wellFormed && !IsFffeOrFfff(bytes)) {
        scratch += bytes;
      } else {
        scratch += kReplacement;
      }
      i += sequence.length;
    }
  }
  return scratch;
}

}  // namespace dialgp
