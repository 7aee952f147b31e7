// Times brindlemark-slots: set in-process and as a process against an 8-byte dd patch of the
// same file, and show on a game-sized file against a 2 GB sparse file. Prints medians.
//
//   brindlemark-slots-bench [--runs N] [--tool PATH]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/quiet_process.h"
#include "slots/slot_block.h"
#include "tools/slot_tool.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using brindlemark::SlotBlockOffset;
using brindlemark::kSlotBlockEnd;

// Reads errno for the reason, so it has to be called straight after the call that failed; another
// library call in between could replace the value.
[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "brindlemark-slots-bench: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

void MakeFile(const fs::path& path, std::uint64_t length, bool fill) {
  int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  if (fd < 0) Die("cannot create " + path.string());
  if (fill) {
    // The pattern is written in 1 MiB pieces. 131 is odd, so i * 131 cut to a byte runs through
    // all 256 values before it repeats, and no stretch of the file is blank.
    std::vector<std::uint8_t> chunk(1 << 20);
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<std::uint8_t>(i * 131u);
    for (std::uint64_t done = 0; done < length;) {
      // The last piece is cut to what is left, so the file ends at exactly length bytes; a short
      // write counts as a failure.
      size_t size = static_cast<size_t>(std::min<std::uint64_t>(chunk.size(), length - done));
      if (::write(fd, chunk.data(), size) != static_cast<ssize_t>(size)) Die("cannot write");
      done += size;
    }
  } else if (::ftruncate(fd, static_cast<off_t>(length)) != 0) {
    Die("cannot size " + path.string());
  }
  // Four little-endian 16-bit identifiers: 64 00 is 100, 79 00 is 121, 47 01 is 0x147 = 327 and C0
  // 00 is 192. In the sparse file these are the only bytes written.
  const std::uint8_t block[8] = {0x64, 0, 0x79, 0, 0x47, 0x01, 0xC0, 0};
  if (::pwrite(fd, block, 8, static_cast<off_t>(SlotBlockOffset)) != 8) Die("cannot write");
  // Flushed here so that writing back this set-up data does not fall into the timed runs.
  if (::fsync(fd) != 0 || ::close(fd) != 0) Die("cannot close " + path.string());
}

// Runs argv[0] (searched on PATH) with output to /dev/null; the exit status.
int Spawn(const std::vector<std::string>& argv) {
  const pid_t pid = brindlemark::bench::StartQuiet(argv);
  if (pid < 0) Die("cannot start " + argv[0]);
  const int status = brindlemark::bench::WaitExit(pid);
  if (status < 0) Die("waitpid");
  return status;
}

struct Figures {
  double median, min, max;  // microseconds
};

// Calls once with -1 untimed, then with 0 to runs - 1 timed. runs must be at least 1, or there is
// no first, last or middle value to return; main sees to that.
Figures Measure(int runs, const std::function<void(int)>& once) {
  std::vector<double> times;
  once(-1);  // warm-up: page cache, dynamic loader
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    once(i);
    times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  // The middle of the sorted times: with 51 runs index 25, the 26th value; with an even count the
  // upper of the two middle ones, so 4 runs give index 2.
  return {times[times.size() / 2], times.front(), times.back()};
}

void Print(const char* what, const Figures& f) {
  std::printf("  %-44s median %10.1f us   min %10.1f   max %10.1f\n", what, f.median, f.min,
              f.max);
}

void Expect(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "brindlemark-slots-bench: %s\n", what.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 51;
  std::string tool = BRINDLEMARK_SLOTS_PROGRAM;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      // atoi gives 0 for text that is no number, so "--runs x" ends up as 1 run, as do 0 and
      // negative counts.
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--tool" && i + 1 < argc) {
      tool = argv[++i];
    } else {
      std::fprintf(stderr, "usage: brindlemark-slots-bench [--runs N] [--tool PATH]\n");
      return 2;
    }
  }

  std::string pattern = (fs::temp_directory_path() / "brindlemark-bench-XXXXXX").string();
  // mkdtemp replaces the X's inside pattern itself, so dir can be taken from it only after this
  // call.
  if (::mkdtemp(pattern.data()) == nullptr) Die("mkdtemp");
  const fs::path dir = pattern;
  const fs::path game = dir / "game.exe";
  const fs::path sparse = dir / "sparse.exe";
  const fs::path patch = dir / "patch.bin";
  // Its files are no Windows programs (--force), and its journal is its own, not the user's.
  ::setenv("BRINDLEMARK_JOURNAL_FOLDER", (dir / "journal").c_str(), 1);
  MakeFile(game, kSlotBlockEnd, true);
  // 2 << 30 is 2147483648, one more than a 32-bit int holds, hence the 64-bit operand.
  MakeFile(sparse, std::uint64_t{2} << 30, false);
  {
    // The start values in reverse order: 192, 327, 121, 100. The check after the dd runs expects
    // these numbers.
    const std::uint8_t bytes[8] = {0xC0, 0, 0x47, 0x01, 0x79, 0, 0x64, 0};
    int fd = ::open(patch.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0 || ::write(fd, bytes, 8) != 8 || ::close(fd) != 0) Die("cannot write the patch");
  }

  // Two alternating values so that every run really changes the bytes on disk.
  const std::vector<std::wstring> setArgs[2] = {
      {L"set", L"--force", game.wstring(), L"1=FC PORTO", L"2=327", L"3=121", L"4=100"},
      {L"set", L"--force", game.wstring(), L"1=100", L"2=121", L"3=327", L"4=192"}};
  const std::vector<std::string> setProcess[2] = {
      {tool, "set", "--force", game.string(), "1=FC PORTO", "2=327", "3=121", "4=100"},
      {tool, "set", "--force", game.string(), "1=100", "2=121", "3=327", "4=192"}};
  const std::string seek = "seek=" + std::to_string(SlotBlockOffset);
  // oflag=seek_bytes makes seek count bytes; without it dd would count blocks of bs=8 and land
  // eight times too far. conv=notrunc keeps dd from cutting the file off at the seek position.
  const std::vector<std::string> dd = {"dd", "if=" + patch.string(), "of=" + game.string(),
                                       "bs=8", "count=1", seek, "oflag=seek_bytes",
                                       "conv=notrunc", "status=none"};
  std::vector<std::string> ddSync = dd;
  // Index 7 is the conv= entry of dd; adding or moving an argument before it means changing this
  // number.
  ddSync[7] = "conv=notrunc,fsync";

  auto inProcess = [](const std::vector<std::wstring>& args) {
    // RunSlotTool appends to its buffers, so each run gets fresh ones and none pays for the output
    // of earlier runs.
    std::wstring out, err;
    int status = brindlemark::tool::RunSlotTool(args, out, err);
    Expect(status == 0, "the tool failed in-process");
  };
  auto process = [](const std::vector<std::string>& args) {
    Expect(Spawn(args) == 0, args[0] + " failed");
  };

  std::printf("brindlemark-slots-bench: %d runs each, files in %s\n", runs, dir.c_str());
  std::printf("set on a file of %llu bytes (4 slots; the tool flushes to disk and reads back)\n",
              static_cast<unsigned long long>(kSlotBlockEnd));
  // The + 2 keeps the index from going negative in the warm-up: -1 gives 1, then 0 gives 0, 1
  // gives 1 and so on, so the first timed run also differs from the one before it.
  Print("set, in-process", Measure(runs, [&](int i) { inProcess(setArgs[(i + 2) % 2]); }));
  Print("set, as a process", Measure(runs, [&](int i) { process(setProcess[(i + 2) % 2]); }));
  Print("dd conv=notrunc, 8 bytes", Measure(runs, [&](int) { process(dd); }));
  Print("dd conv=notrunc,fsync, 8 bytes", Measure(runs, [&](int) { process(ddSync); }));
  {
    auto block = brindlemark::ReadSlotBlock(game);
    Expect(block && block->slots == (std::array<std::int16_t, 4>{192, 327, 121, 100}),
           "the dd patch did not land in the slot block");
    Expect(fs::file_size(game) == kSlotBlockEnd, "the game file changed its length");
  }

  std::printf("show, game-sized file against a 2 GB sparse file\n");
  Print("show 18 MB, in-process", Measure(runs, [&](int) { inProcess({L"show", game.wstring()}); }));
  Print("show 2 GB sparse, in-process",
        Measure(runs, [&](int) { inProcess({L"show", sparse.wstring()}); }));
  Print("show 18 MB, as a process", Measure(runs, [&](int) { process({tool, "show", game.string()}); }));
  Print("show 2 GB sparse, as a process",
        Measure(runs, [&](int) { process({tool, "show", sparse.string()}); }));

  std::error_code ignored;
  // The overload with an error code does not throw when the folder cannot be removed; the figures
  // are printed by then and the status stays 0.
  fs::remove_all(dir, ignored);
  return 0;
}
