/*
 * Gives the command-line tools their shared frame: it keeps the standard descriptors occupied,
 * parses options and words, writes output with its errors checked, and turns failures into one
 * stderr line and an exit status. GuardStandardStreams has to run before anything else opens a
 * file; it also records which streams were closed, and TryWriteOut relies on that. ReadArguments
 * and DirectoryArgument report usage errors themselves, so the caller only passes the status on.
 */
#include "tools/companion/command.h"

#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/fatal_error.h"
#include "platform/version.h"
#include "tools/companion/card_text.h"

namespace stackard::companion {

namespace {

// Kept because /dev/null takes the place of a closed stream: afterwards reads and writes on it
// succeed, and the descriptor no longer shows that it was closed.
bool input_closed = false;
bool output_closed = false;

}  // namespace

void GuardStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    // EBADF alone means closed. The loop goes upwards, so by the time a number is tested all lower
    // ones are open.
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number is the one just found closed.
    const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
    if (fd == 0) input_closed = true;
    if (fd == 1) output_closed = true;
  }
}

bool StandardInputClosed() {
  return input_closed;
}

bool StandardOutputClosed() {
  return output_closed;
}

std::optional<int> ReadArguments(const Command& cmd, int argc, char** argv, std::size_t most,
                                 const char* too_many, std::vector<std::string>& words,
                                 std::initializer_list<ValueOption> own,
                                 std::initializer_list<FlagOption> flags) {
  // getopt_long's val: 1 and 2 for the standard options, then the command's
  // own, values first.
  enum { kHelpOption = 1, kVersionOption = 2, kOwn = 3 };
  std::vector<option> table;
  for (const ValueOption& o : own) {
    table.push_back({o.name, required_argument, nullptr, kOwn + static_cast<int>(table.size())});
  }
  // Vals follow table order: with two value options and one flag they are 3, 4 and 5, and
  // first_flag is 5. Subtracting kOwn or first_flag then gives the index into `own` or `flags`, so
  // the standard options must be added after these.
  const int first_flag = kOwn + static_cast<int>(table.size());
  for (const FlagOption& f : flags) {
    table.push_back({f.name, no_argument, nullptr, kOwn + static_cast<int>(table.size())});
  }
  std::string letters = ":";  // a leading ':' tells a missing value
  for (const FlagOption& f : flags) {
    if (f.letter != 0) letters += f.letter;
  }
  table.push_back({"help", no_argument, nullptr, kHelpOption});
  table.push_back({"version", no_argument, nullptr, kVersionOption});
  table.push_back({nullptr, 0, nullptr, 0});

  // The messages are the command's own.
  opterr = 0;
  // With glibc, 0 rather than 1 makes getopt_long start afresh, its internal state included, so a
  // second call works.
  optind = 0;
  for (;;) {
    const int c = getopt_long(argc, argv, letters.c_str(), table.data(), nullptr);
    if (c == -1) break;
    const FlagOption* lettered = nullptr;
    for (const FlagOption& f : flags) {
      if (f.letter != 0 && c == f.letter) lettered = &f;
    }
    if (lettered != nullptr) {
      *lettered->set = true;
      continue;
    }
    // On a problem, the word before optind is the option read.
    const std::string arg = optind > 0 && optind <= argc ? argv[optind - 1] : "";
    // Cuts off a value given with "=", so "--help=x" is named as "--help".
    const std::string shown = arg.substr(0, arg.find('='));
    if (c == ':') {
      for (const ValueOption& o : own) {
        // For a long option optopt holds its val, which leads back to the option's own message.
        if (optopt == kOwn + static_cast<int>(&o - own.begin())) return UsageError(cmd, o.missing);
      }
      return UsageError(cmd, shown + " needs a value");
    }
    if (c == '?') {
      // A known long option given a value it does not take leaves its val in optopt. These vals
      // are tested before the letters, because both are small numbers in the same range.
      if (optopt >= first_flag && optopt < first_flag + static_cast<int>(flags.size())) {
        return UsageError(cmd, shown + " takes no value");
      }
      if (optopt == kHelpOption || optopt == kVersionOption)
        return UsageError(cmd, shown + " takes no value");
      // An unknown letter is named from optopt and not from `shown`, since one word can hold
      // several letters.
      if (optopt > 0 && optopt < 256 && optopt != '?') {
        return UsageError(cmd,
                          "unknown option \"-" + std::string(1, static_cast<char>(optopt)) + "\"");
      }
      return UsageError(cmd, "unknown option \"" + shown + "\"");
    }
    // Answered as soon as it is met: a mistake before it is reported instead, and what follows it
    // is not read.
    if (c == kHelpOption) return WriteOut(cmd, cmd.help) ? 0 : kExitFailure;
    if (c == kVersionOption) {
      // As the program says it: the name, a blank, the version text.
      return WriteOut(cmd, std::string(cmd.name) + " " + kVersionText + "\n") ? 0 : kExitFailure;
    }
    if (c < first_flag) {
      const ValueOption& o = own.begin()[c - kOwn];
      *o.value = optarg;
      if (o.given) *o.given = true;
    } else {
      *flags.begin()[c - first_flag].set = true;
    }
  }
  for (int i = optind; i < argc; ++i) {
    // Tested before the word is added, so exactly `most` words are still accepted.
    if (words.size() == most) return UsageError(cmd, too_many);
    words.emplace_back(argv[i]);
  }
  return std::nullopt;
}

std::optional<std::string> DirectoryArgument(const Command& cmd,
                                             const std::vector<std::string>& words, std::size_t at,
                                             int& status) {
  // `status` is set only when nothing is returned; a caller must not read it otherwise.
  if (words.size() <= at) return ".";
  if (words[at].empty()) {
    status = UsageError(cmd, "the directory given is empty (\".\" is the current directory)");
    return std::nullopt;
  }
  return words[at];
}

std::optional<std::string> TryWriteOut(std::string_view text) {
  // Without this test the text would vanish into /dev/null and count as written.
  if (output_closed) return "standard output is closed";
  errno = 0;
  bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // The flush comes first in the expression so that it runs even after a short write. It also
  // brings out errors that buffering would hide until exit.
  ok = std::fflush(stdout) == 0 && ok;
  if (ok) return std::nullopt;
  return errno ? std::strerror(errno) : "write error";
}

bool WriteOut(const Command& cmd, std::string_view text) {
  if (std::optional<std::string> why = TryWriteOut(text)) {
    Fail(cmd, "cannot write the output: " + *why);
    return false;
  }
  return true;
}

int Fail(const Command& cmd, const std::string& reason) {
  std::fprintf(stderr, "%s: %s\n", cmd.name, Escaped(reason).c_str());
  return kExitFailure;
}

int UsageError(const Command& cmd, const std::string& reason) {
  std::fprintf(stderr, "%s: %s (see %s --help)\n", cmd.name, Escaped(reason).c_str(), cmd.name);
  return kExitUsage;
}

int RunGuarded(const Command& cmd, const std::function<int()>& work, const std::string& after) {
  try {
    return work();
  } catch (const FatalError& e) {
    return Fail(cmd, e.what());
  } catch (const std::bad_alloc&) {
    // This handler must stand before the one for std::exception, its base class, which would
    // otherwise take it. A FatalError is said as it is, without `after`.
    return Fail(cmd, "not enough memory" + after);
  } catch (const std::exception& e) {
    return Fail(cmd, e.what() + after);
  } catch (...) {
    return Fail(cmd, "an unexpected failure" + after);
  }
}

}  // namespace stackard::companion
