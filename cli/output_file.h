// The destination of a batch command's output: standard output, or a file that is replaced
// only whole, by writing a temporary file beside it and renaming it over the file at the end.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace dialgp {

class OutputFile {
 public:
  // "-" or an empty path is standard output. Otherwise a temporary file is created in the
  // target's folder; false from ok() (with message()) when that cannot be done.
  explicit OutputFile(const std::string& path);
  ~OutputFile();  // removes the temporary file unless Commit() succeeded
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool ok() const;
  // True for a file replaced at Commit (not standard output, a device or a pipe): a run that
  // does not commit leaves it as it was.
  bool isFile() const;
  const std::string& message() const;
  std::ostream& stream();
  // Flushes; for a file, closes it and renames it over the target. False (with message())
  // when a write or the rename failed; the target is then left as it was.
  bool Commit();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace dialgp
