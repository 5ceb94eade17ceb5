// Several files replaced together, all or none: the transmitter files of the three datums
// hold the same chains, so an import that changed one and not the others would leave the
// datums disagreeing.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dialgp {

struct FileReplacement {
  std::filesystem::path path;
  std::optional<std::string> before;  // the file's text as it is; nullopt when there is none
  std::string after;                  // its new text
};

// The steps of a replacement, in the order they are taken.
enum class ReplacementStep {
  WriteNew,      // each new text written to a temporary file beside its file
  WriteKept,     // each previous text written to a temporary file beside NAME~
  KeepPrevious,  // each such temporary file renamed over NAME~
  PutInPlace,    // each new text's temporary file renamed over its file
};

// For tests: true to make the step fail for the file of that index, as a full disk or a
// rename refused would.
using ReplacementFault = std::function<bool(ReplacementStep step, std::size_t file)>;

// Writes every file's new text, keeping each previous file as NAME~, or, when any step fails,
// leaves every file and every NAME~ as it was (a NAME~ restored from its text read first) and
// says why in `message`. Nothing is changed before every text has been written in full. A
// NAME~ that is not a plain file (a folder in the way) fails the replacement before that.
bool ReplaceFilesTogether(const std::vector<FileReplacement>& files, std::string& message,
                          const ReplacementFault& fault = {});

}  // namespace dialgp
