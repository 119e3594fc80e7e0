// A request from outside to end the program (SIGTERM: a log-out, a shut-down, another start of the
// program; SIGHUP: the session or terminal went away; SIGINT: Ctrl+C in the terminal that started it) taken as a
// call on the main thread, so that the program can close the normal way.
#pragma once

#include <functional>

// From now on SIGTERM, SIGHUP and SIGINT run Handler on the main thread, from the event loop (any loop, a modal
// one too), instead of ending the process at once; an empty Handler gives them their default action back. Main thread
// only, once the application object exists. False when the request cannot be caught.
bool SetEndRequestHandler(std::function<void()> Handler);
// Whether a request to end came (and was taken up by the main thread), or the program asked itself to end so.
bool EndRequested();
// The program ends as on a request from outside (its display went away): nothing is asked any more.
void RequestEnd();
