#pragma once
// What the parts of the ncurses backend share: the flags the signal handlers
// set, the wake-up pipe, the terminal to give back, terminfo look-ups.
// Private to src/platform/ncurses_*.cpp.

#include <signal.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/terminal.h"

namespace stackard {

class NcursesTerminal;

namespace ncurses_detail {

// Set by the signal handlers, acted on by ReadKey and Present.
extern volatile sig_atomic_t g_stop;
// A byte written here wakes a ReadKey that waits in poll().
extern int g_wake[2];
// The terminal to give back when the program dies of an uncaught exception.
extern NcursesTerminal* g_active;

// A terminfo string capability, nullptr where the description has none.
const char* TermString(const char* cap);
// The terminal description's own key strings, where they are escape sequences.
std::vector<std::pair<std::string, RawKey>> TerminfoKeys();

}  // namespace ncurses_detail

}  // namespace stackard
