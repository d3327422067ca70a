#pragma once
// The one way the program ends on a fatal condition: the reason (with file and line when
// known) goes to stderr, then the process exits with the code. Linux keeps only the low
// 8 bits of an exit status, so the full code is printed too; a code whose low 8 bits are 0
// (a failure the game reports as 0) exits with status 1 so that it never looks like success.

#include <cstdarg>

namespace os {

// Called instead of exit() while a test wants to observe the fatal path. Must not return
// normally (throw from a test, or longjmp); when unset, the process exits.
using FatalHandler = void (*)(int code, const char* message);
void SetFatalHandler(FatalHandler handler);

// The status the process ends with for a fatal code.
int FatalStatus(int code);

// Steps that stop the program's own threads (the sound output's) before the process tears its
// state down: a thread left running would use what the exit frees. A fatal exit runs them
// after its message and before exit(); the exit clean-up runs them too. Newest first, each
// once; a step added twice is kept once.
using ThreadStopStep = void (*)();
void AddThreadStopStep(ThreadStopStep step);
void RemoveThreadStopStep(ThreadStopStep step);
void RunThreadStopSteps();

[[noreturn]] void FatalExitV(int code, const char* file, int line, const char* fmt, va_list args);
[[noreturn]] void FatalExitAt(int code, const char* file, int line, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));

}  // namespace os

#define FatalExit(code, ...) ::os::FatalExitAt((code), __FILE__, __LINE__, __VA_ARGS__)
