/*
 * Runs a child program with three memory files as its standard streams and collects what it leaves
 * there. The parent fills the input file before the fork, the child puts the files on descriptors
 * 0 to 2 and replaces itself, and the parent reads both outputs only after waitpid returns.
 * ShellOutput works apart from this and reads a popen pipe to its end.
 */
#include "support/run_command.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace stackard::testing {

namespace {

// Memory files stand for the pipes: nothing can fill up and block.
int MemoryFile(const char* name, std::string_view content) {
  int fd = memfd_create(name, 0);
  if (fd < 0) throw std::runtime_error("memfd_create failed");
  std::size_t put = 0;
  while (put < content.size()) {
    ssize_t w = write(fd, content.data() + put, content.size() - put);
    if (w <= 0) throw std::runtime_error("write to a memory file failed");
    put += static_cast<std::size_t>(w);
  }
  // The child inherits this offset; without the rewind it would start reading at the end of its
  // input.
  lseek(fd, 0, SEEK_SET);
  return fd;
}

std::string Contents(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

}  // namespace

std::string ShellOutput(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

void ExecOrExit(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  // Reached only when execv fails; _exit skips the exit handlers and stream buffers copied from
  // the parent.
  _exit(127);
}

CommandResult RunCommand(const std::vector<std::string>& argv, std::string_view input,
                         const std::filesystem::path& cwd) {
  int in = MemoryFile("stdin", input);
  int out = MemoryFile("stdout", {});
  int err = MemoryFile("stderr", {});
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    ExecOrExit(argv);
  }
  close(in);
  int status = 0;
  waitpid(pid, &status, 0);
  CommandResult result;
  // An exit with 3 gives 3; an end by a signal gives -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = Contents(out);
  result.err = Contents(err);
  return result;
}

}  // namespace stackard::testing
