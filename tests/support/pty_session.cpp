// Runs the built dialgp in a pseudo-terminal and renders its screen.
#include "tests/support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/run_binary.h"

namespace dialgp::testing {

// Holds a terminal conversation with the program: the constructor forks a child that takes the
// slave side of a pseudo-terminal as its standard streams and becomes dialgp, while the parent
// keeps the master side. ReadSome appends output to transcript_, and WaitFor searches it from
// searchFrom_, so successive waits match successive output. WaitForExit reaps the child and sets
// ended_, which tells the destructor that no process is left to kill. RenderScreen works on bytes
// alone.
PtySession::PtySession(const std::filesystem::path& workingDirectory) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const std::string slaveName = ptsname(master_);
  const std::string binary = DialgpBinary().string();
  const std::string directory = workingDirectory.string();
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    // A new session has no controlling terminal, so the slave opened next can become it.
    setsid();
    int slave = open(slaveName.c_str(), O_RDWR);
    if (slave < 0) _exit(125);
    termios modes{};
    tcgetattr(slave, &modes);
    // ICRNL turns the '\r' that Type sends into the newline that ends a line under ICANON; ONLCR
    // makes the program's '\n' arrive as "\r\n".
    modes.c_lflag |= ECHO | ICANON;
    modes.c_iflag |= ICRNL;
    modes.c_oflag |= OPOST | ONLCR;
    tcsetattr(slave, TCSANOW, &modes);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    // A slave numbered 0 to 2 is itself a standard stream and must stay open.
    if (slave > STDERR_FILENO) close(slave);
    close(master_);
    if (chdir(directory.c_str()) != 0) _exit(126);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
}

PtySession::~PtySession() {
  if (child_ > 0 && !ended_) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

bool PtySession::ReadSome(std::chrono::milliseconds timeout) {
  pollfd fd{master_, POLLIN, 0};
  int ready = poll(&fd, 1, static_cast<int>(timeout.count()));
  if (ready <= 0) return false;
  char buffer[4096];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;  // EIO: the program has closed the terminal
  transcript_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

bool PtySession::WaitFor(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Searching before reading finds text that has already arrived, and also text split between
    // two reads.
    std::size_t at = transcript_.find(text, searchFrom_);
    if (at != std::string::npos) {
      searchFrom_ = at + text.size();
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !ReadSome(left)) return false;
  }
}

void PtySession::Type(std::string_view line) {
  std::string keys(line);
  keys.push_back('\r');  // the Enter key
  if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("typing failed");
  }
}

int PtySession::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t done = waitpid(child_, &status, WNOHANG);
    if (done == child_) {
      ended_ = true;
      // Output can still wait in the terminal after the exit; read until it closes or stays silent
      // for 50 ms.
      while (ReadSome(std::chrono::milliseconds(50))) {
      }
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return -1;
    // Reading between the checks keeps the child from blocking on a full terminal buffer, which
    // would stop it from exiting.
    ReadSome(std::chrono::milliseconds(20));
  }
}

std::vector<std::string> RenderScreen(std::string_view bytes) {
  std::vector<std::string> screen(1);
  std::size_t row = 0;
  std::size_t column = 0;
  for (char c : bytes) {
    switch (c) {
      case '\r':
        column = 0;
        break;
      case '\n':
        // The column stays: "ab\ncd" renders as "ab" and "  cd".
        ++row;
        if (row == screen.size()) screen.emplace_back();
        break;
      case '\b':
        if (column > 0) --column;
        break;
      case '\f':
        screen.assign(1, std::string());
        row = 0;
        column = 0;
        break;
      default: {
        std::string& line = screen[row];
        // Existing characters are overwritten singly, so "abc\rX" leaves "Xbc".
        if (line.size() <= column) line.resize(column + 1, ' ');
        line[column++] = c;
      }
    }
  }
  // Trimming comes first, so that bottom rows holding only blanks become empty and are dropped;
  // empty rows higher up remain.
  for (std::string& line : screen) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
  }
  while (!screen.empty() && screen.back().empty()) screen.pop_back();
  return screen;
}

}  // namespace dialgp::testing
