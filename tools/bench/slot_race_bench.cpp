// Races brindlemark-slots set against other programs on the same game file, many times over,
// and counts what each race did to the file and what the tool said about it:
//   replaced   another program renames a new game file over the path while set runs;
//   writers    two sets on different slots at once;
//   truncated  another program shortens the file (without any lock) while set runs.
// With --wine-tool (brindlemark-slots.exe, run by wine in the WINEPREFIX of the environment),
// the same across the two worlds, Windows programs under Wine against Linux programs:
//   cross writers   the Windows set 1=100 against a Linux writer of slot 2 that takes 0 to
//                   50 ms between its read and its write (this program, through the slot code);
//   cross paused    the Linux set 2=121 against a Windows writer of slot 1 paused 0 to 50 ms
//                   between its read and its write (--wine-paused, brindlemark-paused-set.exe);
//   cross truncated a Linux program shortens the file (without any lock) during the Windows set.
// A program that prints figures, not a test: the counts depend on timing.
//
//   brindlemark-slots-race [--cycles N] [--tool PATH]
//                          [--wine-tool EXE [--wine-paused EXE] [--cross-cycles N]]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/quiet_process.h"
#include "slots/slot_block.h"

namespace {

using brindlemark::kSlotBlockEnd;
using brindlemark::SlotBlockOffset;
using Clock = std::chrono::steady_clock;
using Slots = std::array<std::int16_t, 4>;

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "brindlemark-slots-race: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

// A game-sized (sparse) file holding `slots`.
void MakeGame(const std::string& path, const Slots& slots) {
  int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) Die("cannot create " + path);
  if (::ftruncate(fd, static_cast<off_t>(kSlotBlockEnd)) != 0) Die("cannot size " + path);
  std::uint8_t bytes[8];
  for (size_t i = 0; i < 4; ++i) {
    const auto value = static_cast<std::uint16_t>(slots[i]);
    bytes[2 * i] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  if (::pwrite(fd, bytes, 8, static_cast<off_t>(SlotBlockOffset)) != 8) Die("cannot write");
  if (::close(fd) != 0) Die("cannot close " + path);
}

struct FileState {
  std::uint64_t length = 0;
  Slots slots{};
  bool holdsBlock = false;
};

FileState StateOf(const std::string& path) {
  FileState state;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Die("cannot open " + path);
  struct stat info {};
  if (::fstat(fd, &info) != 0) Die("cannot stat " + path);
  state.length = static_cast<std::uint64_t>(info.st_size);
  std::uint8_t bytes[8];
  if (::pread(fd, bytes, 8, static_cast<off_t>(SlotBlockOffset)) == 8) {
    state.holdsBlock = true;
    for (size_t i = 0; i < 4; ++i) {
      state.slots[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
  }
  ::close(fd);
  return state;
}

pid_t Start(const std::vector<std::string>& argv) {
  const pid_t pid = brindlemark::bench::StartQuiet(argv);
  if (pid < 0) Die("cannot start " + argv[0]);
  return pid;
}

int Wait(pid_t pid) {
  const int status = brindlemark::bench::WaitExit(pid);
  if (status < 0) Die("waitpid");
  return status;
}

void SpinFor(std::chrono::microseconds delay) {
  const auto until = Clock::now() + delay;
  while (Clock::now() < until) {
  }
}

// The Wine path of a Linux path: Wine's Z: drive is the root.
std::string WinePath(const std::string& path) {
  std::string wine = "Z:" + path;
  std::replace(wine.begin(), wine.end(), '/', '\\');
  return wine;
}

// The race's files are no Windows programs (set --force), and its journal is its own, never
// the user's: BRINDLEMARK_JOURNAL_FOLDER, as each world names the folder.
std::string g_journal;

// A Windows program's command line under wine, with the journal's folder as Windows names it.
std::vector<std::string> Wine(std::vector<std::string> args) {
  args.insert(args.begin(), {"env", "BRINDLEMARK_JOURNAL_FOLDER=" + WinePath(g_journal), "wine"});
  return args;
}

struct Counts {
  std::vector<std::pair<std::string, int>> rows;
  void Add(const std::string& what) {
    for (auto& [name, count] : rows) {
      if (name == what) {
        ++count;
        return;
      }
    }
    rows.emplace_back(what, 1);
  }
  void Print(const char* scenario, int cycles) const {
    std::printf("%s (%d cycles)\n", scenario, cycles);
    for (const auto& [name, count] : rows) std::printf("  %7d  %s\n", count, name.c_str());
  }
};

// What a file cut to this length while a set writes it must stay: never grown back.
constexpr std::uint64_t kShortLength = 4096;

void CountCut(Counts& counts, const FileState& after, int status) {
  const std::string exit = " (exit " + std::to_string(status) + ")";
  if (after.length > kShortLength) {
    counts.Add("FAULT: the shortened file was grown back to " + std::to_string(after.length) +
               " bytes" + exit);
  } else {
    counts.Add("the file stays short" + exit);
  }
}

// Counts one writer's part in a race on two slots: its value in the file or not, and what it
// reported.
void CountWriter(Counts& counts, const char* who, bool in, bool reportedSuccess) {
  const std::string name(who);
  if (in && !reportedSuccess) {
    counts.Add("FAULT: " + name + "'s value in the file, failure reported");
  }
  if (!in && reportedSuccess) counts.Add("FAULT: " + name + "'s value lost, success reported");
  if (!in && !reportedSuccess) counts.Add(name + "'s value not in the file, failure reported");
}

void RunCrossWorldRaces(const std::string& game, const std::string& tool,
                        const std::string& wineTool,
                        const std::string& winePaused, int cycles, std::mt19937& random) {
  // How long the Windows set takes here: the Linux side acts at a random moment within it.
  std::vector<double> runs;
  for (int i = 0; i < 5; ++i) {
    MakeGame(game, {1, 2, 3, 4});
    const auto began = Clock::now();
    if (Wait(Start(Wine({wineTool, "set", "--force", WinePath(game), "1=100"}))) != 0) {
      Die("the Windows set fails on a plain file");
    }
    runs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - began).count());
  }
  std::sort(runs.begin(), runs.end());
  const auto wineRun = static_cast<long>(runs[runs.size() / 2]);
  std::uniform_int_distribution<long> within(0, wineRun);
  std::uniform_int_distribution<long> pause(0, 50'000);
  std::printf("cross-world: %s under wine, one set takes %ld us (median)\n", wineTool.c_str(),
              wineRun);

  Counts writers;
  for (int i = 0; i < cycles; ++i) {
    MakeGame(game, {0, 0, 0, 0});
    const pid_t windows = Start(Wine({wineTool, "set", "--force", WinePath(game), "1=100"}));
    SpinFor(std::chrono::microseconds(within(random)));
    brindlemark::SlotChanges changes;
    changes[1] = 121;
    brindlemark::SlotChangeHooks slow;
    const auto held = std::chrono::microseconds(pause(random));
    slow.beforeWrite = [&](const brindlemark::SlotChangeState&)
        -> brindlemark::Expected<void, brindlemark::FileError> {
      std::this_thread::sleep_for(held);
      return {};
    };
    const bool linuxDone = brindlemark::ChangeSlots(game, changes, slow).has_value();
    const bool windowsDone = Wait(windows) == 0;
    const FileState after = StateOf(game);
    const bool windowsIn = after.slots[0] == 100;
    const bool linuxIn = after.slots[1] == 121;
    if (windowsIn && linuxIn) writers.Add("both values in the file");
    CountWriter(writers, "the Windows set", windowsIn, windowsDone);
    CountWriter(writers, "the Linux writer", linuxIn, linuxDone);
  }
  writers.Print("cross writers: Windows set 1=100 against a slow Linux writer of slot 2", cycles);

  if (!winePaused.empty()) {
    Counts paused;
    const std::string mark = game + ".paused";
    const std::string go = game + ".go";
    for (int i = 0; i < cycles; ++i) {
      MakeGame(game, {0, 0, 0, 0});
      ::unlink(mark.c_str());
      ::unlink(go.c_str());
      const pid_t windows = Start(Wine({winePaused, WinePath(game), "1=100", "--paused",
                                        WinePath(mark), "--go", WinePath(go)}));
      const auto deadline = Clock::now() + std::chrono::seconds(20);
      while (::access(mark.c_str(), F_OK) != 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      const pid_t linuxSet = Start({tool, "set", "--force", game, "2=121"});
      SpinFor(std::chrono::microseconds(pause(random)));
      MakeGame(go, {0, 0, 0, 0});
      const bool windowsDone = Wait(windows) == 0;
      const bool linuxDone = Wait(linuxSet) == 0;
      const FileState after = StateOf(game);
      const bool windowsIn = after.slots[0] == 100;
      const bool linuxIn = after.slots[1] == 121;
      if (windowsIn && linuxIn) paused.Add("both values in the file");
      CountWriter(paused, "the Windows writer", windowsIn, windowsDone);
      CountWriter(paused, "the Linux set", linuxIn, linuxDone);
    }
    paused.Print("cross paused: Linux set 2=121 against a paused Windows writer of slot 1", cycles);
  }

  Counts truncated;
  for (int i = 0; i < cycles; ++i) {
    MakeGame(game, {1, 2, 3, 4});
    const pid_t windows = Start(Wine({wineTool, "set", "--force", WinePath(game), "1=100"}));
    SpinFor(std::chrono::microseconds(within(random)));
    if (::truncate(game.c_str(), static_cast<off_t>(kShortLength)) != 0) Die("truncate");
    const int status = Wait(windows);
    CountCut(truncated, StateOf(game), status);
  }
  truncated.Print("cross truncated: the file cut to 4096 bytes during the Windows set 1=100",
                  cycles);
}

}  // namespace

int main(int argc, char** argv) {
  int cycles = 2000;
  int crossCycles = 200;
  std::string tool = BRINDLEMARK_SLOTS_PROGRAM;
  std::string wineTool;
  std::string winePaused;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--cycles" && i + 1 < argc) {
      cycles = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--cross-cycles" && i + 1 < argc) {
      crossCycles = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--tool" && i + 1 < argc) {
      tool = argv[++i];
    } else if (arg == "--wine-tool" && i + 1 < argc) {
      wineTool = argv[++i];
    } else if (arg == "--wine-paused" && i + 1 < argc) {
      winePaused = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: brindlemark-slots-race [--cycles N] [--tool PATH] [--wine-tool EXE "
                   "[--wine-paused EXE] [--cross-cycles N]]\n");
      return 2;
    }
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                        "/brindlemark-race-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) Die("mkdtemp");
  const std::string dir = pattern;
  const std::string game = dir + "/game.exe";
  const std::string next = dir + "/next.exe";
  g_journal = dir + "/journal";
  ::setenv("BRINDLEMARK_JOURNAL_FOLDER", g_journal.c_str(), 1);
  const Slots start{1, 2, 3, 4};
  const Slots other{11, 12, 13, 14};

  // The other program acts at a random moment within one run of the tool.
  std::vector<double> runs;
  for (int i = 0; i < 21; ++i) {
    MakeGame(game, start);
    const auto began = Clock::now();
    if (Wait(Start({tool, "set", "--force", game, "1=100"})) != 0) Die("set fails on a plain file");
    runs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - began).count());
  }
  std::sort(runs.begin(), runs.end());
  const auto window = std::chrono::microseconds(static_cast<long>(runs[runs.size() / 2]));
  std::mt19937 random(12345);
  std::uniform_int_distribution<long> at(0, window.count());
  std::printf("brindlemark-slots-race: %s, one set takes %ld us (median); files in %s\n",
              tool.c_str(), static_cast<long>(window.count()), dir.c_str());

  Counts replaced;
  for (int i = 0; i < cycles; ++i) {
    MakeGame(game, start);
    MakeGame(next, other);
    const pid_t set = Start({tool, "set", "--force", game, "1=100"});
    SpinFor(std::chrono::microseconds(at(random)));
    if (::rename(next.c_str(), game.c_str()) != 0) Die("rename");
    const int status = Wait(set);
    const FileState after = StateOf(game);
    const std::string exit = " (exit " + std::to_string(status) + ")";
    if (after.slots == Slots{100, 2, 3, 4}) {
      replaced.Add("FAULT: the new file took the old file's untouched slots" + exit);
    } else if (after.slots == Slots{100, 12, 13, 14}) {
      replaced.Add("set landed in the new file" + exit);
    } else if (after.slots == other) {
      replaced.Add(std::string(status == 0 ? "the new file untouched, success reported"
                                           : "the new file untouched, failure reported") +
                   exit);
    } else {
      replaced.Add("FAULT: other slots in the new file" + exit);
    }
  }
  replaced.Print("replaced: a new file renamed over the path during set 1=100", cycles);

  Counts writers;
  for (int i = 0; i < cycles; ++i) {
    MakeGame(game, {0, 0, 0, 0});
    const pid_t first = Start({tool, "set", "--force", game, "1=100"});
    const pid_t second = Start({tool, "set", "--force", game, "2=121"});
    const int firstStatus = Wait(first);
    const int secondStatus = Wait(second);
    const FileState after = StateOf(game);
    const bool firstIn = after.slots[0] == 100;
    const bool secondIn = after.slots[1] == 121;
    if (firstIn && secondIn) {
      writers.Add("both values in the file");
    } else {
      writers.Add("FAULT: an update was lost");
    }
    for (auto [in, status] : {std::pair{firstIn, firstStatus}, std::pair{secondIn, secondStatus}}) {
      if (in && status != 0) writers.Add("FAULT: a value in the file, failure reported");
      if (!in && status == 0) writers.Add("FAULT: a value not in the file, success reported");
      if (!in && status != 0) writers.Add("a value not in the file, failure reported");
    }
  }
  writers.Print("writers: set 1=100 and set 2=121 at once", cycles);

  Counts truncated;
  for (int i = 0; i < cycles; ++i) {
    MakeGame(game, start);
    const pid_t set = Start({tool, "set", "--force", game, "1=100"});
    SpinFor(std::chrono::microseconds(at(random)));
    if (::truncate(game.c_str(), static_cast<off_t>(kShortLength)) != 0) Die("truncate");
    const int status = Wait(set);
    CountCut(truncated, StateOf(game), status);
  }
  truncated.Print("truncated: the file cut to 4096 bytes during set 1=100", cycles);

  if (!wineTool.empty()) {
    RunCrossWorldRaces(game, tool, wineTool, winePaused, crossCycles, random);
    ::unlink((game + ".paused").c_str());
    ::unlink((game + ".go").c_str());
  }

  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
