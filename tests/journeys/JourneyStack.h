// The journey beside the program: the journey's steps run on a stack of their own, the program's event loop on
// the thread's own stack. A step that opens a menu or a modal window starts a loop of the program that returns
// only when the menu or window closes; the journey goes on meanwhile, from a timer of that loop, and closes it as
// a person does. All of it runs on the one thread of the program, one side at a time.
#pragma once

#include <functional>

// Runs Journey (in main) on its stack, with the program's event loop beside it, and returns what it returned.
// A program that stays on its side for longer than HangMs (a handler that neither returns nor runs the events at
// hand, so the journey cannot go on) is reported to OnHang with the time it has stayed, from a thread of its own.
int RunBesideProgram(const std::function<int()>& Journey, int HangMs, const std::function<void(int HeldMs)>& OnHang);

// From the journey: the program runs a round of whichever event loop it is in, then the journey goes on.
// Outside RunBesideProgram the events at hand are processed here instead.
void LetProgramRun();

// From the journey: Action runs on the program's side once the program is back in its outermost loop, out of every
// handler and nested loop, where a program frees its main window after its loop has ended. True once it has run;
// false after TimeoutMs without it, when the program stayed inside a handler or a loop of its own.
bool RunAtProgramRest(const std::function<void()>& Action, int TimeoutMs);
