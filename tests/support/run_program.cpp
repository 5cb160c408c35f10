/*
 * Starts a program with its three standard streams on pipes, feeds it the input and gathers both
 * outputs until they close, then collects its exit status. One poll loop does the writing and the
 * reading together, so neither side can block the other on a full pipe. The PATH search and the
 * run with a fixed store option are thin helpers around this.
 */
#include "support/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace ph::test {

ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::string& input) {
  ProgramResult result;
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return result;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The child must drop its copies too: while it held in[1] itself, its standard input would
    // never reach end of file.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stream buffers copied from
    // the parent.
    _exit(127);
  }
  // While the parent kept out[1] or err[1] open, its reads would never see end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Feed input, then read both outputs until they close.
  std::size_t written = 0;
  // Without this, a write larger than the room in the pipe would block while the child waits for
  // its output to be read.
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  bool in_open = true;
  if (input.empty()) {
    close(in[1]);
    in_open = false;
  }
  std::array<bool, 2> open = {true, true};
  while (open[0] || open[1]) {
    std::vector<pollfd> fds;
    if (open[0]) fds.push_back({out[0], POLLIN, 0});
    if (open[1]) fds.push_back({err[0], POLLIN, 0});
    if (in_open) fds.push_back({in[1], POLLOUT, 0});
    if (poll(fds.data(), fds.size(), 60000) <= 0) break;
    for (const auto& p : fds) {
      if (p.fd == in[1] && (p.revents & (POLLOUT | POLLERR | POLLHUP))) {
        ssize_t n = write(in[1], input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        if (n < 0 || written == input.size()) {
          close(in[1]);
          in_open = false;
        }
        continue;
      }
      // A hang-up can arrive with data still in the pipe, so it is read like any other event until
      // read returns 0.
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t n = read(p.fd, buf, sizeof buf);
      bool is_out = p.fd == out[0];
      if (n <= 0) {
        open[is_out ? 0 : 1] = false;
      } else {
        (is_out ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
      }
    }
  }
  if (in_open) close(in[1]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A signal death is reported as a shell does: signal 9 gives 137.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::string find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::filesystem::path p = std::filesystem::path(dir) / name;
    std::error_code ec;
    // Directories can carry the execute bit as well, hence the test for a regular file.
    if (!dir.empty() && std::filesystem::is_regular_file(p, ec) && access(p.c_str(), X_OK) == 0)
      return p;
  }
  return "";
}

ProgramResult run_prankhouse(std::vector<std::string> args, const std::string& input) {
  args.insert(args.begin(), {"--store", ":memory:"});
  return run_program(PH_PRANKHOUSE_EXE, args, input);
}

}  // namespace ph::test
