// What the Windows benchmarks that start the editor share: the time in milliseconds, and the
// first visible top-level window of a process.
#ifndef BRINDLEMARK_BENCH_WINDOWS_BENCH_H_
#define BRINDLEMARK_BENCH_WINDOWS_BENCH_H_

#include <windows.h>

#include <cwchar>

namespace brindlemark::bench {

// Milliseconds on the performance counter.
inline double Now() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The first visible top-level window of `process` (of the class `className`, when given), or
// null while it shows none.
inline HWND ShownWindowOf(DWORD process, const wchar_t* className = nullptr) {
  struct Search {
    DWORD process;
    const wchar_t* className;
    HWND found;
  } search{process, className, nullptr};
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto* wanted = reinterpret_cast<Search*>(parameter);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != wanted->process || !IsWindowVisible(window)) return TRUE;
        if (wanted->className != nullptr) {
          wchar_t name[64]{};
          GetClassNameW(window, name, 64);
          if (std::wcscmp(name, wanted->className) != 0) return TRUE;
        }
        wanted->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace brindlemark::bench

#endif  // BRINDLEMARK_BENCH_WINDOWS_BENCH_H_
