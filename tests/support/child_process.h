#pragma once
// Runs a function in a forked child (for what must not touch the test
// process: another user, another mount namespace) and hands back the text
// it returns.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace stackard::testing {

// The child's text, or "child failed" when it did not end normally.
inline std::string InChildProcess(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "child failed: pipe";
  pid_t pid = ::fork();
  if (pid < 0) return "child failed: fork";
  if (pid == 0) {
    ::close(fds[0]);
    std::string text = body();
    for (std::size_t at = 0; at < text.size();) {
      ssize_t w = ::write(fds[1], text.data() + at, text.size() - at);
      if (w <= 0) break;
      at += static_cast<std::size_t>(w);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t r; (r = ::read(fds[0], buf, sizeof buf)) > 0;) {
    text.append(buf, static_cast<std::size_t>(r));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: " + text;
  return text;
}

}  // namespace stackard::testing
