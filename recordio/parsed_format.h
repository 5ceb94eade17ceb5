// A format text parsed once into the steps that a walk takes, so that a statement run again
// and again under the same format neither reads its text again nor steps through its commas
// and literals one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recordio/io_status.h"

namespace dialgp {

// A data item of a format: Iw, Fw.d, A or Aw.
struct DataEdit {
  char descriptor = 'I';  // 'I', 'F' or 'A' (upper case whatever the text's case)
  int width = 0;          // columns; 0 for A without w (the variable's length)
  int decimals = 0;       // d of Fw.d
};

// The most characters a run keeps: the length of a formatted output record.
inline constexpr std::size_t kMaxRunCharacters = 128;

// The literals ('text', nHtext) and X items that stand between two other items, taken
// together: on output the characters they write, on input the columns they pass over.
struct TextRun {
  // Where the characters written start in the run text of the parse. They are kept only for
  // a run that fits a record: a longer one can only overflow it.
  std::size_t offset = 0;
  std::size_t columns = 0;  // the literals' characters and the X counts
  bool hasLiteral = false;  // a literal, which input cannot take

  // A run of no items: nothing to carry out.
  bool empty() const { return columns == 0 && !hasLiteral; }
  bool charactersKept() const { return columns <= kMaxRunCharacters; }
  // The characters kept in `runText`, none for a run longer than a record.
  std::string_view Characters(std::string_view runText) const {
    return runText.substr(offset, charactersKept() ? columns : 0);
  }
};

// One step of a walk: the run of text before an item, then the item itself.
struct FormatStep {
  enum class Kind : std::uint8_t {
    Text,        // the run alone (before a group that opens directly inside the outer
                 // parentheses, where the walk starts again without the run)
    Data,        // rIw, rFw.d, rA, rAw: `edit`, `count` times
    EndRecord,   // "/"
    OpenGroup,   // r( : `count` passes
    CloseGroup,  // the ")" of a group
    End,         // the ")" that closes the format
    Error,       // the text goes wrong here (bad item, unterminated literal, text cut short,
                 // groups nested too deep): `error`
  };
  Kind kind = Kind::Error;
  int count = 1;
  DataEdit edit;
  TextRun run;
  // Items of the text that the step stands for (its run's items, the commas before it and
  // itself), counted against the bound of a statement's walk.
  std::uint32_t items = 1;
  ErrorCode error = ErrorCode::FormatInvalid;
};

// Largest repeat count, width or decimal count accepted.
inline constexpr int kMaxFormatNumber = 32767;

// Groups nest at most this deep, the outer parentheses counting as one.
inline constexpr int kMaxFormatNesting = 8;

// The steps of a format text up to the ")" that closes it (an End step), or up to the first
// place where it goes wrong (an Error step); that step is always the last.
struct ParsedFormat {
  std::vector<FormatStep> steps;
  std::string runText;  // the characters of the runs
  // Where the walk starts again when values remain at the End: the last group that opened
  // directly inside the outer parentheses, or the first step.
  std::size_t restartStep = 0;
};

// Parses the whole of `text` (already cut to the statement's format length); never reads
// beyond it. Errors are not raised here: they become the steps where a walk meets them.
ParsedFormat ParseFormat(std::string_view text);

}  // namespace dialgp
