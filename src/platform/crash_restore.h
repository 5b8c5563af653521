#pragma once
// The terminal given back when a signal ends the program abruptly (a crash,
// SIGQUIT, SIGPIPE...): the handler may only make async-signal-safe calls,
// so everything it writes is prepared beforehand.

#include <termios.h>

#include <string_view>

namespace stackard::crash {

// Handlers for every signal whose default action ends the program and that
// the program does not handle itself. Each gives the terminal back, when one
// is armed, then ends the program with the signal's default action.
void InstallHandlers();

// What to give back: the tty modes from before the program took the
// terminal, and the bytes that leave its screen modes (alternate screen,
// hidden cursor, cursor shape, colours). Bytes beyond the buffer are dropped.
void Arm(const termios& saved, std::string_view leave_bytes);
// The terminal is the shell's again (given back or suspended).
void Disarm();

}  // namespace stackard::crash
