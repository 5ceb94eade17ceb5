// The result of one step of a record statement: done, an error with its code, or the end of
// the file. Editors and the format walker return it; the statement decides what it means.
#pragma once

#include "recordio/io_error.h"

namespace dialgp {

class [[nodiscard]] IoStatus {
 public:
  enum class Kind { Ok, Error, EndOfFile };

  constexpr IoStatus() = default;
  // An error of the statement, e.g. `return ErrorCode::IntegerFieldInvalid;`.
  constexpr IoStatus(ErrorCode code) : kind_(Kind::Error), code_(code) {}
  static constexpr IoStatus EndOfFile() {
    IoStatus status;
    status.kind_ = Kind::EndOfFile;
    return status;
  }

  constexpr bool ok() const { return kind_ == Kind::Ok; }
  constexpr Kind kind() const { return kind_; }
  // Meaningful only for Kind::Error.
  constexpr ErrorCode code() const { return code_; }

 private:
  Kind kind_ = Kind::Ok;
  ErrorCode code_ = ErrorCode::EndOfFile;
};

}  // namespace dialgp
