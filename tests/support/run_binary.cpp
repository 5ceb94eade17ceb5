// Runs the built dialgp with piped standard input and captures its standard output.
#include "tests/support/run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace dialgp::testing {

// Runs the program once as a child process joined by two pipes. Both public run functions go
// through RunWith, which forks, feeds the input and collects the output in one poll loop, then
// reaps the child. RunDialgp leaves standard error as inherited, while RunDialgpCommand sends it
// to a temporary file and reads that once the child has ended.
std::filesystem::path DialgpBinary() { return DIALGP_BINARY; }

namespace {

// Runs the binary with the arguments, the input on a pipe to its standard input, and its
// standard output read from a pipe; its standard error goes to `errorsFile` when one is named.
BinaryRun RunWith(const std::vector<std::string>& arguments, std::string_view input,
                  const std::filesystem::path& workingDirectory, const std::string& errorsFile) {
  // Without this, writing to a child that has closed its input would kill the test process; now
  // the write fails with an error instead.
  std::signal(SIGPIPE, SIG_IGN);
  int toChild[2];
  int fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
  const std::string binary = DialgpBinary().string();
  const std::string directory = workingDirectory.string();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(toChild[0], STDIN_FILENO);
    dup2(fromChild[1], STDOUT_FILENO);
    if (!errorsFile.empty()) {
      const int errors = open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (errors >= 0) dup2(errors, STDERR_FILENO);
    }
    // A write end left open in the child would keep its own standard input from ever reaching end
    // of file.
    close(toChild[0]);
    close(toChild[1]);
    close(fromChild[0]);
    close(fromChild[1]);
    if (chdir(directory.c_str()) != 0) _exit(126);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  close(toChild[0]);
  // Likewise, the parent's copy of this write end would keep the read loop from seeing the end of
  // the output.
  close(fromChild[1]);
  // A blocking write of a long input could deadlock with a child that is itself waiting for its
  // output to be read.
  fcntl(toChild[1], F_SETFL, O_NONBLOCK);

  BinaryRun run;
  std::size_t written = 0;
  bool inputOpen = true;
  if (input.empty()) {
    close(toChild[1]);
    inputOpen = false;
  }
  char buffer[4096];
  for (;;) {
    // poll ignores a negative descriptor, so a finished input drops out of the wait.
    pollfd fds[2] = {{fromChild[0], POLLIN, 0}, {inputOpen ? toChild[1] : -1, POLLOUT, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (inputOpen && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(toChild[1], input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      // On a real write error the rest of the input is given up, but the output is still
      // collected.
      if (n < 0 && errno != EAGAIN) written = input.size();
      if (written == input.size()) {
        close(toChild[1]);
        inputOpen = false;
      }
    }
    // A hang-up can come with bytes still in the pipe, so only a read of zero or an error ends the
    // loop.
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = read(fromChild[0], buffer, sizeof buffer);
      if (n <= 0) break;
      run.output.append(buffer, static_cast<std::size_t>(n));
    }
  }
  if (inputOpen) close(toChild[1]);
  close(fromChild[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal keeps the initial -1.
  if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  return run;
}


}  // namespace

BinaryRun RunDialgp(std::string_view input, const std::filesystem::path& workingDirectory) {
  return RunWith({}, input, workingDirectory, "");
}

CommandRun RunDialgpCommand(const std::vector<std::string>& arguments, std::string_view input,
                            const std::filesystem::path& workingDirectory) {
  char pattern[] = "/tmp/dialgp_errors_XXXXXX";
  const int descriptor = mkstemp(pattern);
  if (descriptor < 0) throw std::runtime_error("no temporary file");
  // Only the name is needed: the child opens the file again itself.
  close(descriptor);
  const BinaryRun run = RunWith(arguments, input, workingDirectory, pattern);
  CommandRun command{run.output, "", run.exitStatus};
  std::ifstream errors(pattern, std::ios::binary);
  command.errors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
  std::remove(pattern);
  return command;
}

}  // namespace dialgp::testing
