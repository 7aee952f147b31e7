// What the journal's size costs the editor's commands: two brindlemark.exe side by side, each on
// a Windows program of the game's size opened at start, one with an empty journal and one with
// a journal at its bound (journal-old.txt and journal.txt of about 1 MiB each: some 6,000
// records of that file, written as the editor writes them; fewer than a shorter path's ~8,000,
// for each record holds the path of a file in the temporary folder). In turn, N times each, in
// each editor: a new value typed into slot 1's box, then Save pressed as a screen reader presses
// it (the button's own press message), timed to the "Ready!!!" message box shown; Menu, Undo
// Save, timed to its report shown; Menu, Reload (the file opened again), timed to its end.
// Prints the medians, the median [p25-p75] of the paired ratios (the journal at its bound to the
// empty one, in runs one after the other), and each goal as met or not ("goal met: ..." or
// "goal NOT met: ..."). Run under Wine (scripts/bench.sh).
//   save_bench.exe [--runs N] EDITOR.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "journal/journal_format.h"
#include "journal/slot_journal.h"
#include "slots/slot_block.h"
#include "bench/windows_bench.h"
#include "tests/portable/game_program.h"

namespace {

using namespace brindlemark;

// The editor's window and controls, as frmMain numbers them.
constexpr wchar_t kMainClass[] = L"BrindlemarkMain";
constexpr int kFrame1 = 301;
constexpr int kText1 = 100;
constexpr int kSave = 400;
constexpr UINT kMenuUndo = 1003;
constexpr UINT kMenuReload = 1004;

std::vector<HANDLE> g_started;  // the editors, ended when the benchmark stops short

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "save_bench: %s (error %lu)\n", what.c_str(), GetLastError());
  for (HANDLE process : g_started) TerminateProcess(process, 1);
  std::exit(1);
}

std::wstring TextOf(HWND window) {
  wchar_t text[512]{};
  SendMessageW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
  return text;
}

using brindlemark::bench::Now;

std::string Narrow(const std::wstring& text) { return {text.begin(), text.end()}; }

void WriteWhole(const std::wstring& path, const std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  const bool ok = file != INVALID_HANDLE_VALUE &&
                  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                  written == text.size();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!ok) Die("cannot write " + Narrow(path));
}

// A journal at its bound for the game file at `game`, as the editor's Saves of it leave one:
// records found by the path and identity the editor records, alternating between two sets of
// slots, each completed, the last one's slots in the file. Returns the number of records.
std::size_t FillJournal(const std::wstring& folder, const std::wstring& game,
                        std::size_t roomForRuns) {
  auto read = ReadSlotFile(game);
  if (!read) Die("cannot read the game file: " + Narrow(read.error().message));
  auto key = JournalPathOf(game);
  if (!key) Die("no journal path: " + Narrow(key.error().message));
  const SlotBytes a = EncodeSlotBlock(SlotBlock{{100, 121, 327, 192}});
  const SlotBytes b = EncodeSlotBlock(SlotBlock{{1254, 121, 327, 192}});
  const JournalLimits limits;
  const std::string start =
      std::string(kJournalHeader) + "\n" + std::string(kJournalExplanation) + "\n";
  std::size_t count = 0;
  const std::int64_t since = 1767225600000;  // 2026-01-01, a minute a record
  const auto records = [&](std::uint64_t bytes) {
    std::string text = start;
    for (;;) {
      // Two at a time, so that the file ends with the slots it started with, as the empty
      // journal's file does: the editors show the same teams.
      std::string lines;
      for (std::size_t k = count; k < count + 2; ++k) {
        JournalRecord record;
        char id[17];
        std::snprintf(id, sizeof id, "%016llx", 0x5eed000000000000ull + k);
        record.id = id;
        record.time = JournalTimeText(since + static_cast<std::int64_t>(k) * 60000);
        record.identity = read->identity;
        record.found = k % 2 == 0 ? a : b;
        record.wrote = k % 2 == 0 ? b : a;
        record.path = *key;
        lines += FormatWriteLine(record) + FormatDoneLine(record.id, record.time);
      }
      if (text.size() + lines.size() > bytes) return text;
      text += lines;
      count += 2;
    }
  };
  CreateDirectoryW(folder.c_str(), nullptr);
  WriteWhole(folder + L"\\journal-old.txt", records(limits.rotateBytes));
  WriteWhole(folder + L"\\journal.txt", records(limits.rotateBytes - roomForRuns));
  // The file holds what the newest record wrote: what it was made with.
  return count;
}

struct Editor {
  const char* name = "";
  PROCESS_INFORMATION process{};
  HWND main = nullptr;
  HWND text = nullptr;
  HWND save = nullptr;
  std::vector<double> saveMs, undoMs, reloadMs;
};

BOOL CALLBACK FindBox(HWND window, LPARAM parameter) {
  wchar_t name[16]{};
  GetClassNameW(window, name, 16);
  if (std::wstring(name) == L"#32770" && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(parameter) = window;
    return FALSE;
  }
  return TRUE;
}

// The environment with the journal's folder and the settings folder set.
std::wstring Environment(const std::wstring& journal, const std::wstring& settings) {
  std::wstring block;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* each = strings; *each != L'\0'; each += wcslen(each) + 1) {
    const std::wstring entry = each;
    if (entry.rfind(L"BRINDLEMARK_JOURNAL_FOLDER=", 0) == 0 ||
        entry.rfind(L"BRINDLEMARK_SETTINGS_FOLDER=", 0) == 0) {
      continue;
    }
    block += entry;
    block += L'\0';
  }
  FreeEnvironmentStringsW(strings);
  block += L"BRINDLEMARK_JOURNAL_FOLDER=" + journal + L'\0';
  block += L"BRINDLEMARK_SETTINGS_FOLDER=" + settings + L'\0';
  block += L'\0';
  return block;
}

void Start(Editor& editor, const std::wstring& exe, const std::wstring& game,
           const std::wstring& journal, const std::wstring& settings) {
  std::wstring commandLine = L"\"" + exe + L"\" \"" + game + L"\"";
  std::wstring environment = Environment(journal, settings);
  const std::wstring folder = exe.substr(0, exe.find_last_of(L"\\/") + 1);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                      CREATE_UNICODE_ENVIRONMENT, environment.data(),
                      folder.empty() ? nullptr : folder.c_str(), &startup, &editor.process)) {
    Die("cannot start " + Narrow(exe));
  }
  g_started.push_back(editor.process.hProcess);
  const double start = Now();
  HWND shown = nullptr;
  while ((shown = bench::ShownWindowOf(editor.process.dwProcessId, kMainClass)) == nullptr) {
    if (WaitForSingleObject(editor.process.hProcess, 10) == WAIT_OBJECT_0) Die("the editor ended");
    if (Now() - start > 60000) Die("the editor showed no window");
  }
  if (WaitForInputIdle(editor.process.hProcess, 60000) != 0) Die("the editor never waited");
  editor.main = shown;
  editor.text = GetDlgItem(GetDlgItem(editor.main, kFrame1), kText1);
  editor.save = GetDlgItem(editor.main, kSave);
  if (editor.text == nullptr || editor.save == nullptr) Die("the editor's controls are missing");
  if (TextOf(editor.text).empty()) Die("the editor did not open the game file");
}

// The message box the editor shows, waited for from `start`: its text and the milliseconds.
std::pair<std::wstring, double> AwaitBox(const Editor& editor, double start) {
  HWND box = nullptr;
  while (box == nullptr) {
    EnumThreadWindows(editor.process.dwThreadId, FindBox, reinterpret_cast<LPARAM>(&box));
    if (box != nullptr) break;
    if (Now() - start > 30000) Die(std::string(editor.name) + ": no message box");
    Sleep(0);
  }
  const double took = Now() - start;
  const std::wstring text = TextOf(GetDlgItem(box, 0xFFFF));
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  while (IsWindow(box)) Sleep(1);
  WaitForInputIdle(editor.process.hProcess, 30000);
  return {text, took};
}

void Round(Editor& editor, int value, bool keep) {
  SendMessageW(editor.text, WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(std::to_wstring(value).c_str()));
  static const UINT press = RegisterWindowMessageW(L"Brindlemark.Button_XP.Press");
  double start = Now();
  PostMessageW(editor.save, press, 0, 0);
  auto [ready, saveMs] = AwaitBox(editor, start);
  if (ready != L"Ready!!!") Die(std::string(editor.name) + ": Save said " + Narrow(ready));

  start = Now();
  PostMessageW(editor.main, WM_COMMAND, MAKEWPARAM(kMenuUndo, 0), 0);
  auto [undone, undoMs] = AwaitBox(editor, start);
  if (undone.find(L" is undone") == std::wstring::npos) {
    Die(std::string(editor.name) + ": Undo Save said " + Narrow(undone));
  }

  start = Now();
  SendMessageW(editor.main, WM_COMMAND, MAKEWPARAM(kMenuReload, 0), 0);
  const double reloadMs = Now() - start;
  HWND box = nullptr;
  EnumThreadWindows(editor.process.dwThreadId, FindBox, reinterpret_cast<LPARAM>(&box));
  if (box != nullptr) Die(std::string(editor.name) + ": Reload asked or reported something");
  if (keep) {
    editor.saveMs.push_back(saveMs);
    editor.undoMs.push_back(undoMs);
    editor.reloadMs.push_back(reloadMs);
  }
}

// The value at fraction `at` of the sorted values (0.5: the median), between the two nearest.
double Quantile(std::vector<double> values, double at) {
  std::sort(values.begin(), values.end());
  const double place = at * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(place);
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (place - static_cast<double>(below));
}

// The benchmark's own folder in the temporary folder, removed at the end.
std::wstring BenchFolder() {
  wchar_t base[MAX_PATH]{};
  GetTempPathW(MAX_PATH, base);
  static const std::wstring folder = std::wstring(base) + L"brindlemark-save-bench-" +
                                     std::to_wstring(GetCurrentProcessId());
  return folder;
}

std::wstring TempFolder(const wchar_t* name) {
  CreateDirectoryW(BenchFolder().c_str(), nullptr);
  const std::wstring folder = BenchFolder() + L"\\" + name;
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

void Goal(bool met, const char* text, double figure) {
  std::printf("goal %s: %s (%.3f)\n", met ? "met" : "NOT met", text, figure);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int runs = 21;
  std::wstring exe;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--runs" && i + 1 < argc) {
      runs = std::max(1, _wtoi(argv[++i]));
    } else {
      exe = arg;
    }
  }
  if (exe.empty()) {
    std::fputs("usage: save_bench.exe [--runs N] EDITOR.exe\n", stderr);
    return 2;
  }
  // A hidden window of our own holds Wine's desktop up for the whole run.
  CreateWindowExW(0, L"STATIC", L"save_bench", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);

  Editor editors[2];
  editors[0].name = "empty journal";
  editors[1].name = "journal at its bound";
  const std::wstring settings = TempFolder(L"settings");
  std::wstring journals[2] = {TempFolder(L"journal-empty"), TempFolder(L"journal-full")};
  RemoveDirectoryW(journals[0].c_str());  // made by the editor's first Save
  std::wstring games[2];
  for (int k = 0; k < 2; ++k) {
    games[k] = TempFolder(k == 0 ? L"game-a" : L"game-b") + L"\\pes2012.exe";
    test::WriteGameProgram(games[k], SlotBlock{{100, 121, 327, 192}});
  }
  // Room in journal.txt for every record of the runs (a Save and an undo, about 330 bytes each),
  // so that none of them sets the journal aside.
  const std::size_t records =
      FillJournal(journals[1], games[1], static_cast<std::size_t>(runs + 2) * 2 * 512);
  WIN32_FILE_ATTRIBUTE_DATA older{}, current{};
  GetFileAttributesExW((journals[1] + L"\\journal-old.txt").c_str(), GetFileExInfoStandard, &older);
  GetFileAttributesExW((journals[1] + L"\\journal.txt").c_str(), GetFileExInfoStandard, &current);

  for (int k = 0; k < 2; ++k) Start(editors[k], exe, games[k], journals[k], settings);
  std::printf("save_bench: %d runs each, in turn, after one warm-up run of each; the journal at "
              "its bound: %zu records, %lu + %lu bytes\n",
              runs, records, older.nFileSizeLow, current.nFileSizeLow);
  for (Editor& editor : editors) Round(editor, 2000, false);
  for (int i = 0; i < runs; ++i) {
    // Each editor first in every other pair, so that neither is always the one after the other.
    for (int k = 0; k < 2; ++k) Round(editors[(i + k) % 2], 3000 + i, true);
  }
  struct Row {
    const char* what;
    std::vector<double> Editor::*times;
  };
  const Row rows[] = {{"Save to \"Ready!!!\"", &Editor::saveMs},
                      {"Undo Save to its report", &Editor::undoMs},
                      {"Reload (the file opened again)", &Editor::reloadMs}};
  // The ratio of each pair of runs made one after the other (the machine's load then is
  // alike), and their median: the figure the goals read.
  std::printf("  %-32s %14s %22s %7s %15s\n", "", "empty journal", "journal at its bound",
              "ratio", "[p25-p75]");
  double ratios[3]{};
  for (int r = 0; r < 3; ++r) {
    const std::vector<double>& empty = editors[0].*rows[r].times;
    const std::vector<double>& full = editors[1].*rows[r].times;
    std::vector<double> paired;
    for (std::size_t i = 0; i < empty.size(); ++i) paired.push_back(full[i] / empty[i]);
    ratios[r] = Quantile(paired, 0.5);
    std::printf("  %-32s %11.2f ms %19.2f ms %7.3f  [%.3f-%.3f]\n", rows[r].what,
                Quantile(empty, 0.5), Quantile(full, 0.5), ratios[r], Quantile(paired, 0.25),
                Quantile(paired, 0.75));
  }
  for (Editor& editor : editors) {
    PostMessageW(editor.main, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(editor.process.hProcess, 10000) != WAIT_OBJECT_0) {
      TerminateProcess(editor.process.hProcess, 1);
    }
    CloseHandle(editor.process.hThread);
    CloseHandle(editor.process.hProcess);
  }
  std::error_code ignored;
  std::filesystem::remove_all(BenchFolder(), ignored);
  Goal(ratios[0] <= 1.05, "Save to \"Ready!!!\" with the journal at its bound at most 1.05 x with an empty journal",
       ratios[0]);
  Goal(ratios[1] <= 1.05, "Undo Save with the journal at its bound at most 1.05 x with an empty journal",
       ratios[1]);
  Goal(ratios[2] <= 1.05, "Reload with the journal at its bound at most 1.05 x with an empty journal",
       ratios[2]);
  return 0;
}
