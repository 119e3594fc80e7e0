// The program's display can go away under it: its X server ends, or the connection to it breaks. The libraries that
// talk to it would then end the process from whichever thread noticed first, in the middle of what that thread did
// and of what the other threads do (libX11 calls exit on a movie's drawing thread; the toolkit calls exit on the main
// thread). Here the program keeps that end in its own hands: a connection that broke fails its calls from then on,
// and the program's handler runs on the main thread where the toolkit would have ended the process.
#pragma once

#include <functional>

// From now on a lost display runs Handler on the main thread, once. The toolkit cannot go on after it: Handler ends
// the process itself and does not return. Main thread, once the application object exists; an empty Handler leaves
// the end to the toolkit again (the other connections still fail their calls instead of ending the process).
void SetDisplayLostHandler(std::function<void()> Handler);
// A connection to the display that a library opened for itself (an Xlib Display, as SDL's): once the display is
// lost, its calls fail, on whatever thread, instead of ending the process.
void KeepConnectionOnLoss(void* XDisplay);
// True once the display is lost: no event can be handled any more (handling one would end the process), and
// nothing may wait for the display or talk to it.
bool DisplayLost();
