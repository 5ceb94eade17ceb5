// The parse of a format text into the steps of its walk.
#include "recordio/parsed_format.h"

#include <utility>

namespace dialgp {
namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr char UpperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether `run`, the last run of `runText` and just grown, still keeps its characters; when it
// has grown too long for any record, those already kept are given up.
bool KeepsCharacters(const TextRun& run, std::string& runText) {
  if (run.charactersKept()) return true;
  runText.resize(run.offset);
  return false;
}

// Reads the text from the left; blanks outside literals are skipped. Literals and X items
// are gathered into the run of the next step, and commas into its count of items.
class FormatParser {
 public:
  explicit FormatParser(std::string_view text) : text_(text) {}

  ParsedFormat Parse() {
    SkipBlanks();
    if (AtEnd() || Peek() != '(') return Fail(ErrorCode::FormatInvalid);
    ++offset_;
    // The opening "(" is not counted as an item of the walk: a walk that starts again never
    // passes it.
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
          ++pendingItems_;
          continue;
        case ')':
          ++offset_;
          if (depth == 1) {
            Add(FormatStep::Kind::End);
            return std::move(parsed_);
          }
          Add(FormatStep::Kind::CloseGroup);
          --depth;
          continue;
        case '(':
          ++offset_;
          if (!OpenGroup(depth, 1)) return std::move(parsed_);
          continue;
        case '\'':
          if (!ParseLiteral()) return Fail(ErrorCode::FormatInvalid);
          continue;
        case '/':
          ++offset_;
          Add(FormatStep::Kind::EndRecord);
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
          if (!OpenGroup(depth, count)) return std::move(parsed_);
          continue;
        case 'X':
          ++pendingItems_;
          AddBlanks(static_cast<std::size_t>(count));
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

  // Ends the pending run with an item of `kind`: the step of both.
  FormatStep& Add(FormatStep::Kind kind, int count = 1) {
    FormatStep step;
    step.kind = kind;
    step.count = count;
    step.run = run_;
    step.items = pendingItems_ + 1;
    parsed_.steps.push_back(step);
    run_ = TextRun{.offset = parsed_.runText.size()};
    pendingItems_ = 0;
    return parsed_.steps.back();
  }
  ParsedFormat Fail(ErrorCode error) {
    Add(FormatStep::Kind::Error).error = error;
    return std::move(parsed_);
  }

  // r( at `depth` groups open. A group directly inside the outer parentheses is where the
  // walk starts again, so the run before it becomes a step of its own. False, with the
  // error as the last step, for a group nested too deep.
  bool OpenGroup(int& depth, int count) {
    if (depth >= kMaxFormatNesting) {
      Add(FormatStep::Kind::Error).error = ErrorCode::FormatNestingTooDeep;
      return false;
    }
    if (depth == 1) {
      if (pendingItems_ > 0) {
        --pendingItems_;  // the Text step is no item of its own
        Add(FormatStep::Kind::Text);
      }
      parsed_.restartStep = parsed_.steps.size();
    }
    Add(FormatStep::Kind::OpenGroup, count);
    ++depth;
    return true;
  }

  // Characters of the pending run; they are kept only while the run fits a record.
  void AddCharacters(std::string_view characters) {
    run_.columns += characters.size();
    if (KeepsCharacters(run_, parsed_.runText)) parsed_.runText.append(characters);
  }
  void AddBlanks(std::size_t count) {
    run_.columns += count;
    if (KeepsCharacters(run_, parsed_.runText)) parsed_.runText.append(count, ' ');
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
    Add(FormatStep::Kind::Data, repeat).edit = edit;
    return true;
  }

  // 'text', two apostrophes inside standing for one: false if it has no closing apostrophe
  // within the text (the pieces that ended at a doubled apostrophe are still in the run).
  bool ParseLiteral() {
    run_.hasLiteral = true;
    ++pendingItems_;
    ++offset_;  // the opening apostrophe
    std::size_t pieceStart = offset_;
    for (;;) {
      if (AtEnd()) return false;
      if (Peek() != '\'') {
        ++offset_;
        continue;
      }
      if (offset_ + 1 < text_.size() && text_[offset_ + 1] == '\'') {
        // The piece ends with one of the two apostrophes.
        AddCharacters(text_.substr(pieceStart, offset_ + 1 - pieceStart));
        offset_ += 2;
        pieceStart = offset_;
        continue;
      }
      AddCharacters(text_.substr(pieceStart, offset_ - pieceStart));
      ++offset_;  // the closing apostrophe
      return true;
    }
  }

  bool ParseHollerith(int count) {
    const auto length = static_cast<std::size_t>(count);
    if (text_.size() - offset_ < length) return false;
    run_.hasLiteral = true;
    ++pendingItems_;
    AddCharacters(text_.substr(offset_, length));
    offset_ += length;
    return true;
  }

  std::string_view text_;
  std::size_t offset_ = 0;
  ParsedFormat parsed_;
  TextRun run_;                     // the run of the next step
  std::uint32_t pendingItems_ = 0;  // items of the next step before its own
};

}  // namespace

ParsedFormat ParseFormat(std::string_view text) { return FormatParser(text).Parse(); }

}  // namespace dialgp
