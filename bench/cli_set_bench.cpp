// `brindlemark-slots set` as a process beside `dd conv=notrunc,fsync` writing the same 8 bytes
// into the same game-sized file: runs the two in turn and prints the medians and their ratio.
//   cli_set_bench [--runs N] BRINDLEMARK_SLOTS
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/quiet_process.h"

namespace {

constexpr long long kSlotOffset = 18507796;
constexpr long long kGameLength = 18507804;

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

// Milliseconds from spawning argv to its exit; its output goes to /dev/null.
double TimeProcess(const std::vector<std::string>& argv) {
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
  std::vector<unsigned char> bytes(static_cast<size_t>(kGameLength));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 131u);
  WriteFile(game, bytes);
  // The slots 192, 327, 121, 100, as `set` writes them below.
  WriteFile(patch, {0xC0, 0x00, 0x47, 0x01, 0x79, 0x00, 0x64, 0x00});

  const std::vector<std::string> set = {tool, "set", game, "1=192", "2=327", "3=121", "4=100"};
  const std::vector<std::string> dd = {"dd", "if=" + patch, "of=" + game, "bs=8", "count=1",
                                       "seek=" + std::to_string(kSlotOffset), "oflag=seek_bytes",
                                       "conv=notrunc,fsync", "status=none"};
  TimeProcess(set);  // warm-up: page cache, loader
  TimeProcess(dd);
  std::vector<double> ours, anchor;
  for (int i = 0; i < runs; ++i) {
    ours.push_back(TimeProcess(set));
    anchor.push_back(TimeProcess(dd));
  }
  std::remove(game.c_str());
  std::remove(patch.c_str());
  ::rmdir(folder.c_str());

  const double oursMedian = Median(ours);
  const double anchorMedian = Median(anchor);
  std::printf("cli_set_bench: %d runs each, alternating, on a file of %lld bytes\n", runs,
              kGameLength);
  std::printf("  %-34s %10s %12s %6s   %s\n", "", "set", "dd fsync", "ratio", "goal");
  std::printf("  %-34s %7.2f ms %9.2f ms %6.2f   ratio at most 1.0\n",
              "brindlemark-slots set, a process", oursMedian, anchorMedian,
              oursMedian / anchorMedian);
  std::printf("  (%s)\n", tool.c_str());
  std::printf("goal %s: brindlemark-slots set at most 1.0 x dd (%.2f)\n",
              oursMedian <= anchorMedian ? "met" : "NOT met", oursMedian / anchorMedian);
  return 0;
}
