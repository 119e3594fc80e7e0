// The frames on a window socket: the peer sends one request, the window's process answers with one
// reply, and the connection ends. Both sides are processes of one user on one machine.
#pragma once

#include <cstdint>

constexpr uint32_t kWindowSocketMagic = 0x324D5756; // "VWM2"

enum : uint32_t {
  wsoPing = 1, // is a window there, and of which scope (the reply's result)
  wsoSend = 2, // a message for the window; the reply's result is its handler's result
};

struct TWindowRequest {
  uint32_t Magic = kWindowSocketMagic;
  uint32_t Op = 0;
  uint32_t Msg = 0;
  uint32_t Reserved = 0; // always 0
  uint64_t WParam = 0;
  int64_t LParam = 0;
};

struct TWindowReply {
  uint32_t Magic = kWindowSocketMagic;
  uint32_t Done = 0; // 1: handled; 0: refused (a message the window does not take from other processes)
  int64_t Result = 0;
};

static_assert(sizeof(TWindowRequest) == 32 && sizeof(TWindowReply) == 16);
