// write_game_program: the tests' game file for scripts, the same small valid Windows program of
// the game's size that tests/portable/game_program.h makes for the C++ tests.
//   write_game_program FILE [SLOT1 SLOT2 SLOT3 SLOT4]     (slots 100 121 327 192 by default)
// Built for both worlds: the Windows one takes its arguments as UTF-16, so any name arrives.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/portable/game_program.h"

namespace {

template <typename Char>
int Write(int argc, Char** argv) {
  if (argc != 2 && argc != 6) {
    std::fprintf(stderr, "usage: write_game_program FILE [SLOT1 SLOT2 SLOT3 SLOT4]\n");
    return 2;
  }
  brindlemark::SlotBlock slots{{100, 121, 327, 192}};
  for (int i = 2; i < argc; ++i) {
    const std::basic_string<Char> text(argv[i]);
    const long value = std::stol(std::string(text.begin(), text.end()));
    if (value < -32768 || value > 32767) {
      std::fprintf(stderr, "write_game_program: slot %d is outside -32768..32767\n", i - 1);
      return 2;
    }
    slots.slots[static_cast<std::size_t>(i - 2)] = static_cast<brindlemark::TeamId>(value);
  }
  brindlemark::test::WriteGameProgram(std::filesystem::path(argv[1]), slots);
  return 0;
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) { return Write(argc, argv); }
#else
int main(int argc, char** argv) { return Write(argc, argv); }
#endif
