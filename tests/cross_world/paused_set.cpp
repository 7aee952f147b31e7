// brindlemark-paused-set: `brindlemark-slots set` with a pause between its read and its write,
// for the races between the Windows and the Linux programs (built for both). It holds the lock
// all the while, as a set does.
//
//   brindlemark-paused-set FILE SLOT=ID... [--paused MARK --go GO [--at-mapping]]
//                          [--waiting MARK]
//
// Once it holds the lock and has read the slots it makes the file MARK of --paused and waits
// (up to a minute) for the file GO to exist before it writes; with --at-mapping it pauses there
// later, once the block's page is mapped for the write and before anything is copied into it.
// --waiting's MARK is made when it finds the lock held by another program and starts waiting. Prints the slots it left
// (or the error) and exits 0 (4 on a failure, 2 on a command line it does not understand).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "basics/utf8_text.h"
#include "slots/slot_block.h"

namespace {

namespace fs = std::filesystem;
using namespace brindlemark;

void Mark(const fs::path& path) { std::ofstream(path) << "1\n"; }

bool WaitFor(const fs::path& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: brindlemark-paused-set FILE SLOT=ID... [--paused MARK --go GO "
                       "[--at-mapping]] [--waiting MARK]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string file = argv[1];
  SlotChanges changes;
  fs::path paused;
  fs::path go;
  fs::path waiting;
  bool atMapping = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--at-mapping") {
      atMapping = true;
    } else if ((arg == "--paused" || arg == "--go" || arg == "--waiting") && i + 1 < argc) {
      (arg == "--paused" ? paused : arg == "--go" ? go : waiting) = argv[++i];
    } else if (arg.size() > 2 && arg[0] >= '1' && arg[0] <= '4' && arg[1] == '=') {
      changes[static_cast<size_t>(arg[0] - '1')] = static_cast<TeamId>(std::stoi(arg.substr(2)));
    } else {
      return Usage();
    }
  }
  if (paused.empty() != go.empty()) return Usage();

  SlotChangeHooks hooks;
  bool marked = false;  // the wait is polled: mark its start once
  if (!waiting.empty()) {
    hooks.waiting.whileWaiting = [&] {
      if (!std::exchange(marked, true)) Mark(waiting);
    };
  }
  bool noGo = false;
  if (!paused.empty() && atMapping) {
    hooks.viewMapped = [&] {
      Mark(paused);
      noGo = !WaitFor(go);
    };
  } else if (!paused.empty()) {
    hooks.beforeWrite = [&](const SlotChangeState&) -> Expected<void, FileError> {
      Mark(paused);
      if (!WaitFor(go)) return Fail(FileError{L"no go within a minute"});
      return {};
    };
  }
#if defined(_WIN32)
  const GamePath path(file.begin(), file.end());
#else
  const GamePath path = file;
#endif
  auto changed = ChangeSlots(path, changes, hooks);
  if (noGo) std::fprintf(stderr, "no go within a minute\n");
  if (!changed) {
    std::fprintf(stderr, "%s\n", Utf8FromWide(changed.error().message).c_str());
    return 4;
  }
  std::printf("%d %d %d %d\n", changed->slots[0], changed->slots[1], changed->slots[2],
              changed->slots[3]);
  return 0;
}
