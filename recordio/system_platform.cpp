// The platform of the real machine: the console on standard input and output, the files of
// the current directory, and the end of the process.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "recordio/platform.h"

namespace dialgp {
namespace {

// Reads a file descriptor in blocks and cuts it into lines: LF ends a line, a CR before it
// is dropped, a last line without an end still counts. Lines of any length are kept whole.
class LineReader {
 public:
  explicit LineReader(int descriptor) : descriptor_(descriptor) {}

  bool ReadLine(std::string& line) {
    line.clear();
    bool tookBytes = false;  // a last line without its end still counts
    for (;;) {
      const std::size_t available = end_ - start_;
      const char* begin = buffer_.data() + start_;
      const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', available));
      if (newline != nullptr) {
        const auto length = static_cast<std::size_t>(newline - begin);
        line.append(begin, length);
        start_ += length + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
      line.append(begin, available);
      tookBytes = tookBytes || available > 0;
      start_ = end_ = 0;
      if (endOfInput_ || !Fill()) {
        endOfInput_ = true;
        if (!tookBytes) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
    }
  }

  // Starts again at the first byte (files only).
  void Restart() {
    start_ = end_ = 0;
    endOfInput_ = false;
    lseek(descriptor_, 0, SEEK_SET);
  }

 private:
  // Reads the next block; false at the end of input or on a read error.
  bool Fill() {
    for (;;) {
      const ssize_t count = read(descriptor_, buffer_.data(), buffer_.size());
      if (count > 0) {
        end_ = static_cast<std::size_t>(count);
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

  bool ReadLine(std::string& line) override {
    // A program that waits for each prompt before it answers must see the prompt; an answers
    // file cannot wait, so its run is not slowed by a write per line.
    if (!inputIsFile_) Flush();
    if (!input_.ReadLine(line)) return false;
    // A terminal echoes the typed line and its end; redirected input is echoed here so that
    // the output holds the bytes the screen would show.
    if (!inputIsTerminal_) {
      Write(line);
      Write("\r\n");
    }
    return true;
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

  bool ReadLine(std::string& line) override { return lines_.ReadLine(line); }
  void Rewind() override { lines_.Restart(); }

 private:
  int descriptor_;
  LineReader lines_;
};

class CurrentDirectory final : public FileSystem {
 public:
  std::unique_ptr<TextFileSource> Open(std::string_view name) override {
    // Exact names in the current directory only.
    if (name.empty() || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
      return nullptr;
    }
    const std::string path(name);
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    if (!IsRegularFile(descriptor)) {
      close(descriptor);
      return nullptr;
    }
    return std::make_unique<DirectoryTextFile>(descriptor);
  }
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
  static CurrentDirectory directory;
  return Platform{.console = &SystemConsole(), .files = &directory, .endRun = &ExitProcess};
}

}  // namespace dialgp
