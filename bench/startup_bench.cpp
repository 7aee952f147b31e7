// Size, start-up and peak memory of brindlemark.exe beside its two anchors: the controls window
// (controls_window.exe: the editor's window made the plain way, with the editor's manifest,
// icon and imported DLLs) and the bare window (bare_window.exe). Runs the three
// in turn, times each from CreateProcess to its first visible top-level window and to its
// first wait for input, reads the peak working set once it waits for input, closes the window,
// and prints the medians with the editor's ratio to each anchor and each goal as met or not
// ("goal met: ..." or "goal NOT met: ..."). Run under Wine (scripts/bench.sh).
//   startup_bench.exe [--runs N] EDITOR.exe CONTROLS_WINDOW.exe BARE_WINDOW.exe [SLOT_TOOL.exe]
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/windows_bench.h"

namespace {

// Start launches one program, polls for its window through FindShown, and returns the times and
// memory as a Run. wmain calls it once per program as a warm-up, then in rounds, and collects the
// figures in vectors indexed by the program's place on the command line. Median reduces each
// vector to one number; those numbers feed both the table printed by Row and the verdicts printed
// by Goal. A failed launch, wait or query goes to Die, which ends the whole benchmark.
struct Run {
  double shownMs = 0;
  double idleMs = 0;
  double peakMiB = 0;
  double privateMiB = 0;
};

using brindlemark::bench::Now;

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
  HWND shown = nullptr;
  while ((shown = brindlemark::bench::ShownWindowOf(process.dwProcessId)) == nullptr) {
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
  PostMessageW(shown, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 10000);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return run;
}

// Takes a copy, so sorting leaves the caller's run order alone. Needs at least one value. An even
// count averages the middle two: 4, 1, 3, 2 gives 2.5.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double FileBytes(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) Die(L"no size of " + path);
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 0 give 4294967296.
  return static_cast<double>((static_cast<unsigned long long>(data.nFileSizeHigh) << 32) |
                             data.nFileSizeLow);
}

struct Figure {
  const char* what;
  double ours, controls, bare;
  const char* unit;
};

// With ours 10.3, controls 10 and bare 8, the last two columns read 1.030 and 1.29.
void Row(const Figure& f) {
  std::printf("  %-34s %8.1f %-3s %8.1f %-3s %8.1f %-3s %6.3f %6.2f\n", f.what, f.ours, f.unit,
              f.controls, f.unit, f.bare, f.unit, f.ours / f.controls, f.ours / f.bare);
}

void Goal(bool met, const char* text, double figure) {
  std::printf("goal %s: %s (%.3f)\n", met ? "met" : "NOT met", text, figure);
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
  if (exes.size() < 3 || exes.size() > 4) {
    std::fputs("usage: startup_bench.exe [--runs N] EDITOR.exe CONTROLS_WINDOW.exe BARE_WINDOW.exe"
               " [SLOT_TOOL.exe]\n",
               stderr);
    return 2;
  }
  // A hidden window of our own holds Wine's desktop up between the runs, so that no run pays
  // for starting it.
  CreateWindowExW(0, L"STATIC", L"startup_bench", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                  nullptr);

  constexpr size_t kPrograms = 3;
  std::printf("startup_bench: %d runs each, in turn, after one warm-up run of each\n", runs);
  for (size_t which = 0; which < kPrograms; ++which) Start(exes[which]);
  std::vector<double> shown[kPrograms], idle[kPrograms], peak[kPrograms], privateBytes[kPrograms];
  for (int i = 0; i < runs; ++i) {
    for (size_t which = 0; which < kPrograms; ++which) {
      const Run run = Start(exes[which]);
      shown[which].push_back(run.shownMs);
      idle[which].push_back(run.idleMs);
      peak[which].push_back(run.peakMiB);
      privateBytes[which].push_back(run.privateMiB);
    }
  }
  const auto medians = [](const std::vector<double>* values) {
    return std::array<double, kPrograms>{Median(values[0]), Median(values[1]), Median(values[2])};
  };
  const auto shownMs = medians(shown), idleMs = medians(idle), peakMiB = medians(peak),
             privateMiB = medians(privateBytes);
  std::printf("  %-34s %12s %12s %12s %6s %6s\n", "", "brindlemark", "controls", "bare window",
              "/ctrl", "/bare");
  Row({"size", FileBytes(exes[0]) / 1024, FileBytes(exes[1]) / 1024, FileBytes(exes[2]) / 1024,
       "KiB"});
  Row({"start-up to the window shown", shownMs[0], shownMs[1], shownMs[2], "ms"});
  Row({"start-up to the first input wait", idleMs[0], idleMs[1], idleMs[2], "ms"});
  Row({"peak memory, window shown", peakMiB[0], peakMiB[1], peakMiB[2], "MiB"});
  Row({"  of it private (peak)", privateMiB[0], privateMiB[1], privateMiB[2], "MiB"});
  for (size_t which = 0; which < kPrograms; ++which) {
    std::printf("  %s: start-up to the window shown, min-max %.1f-%.1f ms\n",
                which == 0 ? "brindlemark" : which == 1 ? "controls" : "bare window",
                *std::min_element(shown[which].begin(), shown[which].end()),
                *std::max_element(shown[which].begin(), shown[which].end()));
  }
  const double editorKiB = FileBytes(exes[0]) / 1024;
  Goal(shownMs[0] / shownMs[1] <= 1.00,
       "start-up to the window shown at most 1.00 x the controls window", shownMs[0] / shownMs[1]);
  Goal(idleMs[0] / idleMs[1] <= 1.00,
       "start-up to the first input wait at most 1.00 x the controls window",
       idleMs[0] / idleMs[1]);
  Goal(peakMiB[0] / peakMiB[1] <= 1.02, "peak memory at most 1.02 x the controls window",
       peakMiB[0] / peakMiB[1]);
  Goal(privateMiB[0] / privateMiB[1] <= 1.00,
       "private memory at most 1.00 x the controls window", privateMiB[0] / privateMiB[1]);
  Goal(peakMiB[0] / peakMiB[2] <= 1.25, "peak memory at most 1.25 x the bare window",
       peakMiB[0] / peakMiB[2]);
  Goal(editorKiB <= 400, "brindlemark.exe at most 400 KiB", editorKiB / 400);
  if (exes.size() == 4) {
    const double toolKiB = FileBytes(exes[3]) / 1024;
    std::printf("  %-34s %8.1f KiB\n", "brindlemark-slots.exe size", toolKiB);
    Goal(toolKiB <= 250, "brindlemark-slots.exe at most 250 KiB", toolKiB / 250);
  }
  return 0;
}
