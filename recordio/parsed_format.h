// A format text parsed once into the items that a walk steps through, so that a statement
// run again and again under the same format does not read its text again.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Characters of the format text: a literal, or a piece of one.
struct TextSpan {
  std::size_t offset = 0;
  std::size_t length = 0;
};

// One item of the format, in the order of the text; a walk takes one step per item.
struct FormatItem {
  enum class Kind : std::uint8_t {
    Start,        // the opening "(" of the format
    Separator,    // ","
    OpenGroup,    // r( : `count` passes
    CloseGroup,   // ")": the end of a group, or of the format at the outer level
    Literal,      // 'text' or nHtext: the pieces in ParsedFormat::pieces
    EndRecord,    // "/"
    Data,         // rIw, rFw.d, rA, rAw: `edit`, `count` times
    SkipColumns,  // nX: `count` columns
    Invalid,      // the text goes wrong here: `error`
  };
  Kind kind = Kind::Invalid;
  int count = 1;
  DataEdit edit;
  // Literal: pieces [firstPiece, firstPiece + pieceCount); a literal is cut into pieces at each
  // doubled apostrophe, the piece ending with one apostrophe.
  std::size_t firstPiece = 0;
  std::size_t pieceCount = 0;
  // Literal: no closing apostrophe within the text; the pieces before are still given.
  bool unterminated = false;
  ErrorCode error = ErrorCode::FormatInvalid;  // Invalid
};

// Largest repeat count, width or decimal count accepted.
inline constexpr int kMaxFormatNumber = 32767;

// The items of a format text up to the ")" that closes it, or up to the first item that is
// not valid (an Invalid item, or an unterminated literal), which is the last item then.
struct ParsedFormat {
  std::vector<FormatItem> items;
  std::vector<TextSpan> pieces;
};

// Parses the whole of `text` (already cut to the statement's format length); never reads
// beyond it. Errors are not raised here: they become the items where a walk meets them.
ParsedFormat ParseFormat(std::string_view text);

}  // namespace dialgp
