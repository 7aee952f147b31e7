// A bounded mutation fuzzer of a Button_XP's stored settings through the real loader, under
// Wine: libFuzzer does not exist for mingw-w64, so this is its own small driver. It starts from
// the property bag's seed texts, mutates them (bytes of the text, and values of the parsed bag:
// picture bytes, font sizes, numbers, texts), and loads every result into a Button_XP in a real
// host window (the parser, the picture and font objects, the system's picture loader, the first
// paint, a hover repaint). A crash ends the process and fails the test; the input that was
// being tried is in load_fuzz_last.txt of the working folder. No click is sent: clicks open
// addresses and play sounds, which the table of hostile settings tests apart.
//
//   button_xp_load_fuzz SEED_FOLDER [--runs N] [--seconds S] [--seed K]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "controls/button_xp/load_button_xp.h"
#include "controls/button_xp/sound_path.h"
#include "forms/font.h"
#include "forms/property_bag.h"

namespace {

using namespace brindlemark;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

std::string ReadAll(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> Seeds(const std::wstring& folder) {
  std::vector<std::string> seeds;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return seeds;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      seeds.push_back(ReadAll(folder + L"\\" + found.cFileName));
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(seeds.begin(), seeds.end());  // the same order on every run
  return seeds;
}

class Mutator {
 public:
  explicit Mutator(unsigned seed) : random_(seed) {}

  std::size_t Below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  bool OneIn(std::size_t n) { return Below(n) == 0; }

  // Values that sit on the edges of what a field holds.
  std::uint32_t Interesting32() {
    static constexpr std::uint32_t kValues[] = {0,          1,          2,          7,
                                                8,          16,         32,         40,
                                                0x7F,       0x80,       0xFF,       0x100,
                                                0x7FFF,     0x8000,     0xFFFF,     0x10000,
                                                0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
    return kValues[Below(std::size(kValues))];
  }

  void MutateBytes(Bytes& bytes) {
    const std::size_t steps = 1 + Below(4);
    for (std::size_t step = 0; step < steps; ++step) {
      switch (Below(6)) {
        case 0:  // a 16- or 32-bit field set to an edge value
          if (bytes.size() >= 4) {
            const std::size_t at = Below(bytes.size() - 3);
            const std::uint32_t value = Interesting32();
            const std::size_t width = OneIn(2) ? 2 : 4;
            for (std::size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
          }
          break;
        case 1:  // a bit flipped
          if (!bytes.empty()) bytes[Below(bytes.size())] ^= static_cast<std::uint8_t>(1u << Below(8));
          break;
        case 2:  // cut short
          bytes.resize(Below(bytes.size() + 1));
          break;
        case 3:  // bytes added
          bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(Below(bytes.size() + 1)),
                       Below(64) + 1, static_cast<std::uint8_t>(Below(256)));
          break;
        case 4:  // a random byte
          if (!bytes.empty()) bytes[Below(bytes.size())] = static_cast<std::uint8_t>(Below(256));
          break;
        default:  // a run copied over another place
          if (bytes.size() >= 8) {
            const std::size_t from = Below(bytes.size() - 4), to = Below(bytes.size() - 4);
            const std::size_t length = std::min<std::size_t>(1 + Below(16), bytes.size() - std::max(from, to));
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), length,
                        bytes.begin() + static_cast<std::ptrdiff_t>(to));
          }
      }
    }
  }

  std::string MutateText(std::string text) {
    Bytes bytes(text.begin(), text.end());
    MutateBytes(bytes);
    return std::string(bytes.begin(), bytes.end());
  }

  forms::Value MutateValue(const forms::Value& value, const std::vector<forms::StoredPicture>& pictures) {
    using namespace brindlemark::forms;
    if (auto* picture = std::get_if<StoredPicture>(&value)) {
      if (pictures.empty() || OneIn(8)) return StoredPicture::Empty();
      StoredPicture next = pictures[Below(pictures.size())];
      MutateBytes(next.bytes);
      if (next.bytes.empty()) return StoredPicture::None();
      (void)picture;
      return next;
    }
    if (auto* font = std::get_if<FontData>(&value)) {
      static constexpr float kSizes[] = {0.0f, -1.0f, 1e-30f, 0.5f, 8.25f, 2160.0f, 2160.5f,
                                         30000.0f, 100000.0f, 1e7f, 1.7e9f, 3e38f,
                                         std::numeric_limits<float>::max(),
                                         std::numeric_limits<float>::denorm_min()};
      FontData next = *font;
      switch (Below(4)) {
        case 0: next.size = kSizes[Below(std::size(kSizes))]; break;
        case 1: next.weight = static_cast<std::int16_t>(Interesting32()); break;
        case 2: next.charset = static_cast<std::int16_t>(Interesting32()); break;
        default: next.name = std::u16string(Below(300), u'W');
      }
      return next;
    }
    if (std::holds_alternative<std::u16string>(value)) {
      static const std::u16string kTexts[] = {
          u"", u"file:///Z:/tmp/marker.exe", u"FILE:Z:\\tmp\\marker.exe", u"\\\\server\\share\\x.wav",
          u"\\\\?\\UNC\\server\\share\\x.wav", u"http://example.invalid/", u"mailto:a@example.invalid",
          u"COM1", u"&&&&&&&&", std::u16string(20000, u'X')};
      return kTexts[Below(std::size(kTexts))];
    }
    if (std::holds_alternative<std::int16_t>(value)) return static_cast<std::int16_t>(Interesting32());
    if (std::holds_alternative<std::int32_t>(value)) return static_cast<std::int32_t>(Interesting32());
    if (std::holds_alternative<Colour>(value)) return Colour{Interesting32()};
    if (std::holds_alternative<float>(value)) return static_cast<float>(static_cast<std::int32_t>(Interesting32()));
    return !std::get<bool>(value);
  }

 private:
  std::mt19937 random_;
};

struct Counts {
  int tried = 0, parsed = 0, loaded = 0, refused = 0;
  std::map<std::string, int> reasons;
};

// The first words of a load error, to count refusals by kind.
std::string KindOf(const std::string& message) {
  const std::size_t colon = message.find(": ", message.find('"') == std::string::npos ? 0 : message.find('"'));
  return message.substr(0, std::min<std::size_t>(message.size(), colon == std::string::npos ? 60 : colon + 40));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: button_xp_load_fuzz SEED_FOLDER [--runs N] [--seconds S] [--seed K]\n");
    return 2;
  }
  int runs = 1500;
  double seconds = 90;
  unsigned seed = 20120101;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::wstring option = argv[i];
    if (option == L"--runs") runs = _wtoi(argv[i + 1]);
    else if (option == L"--seconds") seconds = _wtof(argv[i + 1]);
    else if (option == L"--seed") seed = static_cast<unsigned>(_wtoi(argv[i + 1]));
  }
  const std::vector<std::string> seeds = Seeds(argv[1]);
  if (seeds.empty()) {
    std::fprintf(stderr, "button_xp_load_fuzz: no seeds in the folder\n");
    return 2;
  }
  std::vector<forms::PropertyBag> bags;
  std::vector<forms::StoredPicture> pictures;
  for (const std::string& text : seeds) {
    auto bag = forms::ParsePropertyBag(text);
    if (!bag) continue;
    for (const auto& [key, value] : bag->Entries()) {
      if (auto* picture = std::get_if<forms::StoredPicture>(&value);
          picture && picture->kind == forms::StoredPicture::Kind::kImage) {
        pictures.push_back(*picture);
      }
    }
    bags.push_back(std::move(*bag));
  }

  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"BrindlemarkLoadFuzzParent";
  RegisterClassW(&windowClass);
  HWND parent = CreateWindowExW(0, windowClass.lpszClassName, L"load fuzz", WS_POPUP, 0, 0, 400,
                                300, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (parent == nullptr) {
    std::fprintf(stderr, "button_xp_load_fuzz: no parent window (no display?)\n");
    return 2;
  }
  forms::UserControlPlacement placement;
  placement.parent = parent;
  placement.left = 120;
  placement.top = 120;
  placement.width = 4335;
  placement.height = 375;
  placement.displayName = L"cmd_Save";
  placement.ambientFont = forms::Font::Create();

  // The control must never hand the system what stored settings may not reach.
  ButtonXpSystem system;
  system.playSound = [](const std::wstring& path) {
    if (!IsLocalSoundPath(path)) {
      std::fprintf(stderr, "button_xp_load_fuzz: a sound path that is not local was played\n");
      std::abort();
    }
    return true;
  };
  system.shellOpen = [](HWND, const std::wstring& address) {
    if (address.rfind(L"mailto:", 0) != 0) {
      std::fprintf(stderr, "button_xp_load_fuzz: the shell was asked to open a non-mail address\n");
      std::abort();
    }
  };

  Mutator mutator(seed);
  Counts counts;
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  const auto started = Clock::now();
  for (int run = 0; run < runs && Clock::now() < deadline; ++run) {
    std::string text;
    if (mutator.OneIn(4)) {
      text = mutator.MutateText(seeds[mutator.Below(seeds.size())]);
    } else {
      forms::PropertyBag bag = bags[mutator.Below(bags.size())];
      const std::size_t changes = 1 + mutator.Below(3);
      for (std::size_t i = 0; i < changes && !bag.Empty(); ++i) {
        const auto& [key, value] = bag.Entries()[mutator.Below(bag.Entries().size())];
        const std::string name = key;
        (void)bag.Write(name, mutator.MutateValue(value, pictures), value);
      }
      text = forms::WritePropertyBag(bag);
    }
    {
      std::ofstream last("load_fuzz_last.txt", std::ios::binary | std::ios::trunc);
      last << text;
    }
    ++counts.tried;
    if (forms::ParsePropertyBag(text)) ++counts.parsed;
    auto loaded = LoadButtonXp(placement, text, system);
    if (!loaded) {
      ++counts.refused;
      ++counts.reasons[KindOf(loaded.error().message)];
      continue;
    }
    ++counts.loaded;
    HWND window = loaded->button->hwnd();
    SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));  // the hover look and picture
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    loaded->host->Destroy();
  }
  DestroyWindow(parent);
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  std::printf("button_xp_load_fuzz: seed %u, %d inputs in %.1f s: %d parse, %d loaded, %d refused\n",
              seed, counts.tried, elapsed, counts.parsed, counts.loaded, counts.refused);
  for (const auto& [reason, count] : counts.reasons) std::printf("  %6d  %s\n", count, reason.c_str());
  // A run that loaded nothing or refused nothing tried too little to mean anything.
  if (counts.loaded == 0 || counts.refused == 0) {
    std::fprintf(stderr, "button_xp_load_fuzz: too few inputs loaded or refused\n");
    return 1;
  }
  return 0;
}
