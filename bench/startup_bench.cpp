// Size, start-up and peak memory of brindlemark.exe beside the bare window (bare_window.exe):
// runs the two in turn, times each from CreateProcess to its first visible top-level window and
// to its first wait for input, reads the peak working set once it waits for input, closes the
// window, and prints the medians of both with their ratio. Run under Wine (scripts/bench.sh).
//   startup_bench.exe [--runs N] EDITOR.exe BARE_WINDOW.exe [SLOT_TOOL.exe]
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Run {
  double shownMs = 0;
  double idleMs = 0;
  double peakMiB = 0;
  double privateMiB = 0;
};

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

struct Search {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindShown(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->process && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

[[noreturn]] void Die(const std::wstring& what) {
  std::fprintf(stderr, "startup_bench: %ls (error %lu)\n", what.c_str(), GetLastError());
  std::exit(1);
}

Run Start(const std::wstring& exe) {
  // From the exe's own folder, as a user starts it (the editor finds .\resources there).
  const std::wstring folder = exe.substr(0, exe.find_last_of(L"\\/") + 1);
  std::wstring commandLine = L"\"" + exe + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  Run run;
  const double start = Now();
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
    Die(L"cannot start " + exe);
  }
  Search search{process.dwProcessId, nullptr};
  while (search.found == nullptr) {
    EnumWindows(FindShown, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) break;
    if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) Die(exe + L" ended at start");
    if (Now() - start > 30000) Die(exe + L" showed no window within 30 s");
  }
  run.shownMs = Now() - start;
  if (WaitForInputIdle(process.hProcess, 30000) != 0) Die(exe + L" never waited for input");
  run.idleMs = Now() - start;
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (!GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory)) Die(L"no memory figures");
  run.peakMiB = static_cast<double>(memory.PeakWorkingSetSize) / (1024.0 * 1024.0);
  run.privateMiB = static_cast<double>(memory.PeakPagefileUsage) / (1024.0 * 1024.0);
  PostMessageW(search.found, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 10000);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double FileBytes(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) Die(L"no size of " + path);
  return static_cast<double>((static_cast<unsigned long long>(data.nFileSizeHigh) << 32) |
                             data.nFileSizeLow);
}

void Row(const char* what, double ours, double anchor, const char* unit, const char* goal) {
  std::printf("  %-34s %10.1f %-3s %10.1f %-3s %6.2f   %s\n", what, ours, unit, anchor, unit,
              ours / anchor, goal);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int runs = 21;
  std::vector<std::wstring> exes;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--runs" && i + 1 < argc) {
      runs = std::max(1, _wtoi(argv[++i]));
    } else {
      exes.push_back(arg);
    }
  }
  if (exes.size() < 2 || exes.size() > 3) {
    std::fputs("usage: startup_bench.exe [--runs N] EDITOR.exe BARE_WINDOW.exe [SLOT_TOOL.exe]\n",
               stderr);
    return 2;
  }
  // A hidden window of our own holds Wine's desktop up between the runs, so that no run pays
  // for starting it.
  CreateWindowExW(0, L"STATIC", L"startup_bench", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                  nullptr);

  std::printf("startup_bench: %d runs each, alternating, after one warm-up run of each\n", runs);
  Start(exes[0]);
  Start(exes[1]);
  std::vector<double> shown[2], idle[2], peak[2], privateBytes[2];
  for (int i = 0; i < runs; ++i) {
    for (int which = 0; which < 2; ++which) {
      const Run run = Start(exes[static_cast<size_t>(which)]);
      shown[which].push_back(run.shownMs);
      idle[which].push_back(run.idleMs);
      peak[which].push_back(run.peakMiB);
      privateBytes[which].push_back(run.privateMiB);
    }
  }
  std::printf("  %-34s %14s %14s %6s   %s\n", "", "brindlemark", "bare window", "ratio", "goal");
  Row("size", FileBytes(exes[0]) / 1024, FileBytes(exes[1]) / 1024, "KiB",
      "size at most 400 KiB");
  Row("start-up to the window shown", Median(shown[0]), Median(shown[1]), "ms",
      "ratio at most 1.15");
  Row("start-up to the first input wait", Median(idle[0]), Median(idle[1]), "ms", "");
  Row("peak memory, window shown", Median(peak[0]), Median(peak[1]), "MiB",
      "ratio at most 1.25");
  Row("  of it private (peak)", Median(privateBytes[0]), Median(privateBytes[1]), "MiB", "");
  std::printf("  start-up to the window shown, min-max: %.1f-%.1f ms and %.1f-%.1f ms\n",
              *std::min_element(shown[0].begin(), shown[0].end()),
              *std::max_element(shown[0].begin(), shown[0].end()),
              *std::min_element(shown[1].begin(), shown[1].end()),
              *std::max_element(shown[1].begin(), shown[1].end()));
  if (exes.size() == 3) {
    const double tool = FileBytes(exes[2]);
    std::printf("  %-34s %10.1f KiB; goal at most 250 KiB (%.2f of it)\n",
                "brindlemark-slots.exe size", tool / 1024, tool / (250 * 1024));
  }
  return 0;
}
