// The format walker: a lazy walk over the items of a parsed format with a small stack of
// groups.
#include "recordio/format_walker.h"

#include <algorithm>

namespace dialgp {
namespace {

// A bound on the items one statement may walk. Real formats need a few dozen; a text whose
// repeated groups would go on without end (nested counts of thousands around items that take
// no data) is reported instead of hanging the statement.
constexpr std::uint32_t kMaxStepsPerStatement = 1u << 20;

}  // namespace

std::string_view BoundedFormatText(std::string_view format, std::size_t formatLength) {
  return format.substr(0, std::min(formatLength, format.size()));
}

FormatWalker::FormatWalker(std::string_view format, std::size_t formatLength,
                           FormatActions& actions)
    : owned_(ParseFormat(BoundedFormatText(format, formatLength))),
      parsed_(*owned_),
      items_(parsed_.items),
      text_(BoundedFormatText(format, formatLength)),
      actions_(actions) {}

FormatWalker::FormatWalker(const ParsedFormat& parsed, std::string_view text,
                           FormatActions& actions)
    : parsed_(parsed), items_(parsed.items), text_(text), actions_(actions) {}

IoStatus FormatWalker::OpenGroup(std::size_t item, int repeat) {
  if (depth_ >= kMaxNesting) return ErrorCode::FormatNestingTooDeep;
  // A group directly inside the outer parentheses is where the walk starts again, repeat
  // count included, when values remain at the final ")".
  if (depth_ == 1) restartItem_ = item;
  groups_[static_cast<std::size_t>(depth_)] = Group{.start = item + 1, .remaining = repeat};
  ++depth_;
  return {};
}

IoStatus FormatWalker::GiveLiteral(const FormatItem& literal) {
  for (std::size_t i = 0; i < literal.pieceCount; ++i) {
    const TextSpan& piece = parsed_.pieces[literal.firstPiece + i];
    IoStatus status = actions_.Literal(text_.substr(piece.offset, piece.length));
    if (!status.ok()) return status;
  }
  // No closing apostrophe within the length.
  if (literal.unterminated) return ErrorCode::FormatInvalid;
  return {};
}

IoStatus FormatWalker::WalkItem(DataEdit& edit, Step& step) {
  step = Step::Continue;
  std::size_t index = 0;
  // A "," does nothing, so the items after it are taken in the same step; each still counts
  // against the bound.
  do {
    if (++steps_ > kMaxStepsPerStatement) return ErrorCode::FormatInvalid;
    // The parse ends with the final ")" or an item that fails, so a walk never passes its end.
    if (next_ >= items_.size()) return ErrorCode::FormatInvalid;
    index = next_++;
  } while (items_[index].kind == FormatItem::Kind::Separator);
  const FormatItem& item = items_[index];
  switch (item.kind) {
    case FormatItem::Kind::Start:
      groups_[0] = Group{.start = next_, .remaining = 1};
      depth_ = 1;
      restartItem_ = next_;
      return {};
    case FormatItem::Kind::Separator:
      return {};
    case FormatItem::Kind::CloseGroup: {
      if (depth_ == 1) {
        step = Step::End;
        return {};
      }
      Group& group = groups_[static_cast<std::size_t>(depth_ - 1)];
      if (--group.remaining > 0) {
        next_ = group.start;
      } else {
        --depth_;
      }
      return {};
    }
    case FormatItem::Kind::OpenGroup:
      return OpenGroup(index, item.count);
    case FormatItem::Kind::Literal:
      return GiveLiteral(item);
    case FormatItem::Kind::EndRecord:
      return actions_.EndRecord();
    case FormatItem::Kind::Data:
      edit = item.edit;
      pending_ = item.edit;
      pendingRepeats_ = item.count - 1;
      step = Step::Data;
      return {};
    case FormatItem::Kind::SkipColumns:
      return actions_.SkipColumns(item.count);
    case FormatItem::Kind::Invalid:
      return item.error;
  }
  return ErrorCode::FormatInvalid;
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
      next_ = restartItem_;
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
