// `brindlemark-slots set` as a process beside the least durable change a process can make: the
// anchor, this file's RunAnchor built alone as the small static program durable_change_anchor
// (`durable_change_anchor GAME JOURNAL_FILE`), which does only what a journaled change of the
// slot bytes cannot do without (read the 8 bytes, append a record of set's form and flush it,
// write the 8 bytes and flush them, read them back, append an unflushed "done"), with no
// checks, no locks and no messages. Also beside `dd conv=notrunc,fsync` writing the same 8
// bytes, and set with a journal folder that cannot be made (BRINDLEMARK_JOURNAL_FOLDER under a
// plain file: the record fails at its first step, so set then costs what it costs without a
// journal). Each round runs the four in turn; the figures are medians, and set's ratios to the
// anchor and to dd are the medians of each round's own ratio with their quartiles, which a
// shared machine moves less than the times. Both run from copies in the benchmark's folder, with
// no team list.
//   cli_set_bench [--runs N] [--anchor DURABLE_CHANGE_ANCHOR] BRINDLEMARK_SLOTS
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/quiet_process.h"
#include "tests/portable/game_program.h"

namespace {

constexpr long long kSlotOffset = 18507796;
// The slots 192, 327, 121, 100, as set and the anchor write them.
constexpr unsigned char kNewSlots[8] = {0xC0, 0x00, 0x47, 0x01, 0x79, 0x00, 0x64, 0x00};

#if defined(BRINDLEMARK_DURABLE_CHANGE_ANCHOR)

// Writes the 8 bytes as 16 hex digits and a NUL.
void HexBytes(const unsigned char* bytes, char* out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (int i = 0; i < 8; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  out[16] = '\0';
}

// The anchor: a durable journaled change at its least, as a process. System calls and
// snprintf: what a small static C program costs to start and to run. 0 when it was done.
int RunAnchor(const char* game, const char* journalFile) {
  const int file = ::open(game, O_RDWR | O_CLOEXEC);
  struct stat info {};
  unsigned char found[8];
  if (file < 0 || ::fstat(file, &info) != 0 || ::pread(file, found, 8, kSlotOffset) != 8) {
    return 1;
  }
  std::uint64_t id = 0;
  if (::getrandom(&id, sizeof id, 0) != sizeof id) return 1;
  // The time in UTC as a record holds it, without the C library's time zone files.
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const long seconds = now.tv_sec;
  const long dayOfEra = (seconds / 86400 + 719468) % 146097;  // days since 1 March 2000 here
  const long era = (seconds / 86400 + 719468) / 146097;
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long shifted = (5 * dayOfYear + 2) / 153;
  const long month = shifted < 10 ? shifted + 3 : shifted - 9;
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ",
                static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0)),
                static_cast<int>(month), static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1),
                static_cast<int>(seconds % 86400 / 3600), static_cast<int>(seconds % 3600 / 60),
                static_cast<int>(seconds % 60), static_cast<int>(now.tv_nsec / 1000000));
  char hexFound[17];
  char hexWrote[17];
  HexBytes(found, hexFound);
  HexBytes(kNewSlots, hexWrote);
  // A record of set's form and length: its identity, both byte strings, the time and the path.
  char record[4352];
  const int recordLength = std::snprintf(
      record, sizeof record,
      "write id=%016llx time=%s volume=%llu index=%llu size=%lld offset=%lld found=%s "
      "wrote=%s path=\"%s\"\n",
      static_cast<unsigned long long>(id), stamp, static_cast<unsigned long long>(info.st_dev),
      static_cast<unsigned long long>(info.st_ino), static_cast<long long>(info.st_size),
      kSlotOffset, hexFound, hexWrote, game);
  const int journal = ::open(journalFile, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (recordLength <= 0 || recordLength >= static_cast<int>(sizeof record) || journal < 0 ||
      ::write(journal, record, static_cast<size_t>(recordLength)) != recordLength ||
      ::fdatasync(journal) != 0) {
    return 1;
  }
  unsigned char back[8];
  if (::pwrite(file, kNewSlots, 8, kSlotOffset) != 8 || ::fsync(file) != 0 ||
      ::pread(file, back, 8, kSlotOffset) != 8 || std::memcmp(back, kNewSlots, 8) != 0) {
    return 1;
  }
  char done[96];
  const int doneLength = std::snprintf(done, sizeof done, "done id=%016llx time=%s\n",
                                       static_cast<unsigned long long>(id), stamp);
  if (::write(journal, done, static_cast<size_t>(doneLength)) != doneLength) return 1;
  return ::close(journal) == 0 && ::close(file) == 0 ? 0 : 1;
}

}  // namespace

// durable_change_anchor GAME JOURNAL_FILE
int main(int argc, char** argv) { return argc == 3 ? RunAnchor(argv[1], argv[2]) : 2; }

#else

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

// A copy of the program at `from`, as an installer writes one. A program the linker has just
// written starts slower from the page cache (here up to 0.08 ms more per start, in proportion
// to its size) than one copied or read from the disk, so the programs compared are copies.
void CopyProgram(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open(to.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0755);
  if (in < 0 || out < 0) Die("cannot copy " + from);
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0) Die("cannot read " + from);
    if (got == 0) break;
    if (::write(out, buffer.data(), static_cast<size_t>(got)) != got) Die("cannot write " + to);
  }
  ::close(in);
  if (::close(out) != 0) Die("cannot write " + to);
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

// The value below which `share` of the values lie (0.5: the median), between neighbours.
double Quantile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const double place = share * static_cast<double>(values.size() - 1);
  const auto below = static_cast<size_t>(place);
  const size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (place - static_cast<double>(below));
}
double Median(const std::vector<double>& values) { return Quantile(values, 0.5); }

std::vector<double> Ratios(const std::vector<double>& ours, const std::vector<double>& anchor) {
  std::vector<double> ratios;
  for (size_t i = 0; i < ours.size(); ++i) ratios.push_back(ours[i] / anchor[i]);
  return ratios;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 101;
  std::string tool;
  std::string anchorProgram;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--anchor" && i + 1 < argc) {
      anchorProgram = argv[++i];
    } else if (tool.empty()) {
      tool = arg;
    } else {
      tool.clear();
      break;
    }
  }
  if (tool.empty()) {
    std::fprintf(stderr,
                 "usage: cli_set_bench [--runs N] [--anchor DURABLE_CHANGE_ANCHOR] "
                 "BRINDLEMARK_SLOTS\n");
    return 2;
  }
  std::error_code error;
  if (anchorProgram.empty()) {
    // Built beside this program.
    anchorProgram = (std::filesystem::read_symlink("/proc/self/exe", error).parent_path() /
                     "durable_change_anchor")
                        .string();
    if (error) Die("cannot find this program's own file");
  }

  std::string folder = "/tmp/brindlemark-cli-bench-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) Die("mkdtemp");
  const std::string game = folder + "/pes2012.exe";
  const std::string anchorGame = folder + "/anchor/pes2012.exe";
  const std::string patch = folder + "/slots.bin";
  const std::string journal = folder + "/journal";
  const std::string anchorJournal = folder + "/anchor/journal.txt";
  const std::string plainFile = folder + "/plain";
  if (::mkdir((folder + "/anchor").c_str(), 0700) != 0 ||
      ::mkdir((folder + "/settings").c_str(), 0700) != 0) {
    Die("mkdir");
  }
  // No team list of the user's: both programs read none.
  ::setenv("BRINDLEMARK_SETTINGS_FOLDER", (folder + "/settings").c_str(), 1);
  const std::string toolCopy = folder + "/brindlemark-slots";
  const std::string anchorCopy = folder + "/anchor/durable_change_anchor";
  CopyProgram(tool, toolCopy);
  CopyProgram(anchorProgram, anchorCopy);
  // A Windows program of the game's size with the slots in its data, as the player's file is:
  // set checks its headers and writes it without --force.
  const std::vector<unsigned char> program =
      brindlemark::test::GameProgramBytes({{100, 121, 327, 192}});
  WriteFile(game, program);
  WriteFile(anchorGame, program);  // a file of its own, so that the two flush the same
  WriteFile(patch, std::vector<unsigned char>(std::begin(kNewSlots), std::end(kNewSlots)));
  WriteFile(plainFile, {'x'});
  const std::string noJournal = plainFile + "/journal";  // under a file: can never be made

  const std::vector<std::string> set = {toolCopy, "set", game, "1=192", "2=327", "3=121",
                                        "4=100"};
  const std::vector<std::string> anchor = {anchorCopy, anchorGame, anchorJournal};
  const std::vector<std::string> dd = {"dd", "if=" + patch, "of=" + game, "bs=8", "count=1",
                                       "seek=" + std::to_string(kSlotOffset), "oflag=seek_bytes",
                                       "conv=notrunc,fsync", "status=none"};
  // Warm-up: page cache, loader, the journals' first lines.
  TimeProcess(set, journal);
  TimeProcess(anchor);
  TimeProcess(set, noJournal);
  TimeProcess(dd);
  std::vector<double> journaled, floor, bare, ddTimes;
  for (int i = 0; i < runs; ++i) {
    floor.push_back(TimeProcess(anchor));
    journaled.push_back(TimeProcess(set, journal));
    bare.push_back(TimeProcess(set, noJournal));
    ddTimes.push_back(TimeProcess(dd));
  }
  std::filesystem::remove_all(folder, error);

  const std::vector<double> toFloor = Ratios(journaled, floor);
  const std::vector<double> toDd = Ratios(journaled, ddTimes);
  const double floorRatio = Median(toFloor);
  const double ddRatio = Median(toDd);
  std::printf("cli_set_bench: %d rounds of the four in turn, on a Windows program of %llu bytes\n",
              runs, static_cast<unsigned long long>(program.size()));
  std::printf("  %-44s %10s   %s\n", "", "median", "set's ratio: median [p25-p75]");
  std::printf("  %-44s %7.3f ms   %.3f [%.3f-%.3f]   goal: at most 1.10\n",
              "the least durable change (the anchor)", Median(floor), floorRatio,
              Quantile(toFloor, 0.25), Quantile(toFloor, 0.75));
  std::printf("  %-44s %7.3f ms   %.3f [%.3f-%.3f]   goal: at most 1.0\n", "dd conv=notrunc,fsync",
              Median(ddTimes), ddRatio, Quantile(toDd, 0.25), Quantile(toDd, 0.75));
  std::printf("  %-44s %7.3f ms\n", "brindlemark-slots set, with its journal", Median(journaled));
  std::printf("  %-44s %7.3f ms   (the journal adds %.3f ms)\n",
              "brindlemark-slots set, no journal", Median(bare),
              Median(journaled) - Median(bare));
  std::printf("  (copies of %s and %s)\n", tool.c_str(), anchorProgram.c_str());
  std::printf("goal %s: brindlemark-slots set, with its journal, at most 1.10 x the least durable "
              "change (%.3f)\n",
              floorRatio <= 1.10 ? "met" : "NOT met", floorRatio);
  std::printf("goal %s: brindlemark-slots set, with its journal, at most 1.0 x dd (%.3f)\n",
              ddRatio <= 1.0 ? "met" : "NOT met", ddRatio);
  return 0;
}

#endif  // BRINDLEMARK_DURABLE_CHANGE_ANCHOR
