// The parse of a format text into its items.
#include "recordio/parsed_format.h"

#include <utility>

namespace dialgp {
namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr char UpperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

FormatItem Item(FormatItem::Kind kind, int count = 1) {
  FormatItem item;
  item.kind = kind;
  item.count = count;
  return item;
}

// Reads the text from the left; blanks outside literals are skipped.
class FormatParser {
 public:
  explicit FormatParser(std::string_view text) : text_(text) {}

  ParsedFormat Parse() {
    SkipBlanks();
    if (AtEnd() || Peek() != '(') return Fail(ErrorCode::FormatInvalid);
    ++offset_;
    Add(Item(FormatItem::Kind::Start));
    // Groups open, the outer parentheses included: the ")" at depth 1 ends the format and
    // nothing after it is ever walked.
    int depth = 1;
    for (;;) {
      SkipBlanks();
      if (AtEnd()) return Fail(ErrorCode::FormatInvalid);  // the text ends before its ")"
      const char c = UpperCase(Peek());
      switch (c) {
        case ',':
          ++offset_;
          Add(Item(FormatItem::Kind::Separator));
          continue;
        case ')':
          ++offset_;
          Add(Item(FormatItem::Kind::CloseGroup));
          if (depth == 1) return std::move(parsed_);
          --depth;
          continue;
        case '(':
          ++offset_;
          Add(Item(FormatItem::Kind::OpenGroup));
          ++depth;
          continue;
        case '\'':
          if (!ParseLiteral()) return std::move(parsed_);
          continue;
        case '/':
          ++offset_;
          Add(Item(FormatItem::Kind::EndRecord));
          continue;
        case 'I':
        case 'F':
        case 'A':
          ++offset_;
          if (!ParseDataEdit(c, 1)) return Fail(ErrorCode::FormatInvalid);
          continue;
        default:
          break;
      }
      if (!IsDigit(c)) return Fail(ErrorCode::FormatInvalid);  // X without its count, or no item
      int count = 0;
      if (!ParseNumber(count) || count == 0 || AtEnd()) return Fail(ErrorCode::FormatInvalid);
      const char letter = UpperCase(Peek());
      ++offset_;
      switch (letter) {
        case '(':
          Add(Item(FormatItem::Kind::OpenGroup, count));
          ++depth;
          continue;
        case 'X':
          Add(Item(FormatItem::Kind::SkipColumns, count));
          continue;
        case 'H':
          if (!ParseHollerith(count)) return Fail(ErrorCode::FormatInvalid);
          continue;
        case 'I':
        case 'F':
        case 'A':
          if (!ParseDataEdit(letter, count)) return Fail(ErrorCode::FormatInvalid);
          continue;
        default:
          return Fail(ErrorCode::FormatInvalid);
      }
    }
  }

 private:
  bool AtEnd() const { return offset_ >= text_.size(); }
  char Peek() const { return text_[offset_]; }
  void SkipBlanks() {
    while (!AtEnd() && Peek() == ' ') ++offset_;
  }
  void Add(const FormatItem& item) { parsed_.items.push_back(item); }
  ParsedFormat Fail(ErrorCode error) {
    FormatItem invalid = Item(FormatItem::Kind::Invalid);
    invalid.error = error;
    Add(invalid);
    return std::move(parsed_);
  }

  // Reads a whole number (blanks between digits are skipped); false if none or too large.
  bool ParseNumber(int& number) {
    SkipBlanks();
    if (AtEnd() || !IsDigit(Peek())) return false;
    number = 0;
    while (!AtEnd() && IsDigit(Peek())) {
      number = number * 10 + (Peek() - '0');
      if (number > kMaxFormatNumber) return false;
      ++offset_;
      SkipBlanks();
    }
    return true;
  }

  bool ParseDataEdit(char letter, int repeat) {
    DataEdit edit{.descriptor = letter, .width = 0, .decimals = 0};
    SkipBlanks();
    if (letter == 'A') {
      if (!AtEnd() && IsDigit(Peek())) {
        if (!ParseNumber(edit.width) || edit.width == 0) return false;
      }
    } else {
      if (!ParseNumber(edit.width) || edit.width == 0) return false;
      if (letter == 'F') {
        SkipBlanks();
        if (AtEnd() || Peek() != '.') return false;
        ++offset_;
        if (!ParseNumber(edit.decimals)) return false;
      }
    }
    FormatItem data = Item(FormatItem::Kind::Data, repeat);
    data.edit = edit;
    Add(data);
    return true;
  }

  // 'text': false if it has no closing apostrophe within the text (the item is still added,
  // with the pieces before the end, and is the last).
  bool ParseLiteral() {
    FormatItem literal = Item(FormatItem::Kind::Literal);
    literal.firstPiece = parsed_.pieces.size();
    ++offset_;  // the opening apostrophe
    std::size_t pieceStart = offset_;
    for (;;) {
      if (AtEnd()) {
        literal.unterminated = true;
        Add(literal);
        return false;
      }
      if (Peek() != '\'') {
        ++offset_;
        continue;
      }
      if (offset_ + 1 < text_.size() && text_[offset_ + 1] == '\'') {
        // Two apostrophes stand for one: the piece ends with one of them.
        AddPiece(literal, pieceStart, offset_ + 1);
        offset_ += 2;
        pieceStart = offset_;
        continue;
      }
      AddPiece(literal, pieceStart, offset_);
      ++offset_;  // the closing apostrophe
      Add(literal);
      return true;
    }
  }

  bool ParseHollerith(int count) {
    const auto length = static_cast<std::size_t>(count);
    if (text_.size() - offset_ < length) return false;
    FormatItem literal = Item(FormatItem::Kind::Literal);
    literal.firstPiece = parsed_.pieces.size();
    AddPiece(literal, offset_, offset_ + length);
    offset_ += length;
    Add(literal);
    return true;
  }

  void AddPiece(FormatItem& literal, std::size_t begin, std::size_t end) {
    parsed_.pieces.push_back(TextSpan{.offset = begin, .length = end - begin});
    ++literal.pieceCount;
  }

  std::string_view text_;
  std::size_t offset_ = 0;
  ParsedFormat parsed_;
};

}  // namespace

ParsedFormat ParseFormat(std::string_view text) { return FormatParser(text).Parse(); }

}  // namespace dialgp
