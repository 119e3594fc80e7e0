#include "platform/debug/StackWalk.h"

#include "platform/rtl/Objects.h"

#include <dwarf.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// The symbol context: the process's modules as reported to libdwfl, rebuilt when libraries were
// loaded or unloaded since. Every use holds the lock; libdwfl is not safe for concurrent use.
struct TSymbols {
  std::mutex lock;
  Dwfl* dwfl = nullptr;
  unsigned long long adds = 0, subs = 0;
  pid_t pid = 0; // another process whose frames are named; 0: this one
};

TSymbols& symbols() {
  static TSymbols s;
  return s;
}

int loaderCounts(struct dl_phdr_info* info, size_t size, void* data) {
  auto* counts = static_cast<unsigned long long*>(data);
  if (size >= offsetof(struct dl_phdr_info, dlpi_subs) + sizeof(info->dlpi_subs)) {
    counts[0] = info->dlpi_adds;
    counts[1] = info->dlpi_subs;
  }
  return 1;
}

const Dwfl_Callbacks kCallbacks = {dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr, nullptr};

// Under the lock: a context that knows the modules loaded now.
Dwfl* readySymbols() {
  TSymbols& s = symbols();
  unsigned long long counts[2] = {0, 0};
  // Another process's modules are read once: it is stopped while its frames are named.
  if (!s.pid) dl_iterate_phdr(loaderCounts, counts);
  if (s.dwfl && !s.pid && (counts[0] != s.adds || counts[1] != s.subs)) {
    dwfl_end(s.dwfl);
    s.dwfl = nullptr;
  }
  if (!s.dwfl) {
    s.dwfl = dwfl_begin(&kCallbacks);
    if (s.dwfl) {
      dwfl_report_begin(s.dwfl);
      if (dwfl_linux_proc_report(s.dwfl, s.pid ? s.pid : getpid()) != 0 ||
          dwfl_report_end(s.dwfl, nullptr, nullptr) != 0) {
        dwfl_end(s.dwfl);
        s.dwfl = nullptr;
      }
    }
    if (!s.dwfl) {
      // Frames are then written with their addresses only.
      std::fputs("StackTrace error\n", stderr);
      return nullptr;
    }
    s.adds = counts[0];
    s.subs = counts[1];
  }
  return s.dwfl;
}

// The demangled name without the compiler's " [clone .cold]" and similar marks of split copies.
QString demangled(const char* name) {
  const QString r = DemangledName(name);
  const int clone = r.indexOf(QLatin1String(" [clone "));
  return clone > 0 ? r.left(clone) : r;
}

// The source line of the address within the function that owns the frame: when the address lies in
// code inlined into that function, the line of the outermost inlined call, else the address's own line.
bool frameLine(Dwfl_Module* mod, Dwarf_Addr address, QString& file, unsigned& line) {
  Dwarf_Addr bias = 0;
  if (Dwarf_Die* cu = dwfl_module_addrdie(mod, address, &bias)) {
    Dwarf_Die* scopes = nullptr;
    const int n = dwarf_getscopes(cu, address - bias, &scopes);
    for (int i = n - 1; i >= 0; --i) {
      if (dwarf_tag(&scopes[i]) != DW_TAG_inlined_subroutine) continue;
      Dwarf_Attribute attr;
      Dwarf_Word fileIndex = 0, lineNo = 0;
      Dwarf_Files* files = nullptr;
      size_t fileCount = 0;
      if (dwarf_formudata(dwarf_attr(&scopes[i], DW_AT_call_file, &attr), &fileIndex) == 0 &&
          dwarf_formudata(dwarf_attr(&scopes[i], DW_AT_call_line, &attr), &lineNo) == 0 && lineNo > 0 &&
          dwarf_getsrcfiles(cu, &files, &fileCount) == 0 && fileIndex < fileCount) {
        if (const char* name = dwarf_filesrc(files, fileIndex, nullptr, nullptr)) {
          file = QString::fromLocal8Bit(name);
          line = unsigned(lineNo);
          std::free(scopes);
          return true;
        }
      }
      break;
    }
    std::free(scopes);
  }
  Dwfl_Line* l = dwfl_module_getsrc(mod, address);
  int lineNo = 0;
  const char* name = l ? dwfl_lineinfo(l, nullptr, &lineNo, nullptr, nullptr, nullptr) : nullptr;
  if (!name || lineNo <= 0) return false;
  file = QString::fromLocal8Bit(name);
  line = unsigned(lineNo);
  return true;
}

} // namespace

__attribute__((noinline)) int CaptureStack(uintptr_t firstFrame, uintptr_t* out, int max) {
  constexpr int kLimit = 256;
  void* frames[kLimit];
  const int n = backtrace(frames, kLimit);
  // How many frames of the walker itself lead the list differs between builds: find the first to keep.
  int start = std::min(n, 2);
  for (int i = 0; i < n; ++i)
    if (reinterpret_cast<uintptr_t>(frames[i]) == firstFrame) {
      start = i;
      break;
    }
  int stored = 0;
  for (int i = start; i < n && stored < max; ++i) {
    const auto a = reinterpret_cast<uintptr_t>(frames[i]);
    if (a != ~uintptr_t(0)) out[stored++] = a;
  }
  return stored;
}

void PrepareStackWalk() {
  void* frame[1];
  backtrace(frame, 1);
}

void ResolveFramesOfProcess(int pid) {
  TSymbols& s = symbols();
  std::lock_guard lock(s.lock);
  if (s.dwfl) dwfl_end(s.dwfl);
  s.dwfl = nullptr;
  s.pid = pid_t(pid);
}

TFrameInfo ResolveFrame(uintptr_t address) {
  TFrameInfo info;
  TSymbols& s = symbols();
  std::lock_guard lock(s.lock);
  Dwfl* dwfl = readySymbols();
  if (!dwfl || address == 0) return info;
  // A return address points behind the call; the call itself is one byte earlier.
  const Dwarf_Addr lookup = address - 1;
  Dwfl_Module* mod = dwfl_addrmodule(dwfl, lookup);
  if (!mod) return info;
  const char* modName = dwfl_module_info(mod, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (modName) info.module = QFileInfo(QString::fromLocal8Bit(modName)).fileName();
  GElf_Off offset = 0;
  GElf_Sym sym;
  if (const char* name = dwfl_module_addrinfo(mod, lookup, &offset, &sym, nullptr, nullptr, nullptr)) {
    info.symbol = demangled(name);
    info.offset = uintptr_t(offset) + 1;
  }
  frameLine(mod, lookup, info.fileName, info.line);
  return info;
}
