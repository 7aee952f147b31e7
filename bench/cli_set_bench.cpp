// `brindlemark-slots set` as a process beside `dd conv=notrunc,fsync` writing the same 8 bytes
// into the same game-sized file, and what the journal of slot writes adds to it: runs, in turn,
// dd, set with its journal in a folder of the benchmark's own, and set with a journal folder
// that cannot be made (BRINDLEMARK_JOURNAL_FOLDER under a plain file: the record fails at its
// first step, so set then costs what it costs without a journal), and prints the medians.
//   cli_set_bench [--runs N] BRINDLEMARK_SLOTS
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/quiet_process.h"
#include "tests/portable/game_program.h"

namespace {

constexpr long long kSlotOffset = 18507796;

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "cli_set_bench: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      ::fsync(fd) != 0 || ::close(fd) != 0) {
    Die("cannot write " + path);
  }
}

// Milliseconds from spawning argv to its exit, with the journal's folder set to `journal`; its
// output goes to /dev/null.
double TimeProcess(const std::vector<std::string>& argv, const std::string& journal = {}) {
  if (journal.empty()) {
    ::unsetenv("BRINDLEMARK_JOURNAL_FOLDER");
  } else {
    ::setenv("BRINDLEMARK_JOURNAL_FOLDER", journal.c_str(), 1);
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = brindlemark::bench::StartQuiet(argv);
  if (pid < 0) Die("cannot start " + argv[0]);
  const int status = brindlemark::bench::WaitExit(pid);
  const auto end = std::chrono::steady_clock::now();
  if (status < 0) Die("waitpid");
  if (status != 0) {
    errno = 0;
    Die(argv[0] + " failed");
  }
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 101;
  std::string tool;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (tool.empty()) {
      tool = arg;
    } else {
      tool.clear();
      break;
    }
  }
  if (tool.empty()) {
    std::fprintf(stderr, "usage: cli_set_bench [--runs N] BRINDLEMARK_SLOTS\n");
    return 2;
  }

  std::string folder = "/tmp/brindlemark-cli-bench-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) Die("mkdtemp");
  const std::string game = folder + "/pes2012.exe";
  const std::string patch = folder + "/slots.bin";
  const std::string journal = folder + "/journal";
  const std::string plainFile = folder + "/plain";
  // A Windows program of the game's size with the slots in its data, as the player's file is:
  // set checks its headers and writes it without --force.
  const std::vector<unsigned char> program =
      brindlemark::test::GameProgramBytes({{100, 121, 327, 192}});
  WriteFile(game, program);
  // The slots 192, 327, 121, 100, as `set` writes them below.
  WriteFile(patch, {0xC0, 0x00, 0x47, 0x01, 0x79, 0x00, 0x64, 0x00});
  WriteFile(plainFile, {'x'});
  const std::string noJournal = plainFile + "/journal";  // under a file: can never be made

  const std::vector<std::string> set = {tool, "set", game, "1=192", "2=327", "3=121", "4=100"};
  const std::vector<std::string> dd = {"dd", "if=" + patch, "of=" + game, "bs=8", "count=1",
                                       "seek=" + std::to_string(kSlotOffset), "oflag=seek_bytes",
                                       "conv=notrunc,fsync", "status=none"};
  TimeProcess(set, journal);  // warm-up: page cache, loader, the journal's first lines
  TimeProcess(set, noJournal);
  TimeProcess(dd);
  std::vector<double> journaled, bare, anchor;
  for (int i = 0; i < runs; ++i) {
    journaled.push_back(TimeProcess(set, journal));
    bare.push_back(TimeProcess(set, noJournal));
    anchor.push_back(TimeProcess(dd));
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);

  const double journaledMedian = Median(journaled);
  const double bareMedian = Median(bare);
  const double anchorMedian = Median(anchor);
  std::printf("cli_set_bench: %d runs each, in turn, on a Windows program of %llu bytes\n", runs,
              static_cast<unsigned long long>(program.size()));
  std::printf("  %-40s %10s %12s %6s   %s\n", "", "time", "dd fsync", "ratio", "goal");
  std::printf("  %-40s %7.2f ms %9.2f ms %6.2f   ratio at most 1.0\n",
              "brindlemark-slots set, with its journal", journaledMedian, anchorMedian,
              journaledMedian / anchorMedian);
  std::printf("  %-40s %7.2f ms %9.2f ms %6.2f\n", "brindlemark-slots set, no journal",
              bareMedian, anchorMedian, bareMedian / anchorMedian);
  std::printf("  %-40s %7.3f ms %11s %5.1f%%   at most 10%%\n", "added by the journal",
              journaledMedian - bareMedian, "", 100.0 * (journaledMedian / bareMedian - 1.0));
  std::printf("  (%s)\n", tool.c_str());
  std::printf("goal %s: brindlemark-slots set, with its journal, at most 1.0 x dd (%.2f)\n",
              journaledMedian <= anchorMedian ? "met" : "NOT met",
              journaledMedian / anchorMedian);
  const double added = journaledMedian / bareMedian - 1.0;
  std::printf("goal %s: the journal adds at most 10%% to set (%.1f%%)\n",
              added <= 0.10 ? "met" : "NOT met", 100.0 * added);
  return 0;
}
