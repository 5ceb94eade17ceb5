// The output of a batch command: standard output, or a temporary file beside the target that
// is synced and renamed over it only when the whole run has been written.
#include "cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <string>
#include <utility>

namespace dialgp {
namespace {

// A stream buffer that writes to a file descriptor and keeps the errno of the first write
// that failed; every later write fails too, so a full disk cannot leave a gap inside the file.
class DescriptorBuffer final : public std::streambuf {
 public:
  DescriptorBuffer() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

  void Attach(int descriptor) { descriptor_ = descriptor; }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override { return Drain() ? 0 : -1; }

 private:
  bool Drain() {
    if (error_ != 0) return false;
    const char* next = pbase();
    while (next < pptr()) {
      const ssize_t written = ::write(descriptor_, next, static_cast<std::size_t>(pptr() - next));
      if (written < 0) {
        if (errno == EINTR) continue;
        error_ = errno;
        return false;
      }
      next += written;
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return true;
  }

  std::array<char, 64 * 1024> buffer_;
  int descriptor_ = -1;
  int error_ = 0;
};

// The permissions open(2) gives a new file: 0666 less the process's umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666) & ~mask;
}

}  // namespace

struct OutputFile::State {
  std::string path;       // as the user gave it, for messages
  std::string target;     // the file the temporary file replaces (a link's file for a link)
  std::string temporary;  // empty when writing to standard output or in place
  int descriptor = -1;
  DescriptorBuffer buffer;
  std::ostream file{&buffer};
  std::ostream* out = &file;
  bool ok = true;
  bool committed = false;
  std::string message;

  // Fails the output: "cannot write PATH: REASON", the reason strerror's text of `error`.
  void Fail(const char* what, int error) {
    ok = false;
    message = std::string(what) + " " + (out == &std::cout ? "standard output" : path);
    if (error != 0) message += std::string(": ") + std::strerror(error);
    file.setstate(std::ios::badbit);
    if (descriptor >= 0) ::close(descriptor);
    descriptor = -1;
    if (!temporary.empty()) ::unlink(temporary.c_str());
    temporary.clear();
  }

  void Open() {
    target = path;
    mode_t mode = NewFileMode();
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
      if (!S_ISREG(existing.st_mode)) {
        // A device, a pipe or a folder is written in place: renaming a file over /dev/null
        // or a named pipe would put a plain file where its readers expect them.
        descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (descriptor < 0) return Fail("cannot write", errno);
        buffer.Attach(descriptor);
        return;
      }
      // The replacement keeps the permissions of the file it replaces, and a symbolic link
      // stays a link, to the file that is replaced.
      mode = existing.st_mode & 0777;
      std::array<char, PATH_MAX> resolved;
      if (::realpath(path.c_str(), resolved.data()) != nullptr) target = resolved.data();
    }
    const std::filesystem::path replaced(target);
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "." + name at -O3.
    std::string hidden(".");
    hidden += replaced.filename().string();
    hidden += ".XXXXXX";
    std::string pattern = (replaced.parent_path() / hidden).string();
    descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) return Fail("cannot write", errno);
    temporary = pattern;
    // mkstemp creates the file readable and writable by its owner only.
    if (::fchmod(descriptor, mode) != 0) return Fail("cannot write", errno);
    buffer.Attach(descriptor);
  }
};

OutputFile::OutputFile(const std::string& path) : state_(std::make_unique<State>()) {
  state_->path = path;
  if (path.empty() || path == "-") {
    state_->out = &std::cout;
  } else {
    state_->Open();
  }
}

OutputFile::~OutputFile() {
  State& state = *state_;
  if (state.descriptor >= 0) ::close(state.descriptor);
  if (!state.temporary.empty()) ::unlink(state.temporary.c_str());
}

bool OutputFile::ok() const { return state_->ok; }

bool OutputFile::isFile() const { return !state_->temporary.empty(); }

const std::string& OutputFile::message() const { return state_->message; }

std::ostream& OutputFile::stream() { return *state_->out; }

bool OutputFile::Commit() {
  State& state = *state_;
  if (!state.ok || state.committed) return state.ok;
  if (state.out == &std::cout) {
    if (!std::cout.flush()) state.Fail("cannot write", errno);
  } else if (!state.file.flush()) {
    // The buffer's errno, or none when the stream was failed by its writer.
    state.Fail("cannot write", state.buffer.error());
  } else if (!state.temporary.empty() && ::fsync(state.descriptor) != 0) {
    // Some file systems report a full disk or a lost connection only at the sync or close.
    state.Fail("cannot write", errno);
  } else if (::close(std::exchange(state.descriptor, -1)) != 0) {
    state.Fail("cannot write", errno);
  } else if (!state.temporary.empty() &&
             ::rename(state.temporary.c_str(), state.target.c_str()) != 0) {
    state.Fail("cannot replace", errno);
  } else {
    state.temporary.clear();
  }
  state.committed = state.ok;
  return state.ok;
}

}  // namespace dialgp
