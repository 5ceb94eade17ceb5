// The walk of a format laid out flat: for a statement whose values fit in one pass, straight
// through the steps with the statement's own actions called directly.
#pragma once

#include <cstddef>
#include <string_view>

#include "recordio/io_status.h"
#include "recordio/parsed_format.h"

namespace dialgp {

// Actions: a class with the members of FormatActions (Text and EndRecord); a final class is
// called without a virtual call.
template <typename Actions>
class FlatWalk {
 public:
  // `flat` must be available and outlive the walk, and the statement must ask for at most
  // flat.dataCount data items.
  FlatWalk(const FlatFormat& flat, Actions& actions)
      : steps_(flat.steps.data()),
        stepCount_(flat.steps.size()),
        runText_(flat.runText),
        actions_(actions) {}

  // Carries out the items before the next data item and returns it in `edit`.
  IoStatus NextDataEdit(DataEdit& edit) {
    const FormatStep* step = nullptr;
    IoStatus status = WalkToItem(step);
    if (!status.ok()) return status;
    // At the End with values left: more values than the pass holds.
    if (step->kind != FormatStep::Kind::Data) return ErrorCode::FormatInvalid;
    edit = step->edit;
    return {};
  }

  // After the last value: carries out the items up to the next data item or the final ")".
  IoStatus Finish() {
    const FormatStep* step = nullptr;
    return WalkToItem(step);
  }

 private:
  // Walks to the next Data step or the End, carrying out the runs and the ends of records
  // on the way; `step` is where the walk stopped. Always inline: it is the whole of a
  // statement's walk, a few instructions a step.
  [[gnu::always_inline]] IoStatus WalkToItem(const FormatStep*& step) {
    for (;;) {
      IoStatus status = Enter(step);
      if (!status.ok()) return status;
      switch (step->kind) {
        case FormatStep::Kind::EndRecord:
          status = actions_.EndRecord();
          if (!status.ok()) return status;
          continue;
        case FormatStep::Kind::Error:
          return step->error;
        default:
          return {};
      }
    }
  }

  // Takes the next step and carries out its run.
  IoStatus Enter(const FormatStep*& step) {
    // Every walk stops at the End or an error, the last step; the check keeps it so whatever
    // the caller asks.
    if (next_ >= stepCount_) return ErrorCode::FormatInvalid;
    step = steps_ + next_++;
    const TextRun& run = step->run;
    if (run.empty()) return {};
    return actions_.Text(run.Characters(runText_), run.columns, run.hasLiteral);
  }

  const FormatStep* steps_;
  std::size_t stepCount_;
  std::string_view runText_;
  Actions& actions_;
  std::size_t next_ = 0;
};

}  // namespace dialgp
