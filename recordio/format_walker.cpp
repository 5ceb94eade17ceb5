// The format walker: a lazy walk over a bounded format text with a small stack of groups.
#include "recordio/format_walker.h"

#include <algorithm>

namespace dialgp {
namespace {

// A bound on the items one statement may walk. Real formats need a few dozen; a text whose
// repeated groups would go on without end (nested counts of thousands around items that take
// no data) is reported instead of hanging the statement.
constexpr std::uint32_t kMaxStepsPerStatement = 1u << 20;

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr char UpperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

FormatWalker::FormatWalker(std::string_view format, std::size_t formatLength,
                           FormatActions& actions)
    : text_(format.substr(0, std::min(formatLength, format.size()))), actions_(actions) {}

bool FormatWalker::AtEnd() { return offset_ >= text_.size(); }

char FormatWalker::Peek() { return text_[offset_]; }

void FormatWalker::SkipBlanks() {
  while (!AtEnd() && Peek() == ' ') ++offset_;
}

bool FormatWalker::ParseNumber(int& number) {
  SkipBlanks();
  if (AtEnd() || !IsDigit(Peek())) return false;
  number = 0;
  while (!AtEnd() && IsDigit(Peek())) {
    number = number * 10 + (Peek() - '0');
    if (number > kMaxNumber) return false;
    ++offset_;
    SkipBlanks();
  }
  return true;
}

IoStatus FormatWalker::OpenGroup(std::size_t itemStart, int repeat) {
  if (depth_ >= kMaxNesting) return ErrorCode::FormatNestingTooDeep;
  ++offset_;  // the "("
  // A group directly inside the outer parentheses is where the walk starts again, repeat
  // count included, when values remain at the final ")".
  if (depth_ == 1) restartOffset_ = itemStart;
  groups_[static_cast<std::size_t>(depth_)] = Group{.start = offset_, .remaining = repeat};
  ++depth_;
  return {};
}

IoStatus FormatWalker::ParseDataEdit(char letter, int repeat, DataEdit& edit) {
  edit = DataEdit{.descriptor = letter, .width = 0, .decimals = 0};
  SkipBlanks();
  if (letter == 'A') {
    if (!AtEnd() && IsDigit(Peek())) {
      if (!ParseNumber(edit.width) || edit.width == 0) return ErrorCode::FormatInvalid;
    }
  } else {
    if (!ParseNumber(edit.width) || edit.width == 0) return ErrorCode::FormatInvalid;
    if (letter == 'F') {
      SkipBlanks();
      if (AtEnd() || Peek() != '.') return ErrorCode::FormatInvalid;
      ++offset_;
      if (!ParseNumber(edit.decimals)) return ErrorCode::FormatInvalid;
    }
  }
  pending_ = edit;
  pendingRepeats_ = repeat - 1;
  return {};
}

IoStatus FormatWalker::ParseLiteral() {
  ++offset_;  // the opening apostrophe
  std::size_t pieceStart = offset_;
  for (;;) {
    if (AtEnd()) return ErrorCode::FormatInvalid;  // no closing apostrophe within the length
    if (Peek() != '\'') {
      ++offset_;
      continue;
    }
    if (offset_ + 1 < text_.size() && text_[offset_ + 1] == '\'') {
      // Two apostrophes stand for one: the piece ends with one of them.
      IoStatus status = actions_.Literal(text_.substr(pieceStart, offset_ + 1 - pieceStart));
      if (!status.ok()) return status;
      offset_ += 2;
      pieceStart = offset_;
      continue;
    }
    const std::string_view piece = text_.substr(pieceStart, offset_ - pieceStart);
    ++offset_;  // the closing apostrophe
    return actions_.Literal(piece);
  }
}

IoStatus FormatWalker::ParseHollerith(int count) {
  const auto length = static_cast<std::size_t>(count);
  if (text_.size() - offset_ < length) return ErrorCode::FormatInvalid;
  const std::string_view text = text_.substr(offset_, length);
  offset_ += length;
  return actions_.Literal(text);
}

IoStatus FormatWalker::WalkItem(DataEdit& edit, Step& step) {
  step = Step::Continue;
  if (++steps_ > kMaxStepsPerStatement) return ErrorCode::FormatInvalid;
  if (!started_) {
    started_ = true;
    SkipBlanks();
    if (AtEnd() || Peek() != '(') return ErrorCode::FormatInvalid;
    ++offset_;
    groups_[0] = Group{.start = offset_, .remaining = 1};
    depth_ = 1;
    restartOffset_ = offset_;
    return {};
  }
  SkipBlanks();
  if (AtEnd()) return ErrorCode::FormatInvalid;  // the text ends before its ")"
  const std::size_t itemStart = offset_;
  const char c = UpperCase(Peek());
  switch (c) {
    case ',':
      ++offset_;
      return {};
    case ')': {
      ++offset_;
      if (depth_ == 1) {
        step = Step::End;
        return {};
      }
      Group& group = groups_[static_cast<std::size_t>(depth_ - 1)];
      if (--group.remaining > 0) {
        offset_ = group.start;
      } else {
        --depth_;
      }
      return {};
    }
    case '(':
      return OpenGroup(itemStart, 1);
    case '\'':
      return ParseLiteral();
    case '/':
      ++offset_;
      return actions_.EndRecord();
    case 'I':
    case 'F':
    case 'A':
      ++offset_;
      step = Step::Data;
      return ParseDataEdit(c, 1, edit);
    default:
      break;
  }
  if (!IsDigit(c)) return ErrorCode::FormatInvalid;  // X without its count, or no item
  int count = 0;
  if (!ParseNumber(count) || count == 0 || AtEnd()) return ErrorCode::FormatInvalid;
  const char letter = UpperCase(Peek());
  switch (letter) {
    case '(':
      return OpenGroup(itemStart, count);
    case 'X':
      ++offset_;
      return actions_.SkipColumns(count);
    case 'H':
      ++offset_;
      return ParseHollerith(count);
    case 'I':
    case 'F':
    case 'A':
      ++offset_;
      step = Step::Data;
      return ParseDataEdit(letter, count, edit);
    default:
      return ErrorCode::FormatInvalid;
  }
}

IoStatus FormatWalker::NextDataEdit(DataEdit& edit) {
  if (pendingRepeats_ > 0) {
    --pendingRepeats_;
    edit = pending_;
    dataSinceStart_ = true;
    return {};
  }
  for (;;) {
    Step step = Step::Continue;
    IoStatus status = WalkItem(edit, step);
    if (!status.ok()) return status;
    if (step == Step::Data) {
      dataSinceStart_ = true;
      return {};
    }
    if (step == Step::End) {
      // Values remain: a format without a data item to take them would loop for ever.
      if (!dataSinceStart_) return ErrorCode::FormatInvalid;
      status = actions_.EndRecord();
      if (!status.ok()) return status;
      offset_ = restartOffset_;
      depth_ = 1;
      dataSinceStart_ = false;
    }
  }
}

IoStatus FormatWalker::Finish() {
  if (pendingRepeats_ > 0) return {};
  for (;;) {
    DataEdit edit;
    Step step = Step::Continue;
    IoStatus status = WalkItem(edit, step);
    if (!status.ok() || step != Step::Continue) return status;
  }
}

}  // namespace dialgp
