#pragma once

#include <QString>

// Leaves a trace of a crash in the open day file of the shared log writer.
//
// Six fatal signals (SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGFPE) get
// a handler that writes a fixed banner and the crashing thread's backtrace to
// `DiagnosticLog::crashDescriptor`, restores the action that was in force
// before and lets the signal end the process as it would have. An uncaught
// C++ exception is reported under the category "crash" before the process
// aborts.
namespace CrashCapture {

// Installs both handlers; a second call does nothing.
void installCrashHandlers();

// The label of a handled signal ("SIGSEGV（非法内存访问）"); empty for others.
QString fatalSignalLabel(int signalNumber);

} // namespace CrashCapture
