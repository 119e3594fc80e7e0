// Walking the own call stack and naming its frames: module, symbol, source file and line, from the
// debugging information of the program and its libraries (elfutils libdw).
#pragma once

#include <QString>
#include <cstdint>

// Stores at most max return addresses of the calling thread, innermost first, from the frame of
// firstFrame on (a return address or, in a signal handler, the interrupted instruction), or, when no
// frame has that address, from the caller's caller on; returns how many were stored. Safe to call
// from a signal handler once PrepareStackWalk has run.
int CaptureStack(uintptr_t firstFrame, uintptr_t* out, int max);
// Loads the unwinder ahead, so that a later walk needs no memory allocation.
void PrepareStackWalk();

// One frame's parts. An address in no known module has an empty module; without a symbol, the
// symbol is empty too.
struct TFrameInfo {
  QString module;       // the module's file name, without its folder
  QString symbol;       // the function's name, demangled
  uintptr_t offset = 0; // the address's distance from the symbol's start
  QString fileName;     // the source file, as compiled; empty when unknown
  unsigned line = 0;    // 0 when unknown
};

// Names a return address (the line looked up is the one of the call before it). Any thread may call it.
TFrameInfo ResolveFrame(uintptr_t address);
// From now on ResolveFrame names the addresses of another (living) process of the same user, read from its
// memory map: a crashed program's frames are named by a fresh process, never inside the crashed one.
void ResolveFramesOfProcess(int pid);
