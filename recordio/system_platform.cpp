// The platform of the real machine: the console on standard input and output, the files of
// the current directory, and the end of the process.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "recordio/platform.h"

namespace dialgp {
namespace {

// Reads a file descriptor in blocks and cuts it into lines: LF ends a line, a CR before it
// is dropped, a last line without an end still counts. A line is kept only up to the limit
// its reader asks for; the rest is passed over block by block, so a line of any length costs
// no more memory than the block.
class LineReader {
 public:
  explicit LineReader(int descriptor) : descriptor_(descriptor) {}

  // Reads the next line, keeping at most `limit` characters. After a Cut the reader stands at
  // the first character past them.
  LineRead ReadLine(std::string& line, std::size_t limit) {
    line.clear();
    if (!Ensure(1)) return LineRead::EndOfInput;
    for (;;) {
      const char* begin = buffer_.data() + start_;
      const std::size_t available = end_ - start_;
      const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', available));
      // The bytes of the line in the block, a CR before its LF included.
      const std::size_t length =
          newline != nullptr ? static_cast<std::size_t>(newline - begin) : available;
      const std::size_t room = limit - line.size();
      if (length > room) {
        line.append(begin, room);
        start_ += room;
        return PassLineEnd() ? LineRead::Whole : LineRead::Cut;
      }
      line.append(begin, length);
      start_ += length;
      if (newline != nullptr) {
        ++start_;
        DropReturn(line);
        return LineRead::Whole;
      }
      if (!Ensure(1)) {
        DropReturn(line);
        return LineRead::Whole;
      }
    }
  }

  // Passes over the rest of the line and its end; `passed` is given the characters, the CR
  // before the LF left out, a block at a time.
  template <typename Passed>
  void SkipRestOfLine(Passed passed) {
    while (Ensure(1)) {
      const char* begin = buffer_.data() + start_;
      const std::size_t available = end_ - start_;
      const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', available));
      if (newline != nullptr) {
        auto length = static_cast<std::size_t>(newline - begin);
        start_ += length + 1;
        if (length > 0 && begin[length - 1] == '\r') --length;
        passed(std::string_view(begin, length));
        return;
      }
      std::size_t length = available;
      if (begin[length - 1] == '\r') {
        // A CR last in the block may end the line: the next block tells.
        if (length == 1) {
          if (!Ensure(2)) break;
          continue;
        }
        --length;
      }
      passed(std::string_view(begin, length));
      start_ += length;
    }
    start_ = end_;  // the end of input, or a CR just before it, ends the line
  }

  // Starts again at the first byte (files only).
  void Restart() {
    start_ = end_ = 0;
    endOfInput_ = false;
    lseek(descriptor_, 0, SEEK_SET);
  }

 private:
  static void DropReturn(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }

  // At the character after the kept ones: passes over the line's end and is true if the line
  // ends there (LF, CR LF, the end of input, or a CR just before it); false, passing over
  // nothing, if more characters follow.
  bool PassLineEnd() {
    if (!Ensure(1)) return true;
    const char next = buffer_[start_];
    if (next == '\n') {
      ++start_;
      return true;
    }
    if (next != '\r') return false;
    if (!Ensure(2) || buffer_[start_ + 1] == '\n') {
      start_ = std::min(start_ + 2, end_);
      return true;
    }
    return false;
  }

  // Makes at least `count` unread bytes (one or two) lie in the block, moving the unread ones
  // to its front and reading more after them; false if the input ends first.
  bool Ensure(std::size_t count) {
    while (end_ - start_ < count) {
      if (endOfInput_) return false;
      std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
      end_ -= start_;
      start_ = 0;
      if (!Fill()) {
        endOfInput_ = true;
        return false;
      }
    }
    return true;
  }

  // Reads more bytes after the unread ones; false at the end of input or on a read error.
  bool Fill() {
    for (;;) {
      const ssize_t count = read(descriptor_, buffer_.data() + end_, buffer_.size() - end_);
      if (count > 0) {
        end_ += static_cast<std::size_t>(count);
        return true;
      }
      if (count < 0 && errno == EINTR) continue;
      return false;
    }
  }

  int descriptor_;
  std::vector<char> buffer_ = std::vector<char>(16384);
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool endOfInput_ = false;
};

void WriteAll(int descriptor, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t count = write(descriptor, bytes, size);
    if (count < 0) {
      if (errno == EINTR) continue;
      return;  // a closed screen: the bytes are lost, the run goes on
    }
    bytes += count;
    size -= static_cast<std::size_t>(count);
  }
}

bool IsRegularFile(int descriptor) {
  struct stat status {};
  return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

class StdioConsole final : public ConsoleDevice {
 public:
  StdioConsole()
      : input_(STDIN_FILENO),
        inputIsTerminal_(isatty(STDIN_FILENO) == 1),
        inputIsFile_(IsRegularFile(STDIN_FILENO)) {}
  ~StdioConsole() override { Flush(); }

  LineRead ReadLine(std::string& line, std::size_t limit) override {
    // A program that waits for each prompt before it answers must see the prompt; an answers
    // file cannot wait, so its run is not slowed by a write per line.
    if (!inputIsFile_) Flush();
    const LineRead read = input_.ReadLine(line, limit);
    // A terminal echoes the typed line and its end; redirected input is echoed here so that
    // the output holds the bytes the screen would show.
    if (read != LineRead::EndOfInput && !inputIsTerminal_) {
      Write(line);
      if (read == LineRead::Whole) Write("\r\n");
    }
    return read;
  }

  void SkipRestOfLine() override {
    input_.SkipRestOfLine([this](std::string_view passed) {
      if (!inputIsTerminal_) Write(passed);
    });
    if (!inputIsTerminal_) Write("\r\n");
  }

  // Bytes are gathered in the block; a block that has no room for them is written first, and
  // bytes larger than the whole block go straight to the screen.
  void Write(std::string_view bytes) override {
    if (bytes.size() > output_.size() - used_) {
      Flush();
      if (bytes.size() > output_.size()) {
        WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
        return;
      }
    }
    std::memcpy(output_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }

  void Flush() override {
    WriteAll(STDOUT_FILENO, output_.data(), used_);
    used_ = 0;
  }

 private:
  // Screen bytes are written in blocks of this size (or at a flush).
  static constexpr std::size_t kOutputBlock = 1u << 16;

  LineReader input_;
  bool inputIsTerminal_;
  bool inputIsFile_;
  // In the console object itself (a static one); the bytes before used_ wait for the flush.
  std::array<char, kOutputBlock> output_;
  std::size_t used_ = 0;
};

class DirectoryTextFile final : public TextFileSource {
 public:
  explicit DirectoryTextFile(int descriptor) : descriptor_(descriptor), lines_(descriptor) {}
  ~DirectoryTextFile() override { close(descriptor_); }
  DirectoryTextFile(const DirectoryTextFile&) = delete;
  DirectoryTextFile& operator=(const DirectoryTextFile&) = delete;

  bool ReadLine(std::string& line, std::size_t limit) override {
    const LineRead read = lines_.ReadLine(line, limit);
    if (read == LineRead::Cut) lines_.SkipRestOfLine([](std::string_view) {});
    return read != LineRead::EndOfInput;
  }
  void Rewind() override { lines_.Restart(); }

 private:
  int descriptor_;
  LineReader lines_;
};

// The files of one folder by exact name; an empty folder is the current directory.
class FolderFiles final : public FileSystem {
 public:
  explicit FolderFiles(std::string folder) : folder_(std::move(folder)) {}

  std::unique_ptr<TextFileSource> Open(std::string_view name) override {
    // Exact names in the folder only.
    if (name.empty() || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
      return nullptr;
    }
    const std::string path = folder_.empty() ? std::string(name) : folder_ + "/" + std::string(name);
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    if (!IsRegularFile(descriptor)) {
      close(descriptor);
      return nullptr;
    }
    return std::make_unique<DirectoryTextFile>(descriptor);
  }

 private:
  std::string folder_;
};

StdioConsole& SystemConsole() {
  static StdioConsole console;
  return console;
}

[[noreturn]] void ExitProcess() {
  SystemConsole().Flush();
  std::exit(0);
}

}  // namespace

Platform SystemPlatform() {
  // A screen that goes away (a closed pipe) must not end the run with a signal: the exit
  // status is always 0.
  std::signal(SIGPIPE, SIG_IGN);
  static FolderFiles directory("");
  return Platform{.console = &SystemConsole(), .files = &directory, .endRun = &ExitProcess};
}

std::unique_ptr<FileSystem> FolderFileSystem(const std::string& folder) {
  return std::make_unique<FolderFiles>(folder);
}

}  // namespace dialgp
