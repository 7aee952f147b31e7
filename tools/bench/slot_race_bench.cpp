// Races brindlemark-slots set against other programs on the same game file, many times over,
// and counts what each race did to the file and what the tool said about it:
//   replaced   another program renames a new game file over the path while set runs;
//   writers    two sets on different slots at once;
//   truncated  another program shortens the file (without any lock) while set runs.
// A program that prints figures, not a test: the counts depend on timing.
//
//   brindlemark-slots-race [--cycles N] [--tool PATH]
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

}  // namespace

int main(int argc, char** argv) {
  int cycles = 2000;
  std::string tool = BRINDLEMARK_SLOTS_PROGRAM;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--cycles" && i + 1 < argc) {
      cycles = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--tool" && i + 1 < argc) {
      tool = argv[++i];
    } else {
      std::fprintf(stderr, "usage: brindlemark-slots-race [--cycles N] [--tool PATH]\n");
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
  const Slots start{1, 2, 3, 4};
  const Slots other{11, 12, 13, 14};

  // The other program acts at a random moment within one run of the tool.
  std::vector<double> runs;
  for (int i = 0; i < 21; ++i) {
    MakeGame(game, start);
    const auto began = Clock::now();
    if (Wait(Start({tool, "set", game, "1=100"})) != 0) Die("set fails on a plain file");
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
    const pid_t set = Start({tool, "set", game, "1=100"});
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
    const pid_t first = Start({tool, "set", game, "1=100"});
    const pid_t second = Start({tool, "set", game, "2=121"});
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
  constexpr std::uint64_t kShortLength = 4096;
  for (int i = 0; i < cycles; ++i) {
    MakeGame(game, start);
    const pid_t set = Start({tool, "set", game, "1=100"});
    SpinFor(std::chrono::microseconds(at(random)));
    if (::truncate(game.c_str(), static_cast<off_t>(kShortLength)) != 0) Die("truncate");
    const int status = Wait(set);
    const FileState after = StateOf(game);
    const std::string exit = " (exit " + std::to_string(status) + ")";
    if (after.length > kShortLength) {
      truncated.Add("FAULT: the shortened file was grown back to " +
                    std::to_string(after.length) + " bytes" + exit);
    } else {
      truncated.Add("the file stays short" + exit);
    }
  }
  truncated.Print("truncated: the file cut to 4096 bytes during set 1=100", cycles);

  ::unlink(game.c_str());
  ::unlink(next.c_str());
  ::rmdir(dir.c_str());
  return 0;
}
