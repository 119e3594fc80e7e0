// Stack traces for exceptions: every exception the program raises carries the call stack of the place
// where it was raised, as text on demand; a fatal signal writes its stack to standard error and the log
// before the program ends.
#pragma once

#include "platform/rtl/SysUtils.h"

#include <QString>
#include <exception>

// Start-up, among the first steps: the exception hooks, the fatal-signal handlers and the handler for
// an exception that nothing catches.
void InstallStackTraceHooks();
// Program end: removes them again.
void RemoveStackTraceHooks();

// One line per frame, joined by CR LF: "  at ", the module's file name, ": " and the symbol, written as
// "%s%s in %s (Line %u)" with the source file and line when known, or followed by " + 0x" and the offset.
QString FormatStackTrace(const TCapturedStack& trace);
// The text of one frame, without the leading "  at ".
QString FormatStackFrame(uintptr_t address);
// The stack trace that an exception carries as text: empty for none, for an exception of another
// kind than Exception, or while the hooks are off.
QString ExceptionStackTrace(const std::exception_ptr& error);
// The report of an exception that ended a worker: its message, CR LF and its stack trace.
QString ExceptionReport(const std::exception_ptr& error);
