// Runs the built dialgp in a pseudo-terminal, types answers at its prompts as a user would,
// and renders what the terminal screen shows.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dialgp::testing {

// The screen that a stream of terminal bytes leaves: CR returns to column 1, LF moves down a
// line, BS moves back a column, FF starts a fresh page; trailing blanks of each line removed.
std::vector<std::string> RenderScreen(std::string_view bytes);

class PtySession {
 public:
  // Starts dialgp in workingDirectory with a pseudo-terminal as its standard input and
  // output (echo and line editing on, as at a real console).
  explicit PtySession(const std::filesystem::path& workingDirectory);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Reads terminal output until `text` appears after the end of what the last successful
  // WaitFor found, or the timeout passes; false on timeout or when the program ended first.
  bool WaitFor(std::string_view text,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
  // Types a line and presses Enter.
  void Type(std::string_view line);
  // Reads until the program ends; returns its exit status (-1 if it did not exit normally
  // within the timeout).
  int WaitForExit(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

  // Every byte the terminal received, in order.
  const std::string& transcript() const { return transcript_; }
  // The screen the transcript leaves.
  std::vector<std::string> Screen() const { return RenderScreen(transcript_); }

 private:
  bool ReadSome(std::chrono::milliseconds timeout);
  int master_ = -1;
  pid_t child_ = -1;
  bool ended_ = false;
  std::size_t searchFrom_ = 0;
  std::string transcript_;
};

}  // namespace dialgp::testing
