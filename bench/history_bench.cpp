// Menu, History on a journal of 4 MiB: the editor's own command (frmMain::mnuHistory_Click) on a
// game file whose journal.txt holds about 4 MiB of records, nearly all of them of that file,
// measured from the command's start until the History window is made, laid out and painted
// with its first rows; then, for the share of it, the journal's reading alone. Figures in
// milliseconds (the median of the rounds, and the fastest and slowest), then the goal as met or
// not. Runs under Wine on an X display.
//   history_bench.exe [--rounds N]
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/windows_bench.h"
#include "journal/slot_journal.h"
#include "main_window/frm_main.h"
#include "tests/portable/game_program.h"

namespace {

using namespace brindlemark;
using bench::Clock;

constexpr std::uint64_t kJournalBytes = 4 * 1024 * 1024;

using bench::Figures;
using bench::Ms;
using bench::Of;
using bench::Print;

[[noreturn]] void Die(const char* what) {
  std::fprintf(stderr, "history_bench: %s (error %lu)\n", what, GetLastError());
  std::exit(1);
}

void WriteWhole(const std::wstring& path, const void* bytes, size_t size) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  if (file == INVALID_HANDLE_VALUE ||
      !WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) || written != size) {
    Die("cannot write a file");
  }
  CloseHandle(file);
}

// Shows the History window without its modal loop, paints it, and says when it was on screen.
class BenchPrompts final : public FrmMainPrompts {
 public:
  std::wstring OpenFileName(HWND, std::wstring_view, std::wstring_view, bool&) override {
    return L"-1";
  }
  int ShowMessage(HWND, std::wstring_view text, std::wstring_view, UINT) override {
    std::fprintf(stderr, "history_bench: a message came up: %ls\n", std::wstring(text).c_str());
    return IDOK;
  }
  std::optional<std::string> ChooseFromHistory(HWND owner, const HistoryView& view) override {
    HistoryDialog dialog(view);
    HWND window = dialog.Create(owner);
    if (window == nullptr) Die("the History window was not made");
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    shown = Clock::now();
    rows = view.entries.size();
    note = view.note;
    return std::nullopt;
  }
  Clock::time_point shown;
  size_t rows = 0;
  std::wstring note;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int rounds = 20;
  if (argc == 3 && std::wstring(argv[1]) == L"--rounds") rounds = std::max(1, _wtoi(argv[2]));
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  // A folder of the benchmark's own: the game file and its journal.
  wchar_t temp[MAX_PATH]{};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"brindlemark-history-bench";
  const std::wstring journalFolder = folder + L"\\journal";
  CreateDirectoryW(folder.c_str(), nullptr);
  CreateDirectoryW(journalFolder.c_str(), nullptr);
  SetEnvironmentVariableW(L"BRINDLEMARK_JOURNAL_FOLDER", journalFolder.c_str());
  const std::wstring game = folder + L"\\pes2012.exe";
  const auto bytes = test::GameProgramBytes({{100, 121, 327, 192}});
  WriteWhole(game, bytes.data(), bytes.size());
  auto read = ReadSlotFile(game);
  if (!read) Die("cannot read the game file back");
  auto path = JournalPathOf(game);
  if (!path) Die("cannot name the game file as the journal does");

  // Saves of the file, one slot after another, an undo now and then, a few of another file; each
  // record with its note and its "done" line, as the programs write them.
  std::string text = std::string(kJournalHeader) + "\n" + std::string(kJournalExplanation) + "\n";
  SlotBlock slots{{100, 121, 327, 192}};
  size_t records = 0;
  for (std::uint64_t n = 0; text.size() < kJournalBytes - 1024; ++n) {
    JournalRecord record;
    record.id = std::string(16, '0');
    for (size_t i = 0, v = n; i < 16; ++i, v >>= 4) record.id[15 - i] = "0123456789abcdef"[v & 15];
    record.time = JournalTimeText(1798797814811 + static_cast<std::int64_t>(n) * 60000);
    record.identity = read->identity;
    record.maker = n % 3 == 0 ? JournalRecord::Maker::kTool : JournalRecord::Maker::kEditor;
    if (n % 50 == 49) {
      record.path = *path + "-other";  // another file's
      record.identity.index += 1;
      record.found = EncodeSlotBlock({{1, 2, 3, 4}});
      record.wrote = EncodeSlotBlock({{5, 6, 7, 8}});
    } else {
      record.path = *path;
      record.found = EncodeSlotBlock(slots);
      if (n % 10 == 9) {
        record.kind = JournalRecord::Kind::kUndo;
        slots.slots[n % 4] = static_cast<TeamId>(slots.slots[n % 4] - 1);
      } else {
        slots.slots[n % 4] = static_cast<TeamId>(slots.slots[n % 4] + 1);
      }
      record.wrote = EncodeSlotBlock(slots);
      ++records;
    }
    text += FormatWriteLine(record) + FormatMadeLine(record) +
            FormatDoneLine(record.id, record.time);
  }
  WriteWhole(journalFolder + L"\\journal.txt", text.data(), text.size());
  // The file holds what its newest record wrote, as after the last Save.
  HANDLE file = CreateFileW(game.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  const SlotBytes now = EncodeSlotBlock(slots);
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(SlotBlockOffset);
  DWORD written = 0;
  if (file == INVALID_HANDLE_VALUE || !SetFilePointerEx(file, at, nullptr, FILE_BEGIN) ||
      !WriteFile(file, now.data(), static_cast<DWORD>(now.size()), &written, nullptr)) {
    Die("cannot set the game file's slots");
  }
  CloseHandle(file);

  BenchPrompts prompts;
  frmMain form(prompts, false);
  if (!form.Create(GetModuleHandleW(nullptr))) Die("the editor's window was not made");
  ShowWindow(form.hwnd(), SW_SHOW);
  if (!form.OpenChosen(game, false)) Die("the game file did not open");

  std::vector<double> opened;
  std::vector<double> reading;
  const SlotJournal journal(journalFolder);
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    form.mnuHistory_Click();
    opened.push_back(Ms(prompts.shown - start));
    const auto readStart = Clock::now();
    if (!journal.Read()) Die("cannot read the journal");
    reading.push_back(Ms(Clock::now() - readStart));
  }
  std::printf("History on a journal.txt of %.2f MiB: %zu records of the file (%zu rows shown)\n",
              static_cast<double>(text.size()) / (1024.0 * 1024.0), records, prompts.rows);
  if (!prompts.note.empty()) std::printf("  its note: %ls\n", prompts.note.c_str());
  const Figures history = Of(opened);
  Print("Menu, History: the window made and painted", history);
  Print("  of which the journal read and parsed", Of(reading));
  std::printf("goal %s: Menu, History opens on a journal of 4 MiB in 200 ms or less (%.1f ms)\n",
              history.median <= 200 ? "met" : "NOT met", history.median);

  DeleteFileW((journalFolder + L"\\journal.txt").c_str());
  RemoveDirectoryW(journalFolder.c_str());
  DeleteFileW(game.c_str());
  RemoveDirectoryW(folder.c_str());
  return prompts.rows == records ? 0 : 1;
}
