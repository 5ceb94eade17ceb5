// The texts of a waypoint that the GPX, GeoJSON and KML writers share: a coordinate's decimal
// text, and character data that an XML document can hold.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace dialgp {

// Decimals of a written latitude or longitude: 0.0000001 degree is about a centimetre.
inline constexpr int kCoordinateDecimals = 7;

// Enough for the fixed text of any finite double: 309 integer digits, sign, point, decimals.
using CoordinateBuffer = std::array<char, 328>;

// The decimal text of a coordinate with kCoordinateDecimals decimals, written into `buffer`.
// A value that rounds to zero is written without a minus sign.
std::string_view CoordinateText(double degrees, std::span<char> buffer);

// `text` as the character data of an XML 1.0 document in UTF-8: an ill-formed UTF-8 sequence,
// a control character other than tab, line feed and carriage return, U+FFFE and U+FFFF each
// become U+FFFD; CR LF and a lone CR become LF, as every XML reader would turn them. Text
// without any of them comes back as it is; otherwise the result is built in `scratch`.
std::string_view XmlText(std::string_view text, std::string& scratch);

}  // namespace dialgp
