// The separator between a list's fields: the comma of CSV, or the semicolon or tab that a
// spreadsheet writes where the comma is its decimal mark (a European export, or cells copied
// from a selection). With a semicolon or a tab, a number may carry a decimal comma.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dialgp {

// The separator of a list whose first line (its header, or its first row) is `firstLine`:
// of comma, semicolon and tab, the one that stands most often outside quotes, where beside a
// semicolon or a tab a comma between two digits ("14627,58") is a decimal comma and does not
// count; a comma when none stands there or two stand equally often with the comma among them,
// else the semicolon before the tab.
char DetectSeparator(std::string_view firstLine);

// The separator an option names: "," or "comma", ";" or "semicolon", a tab, "\t" or "tab";
// nullopt for anything else.
std::optional<char> SeparatorNamed(std::string_view name);

// True when the numbers of a list with this separator may be written with a decimal comma.
constexpr bool AllowsDecimalComma(char separator) { return separator != ','; }

// A number's text with its decimal comma read as a point ("14627,58" to "14627.58"); a text
// without a comma as it stands.
void ReadDecimalComma(std::string& text);

}  // namespace dialgp
