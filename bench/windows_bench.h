// What the Windows benchmarks share: the time in milliseconds, the figures of a row of rounds,
// and the first visible top-level window of a process.
#ifndef BRINDLEMARK_BENCH_WINDOWS_BENCH_H_
#define BRINDLEMARK_BENCH_WINDOWS_BENCH_H_

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <vector>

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

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A row's rounds in milliseconds: the median, the fastest and the slowest.
struct Figures {
  double median = 0, fastest = 0, slowest = 0;
};

inline Figures Of(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return {samples[samples.size() / 2], samples.front(), samples.back()};
}

inline void Print(const char* what, const Figures& f) {
  std::printf("%-58s %9.3f ms  (%.3f to %.3f)\n", what, f.median, f.fastest, f.slowest);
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
