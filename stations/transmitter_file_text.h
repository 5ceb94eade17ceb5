// A transmitter file's text as chains of records: which chains it holds, and the text with
// one chain's records put in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dialgp {

// The GRIs of the file's records (columns 2-5, read as the lookup reads them), each once, in
// file order. Empty lines and lines whose GRI columns are not a number name no chain.
std::vector<std::int32_t> ChainsInFile(std::string_view text);

// The file's text with `records` (whole lines, CR LF each) in place of every record of `gri`:
// where the first of them stood, or at the end when the file has none. Every other line is
// kept as it is.
std::string WithChain(std::string_view text, std::int32_t gri, std::string_view records);

}  // namespace dialgp
