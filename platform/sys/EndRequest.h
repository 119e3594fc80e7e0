// A request from outside to end the program (SIGTERM: a log-out, a shut-down, another start of the
// program) taken as a call on the main thread, so that the program can close the normal way.
#pragma once

#include <functional>

// From now on SIGTERM runs Handler on the main thread, from the event loop, instead of ending the
// process at once; an empty Handler gives SIGTERM its default action back. Main thread only, once
// the application object exists. False when the request cannot be caught.
bool SetEndRequestHandler(std::function<void()> Handler);
