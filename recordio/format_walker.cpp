// The format walker: a lazy walk over the steps of a parsed format with a small stack of
// groups.
#include "recordio/format_walker.h"

#include <algorithm>

namespace dialgp {
namespace {

// A bound on the items one statement may walk. Real formats need a few dozen; a text whose
// repeated groups would go on without end (nested counts of thousands around items that take
// no data) is reported instead of hanging the statement.
constexpr std::uint32_t kMaxItemsPerStatement = 1u << 20;

}  // namespace

std::string_view BoundedFormatText(std::string_view format, std::size_t formatLength) {
  return format.substr(0, std::min(formatLength, format.size()));
}

FormatWalker::FormatWalker(const ParsedFormat& parsed, FormatActions& actions)
    : steps_(parsed.steps),
      runText_(parsed.runText),
      restartStep_(parsed.restartStep),
      actions_(actions) {}

IoStatus FormatWalker::Enter(const FormatStep*& step) {
  // The parse ends with the final ")" or an error, where every walk stops, so a walk never
  // passes its end; the check keeps it so whatever the steps.
  if (next_ >= steps_.size()) return ErrorCode::FormatInvalid;
  step = &steps_[next_++];
  items_ += step->items;
  if (items_ > kMaxItemsPerStatement) return ErrorCode::FormatInvalid;
  const TextRun& run = step->run;
  if (run.empty()) return {};
  return actions_.Text(run.Characters(runText_), run.columns, run.hasLiteral);
}

IoStatus FormatWalker::TakeNonDataStep(const FormatStep& step) {
  switch (step.kind) {
    case FormatStep::Kind::Text:
      return {};
    case FormatStep::Kind::EndRecord:
      return actions_.EndRecord();
    case FormatStep::Kind::OpenGroup:
      groups_[static_cast<std::size_t>(depth_)] = Group{.start = next_, .remaining = step.count};
      ++depth_;
      return {};
    case FormatStep::Kind::CloseGroup: {
      Group& group = groups_[static_cast<std::size_t>(depth_ - 1)];
      if (--group.remaining > 0) {
        next_ = group.start;
      } else {
        --depth_;
      }
      return {};
    }
    case FormatStep::Kind::Error:
      return step.error;
    case FormatStep::Kind::Data:
    case FormatStep::Kind::End:
      break;
  }
  return ErrorCode::FormatInvalid;
}

IoStatus FormatWalker::NextDataEdit(DataEdit& edit) {
  if (pendingRepeats_ > 0) {
    --pendingRepeats_;
    edit = *pending_;
    dataSinceStart_ = true;
    return {};
  }
  for (;;) {
    const FormatStep* step = nullptr;
    IoStatus status = Enter(step);
    if (!status.ok()) return status;
    if (step->kind == FormatStep::Kind::Data) {
      edit = step->edit;
      pending_ = &step->edit;
      pendingRepeats_ = step->count - 1;
      dataSinceStart_ = true;
      return {};
    }
    if (step->kind == FormatStep::Kind::End) {
      // Values remain: a format without a data item to take them would loop for ever.
      if (!dataSinceStart_) return ErrorCode::FormatInvalid;
      status = actions_.EndRecord();
      if (!status.ok()) return status;
      next_ = restartStep_;
      depth_ = 1;
      dataSinceStart_ = false;
      continue;
    }
    status = TakeNonDataStep(*step);
    if (!status.ok()) return status;
  }
}

IoStatus FormatWalker::Finish() {
  if (pendingRepeats_ > 0) return {};
  for (;;) {
    const FormatStep* step = nullptr;
    IoStatus status = Enter(step);
    if (!status.ok()) return status;
    if (step->kind == FormatStep::Kind::Data || step->kind == FormatStep::Kind::End) return {};
    status = TakeNonDataStep(*step);
    if (!status.ok()) return status;
  }
}

}  // namespace dialgp
