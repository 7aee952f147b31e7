// A program that keeps the journal as the editor and the tool do, for tests that start several
// at once: in one world, or a Windows one under Wine beside a Linux one on the same folder.
//   journal_writer append FOLDER COUNT TAG READY GO   creates READY, waits (up to 60 s) for GO,
//                                                     then appends and completes COUNT records
//                                                     whose slot 1 is TAG and slot 2 their number
//   journal_writer count FOLDER                       prints "records R complete C damaged D
//                                                     distinct N" (N: distinct TAG/number pairs)
// Exit status 0, or 1 with the reason on stderr.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "journal/slot_journal.h"
#include "tests/portable/test_files.h"

namespace {

using namespace brindlemark;

int Append(const GamePath& folder, int count, TeamId tag, const std::filesystem::path& ready,
           const std::filesystem::path& go) {
  std::ofstream(ready).put('1');
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::filesystem::exists(go)) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::fputs("journal_writer: no start signal within 60 s\n", stderr);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  JournalLimits limits;
  limits.lockWait = std::chrono::seconds(30);
  const SlotJournal journal(folder, limits);
  for (int i = 0; i < count; ++i) {
    JournalWrite write;
    write.path = std::filesystem::path("pes2012.exe").native();
    write.found = EncodeSlotBlock({{tag, 0, 0, 0}});
    write.wrote = EncodeSlotBlock({{tag, static_cast<TeamId>(i), 0, 0}});
    auto added = journal.Append(write);
    if (!added) {
      std::fprintf(stderr, "journal_writer: %s\n", test::Narrow(added.error().message).c_str());
      return 1;
    }
    if (auto done = journal.MarkComplete(*added); !done) {
      std::fprintf(stderr, "journal_writer: %s\n", test::Narrow(done.error().message).c_str());
      return 1;
    }
  }
  return 0;
}

int Count(const GamePath& folder) {
  auto read = SlotJournal(folder).Read();
  if (!read) {
    std::fprintf(stderr, "journal_writer: %s\n", test::Narrow(read.error().message).c_str());
    return 1;
  }
  std::size_t complete = 0;
  std::set<std::pair<TeamId, TeamId>> distinct;
  for (const JournalRecord& record : read->records) {
    complete += record.complete ? 1 : 0;
    const SlotBlock wrote = DecodeSlotBlock(record.wrote);
    distinct.emplace(wrote.slots[0], wrote.slots[1]);
  }
  for (const JournalDamage& damage : read->damage) {
    std::fprintf(stderr, "damaged: %s\n", test::Narrow(damage.Text()).c_str());
  }
  std::printf("records %zu complete %zu damaged %zu distinct %zu\n", read->records.size(),
              complete, read->damage.size(), distinct.size());
  return 0;
}

int Run(const std::vector<std::filesystem::path>& args) {
  if (args.size() == 3 && args[1] == "count") return Count(args[2].native());
  if (args.size() == 7 && args[1] == "append") {
    return Append(args[2].native(), std::stoi(args[3].string()),
                  static_cast<TeamId>(std::stoi(args[4].string())), args[5], args[6]);
  }
  std::fputs("usage: journal_writer append FOLDER COUNT TAG READY GO | count FOLDER\n", stderr);
  return 1;
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  std::vector<std::filesystem::path> args(argv, argv + argc);
  return Run(args);
}
