/*
 * Gives the tests temporary folders, repeatable file contents, whole-file reading and writing, a
 * comparison that skips one range, and wide text made printable. File helpers throw when they
 * fail, so a test stops instead of comparing incomplete data.
 */
#include "tests/portable/test_files.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace brindlemark::test {

TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() /
                     ("brindlemark-test-" + std::to_string(random() % 1000000000ULL));
    // False means the folder already exists, perhaps from another run, so a new number is tried
    // and that folder is never adopted or later deleted.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// Depends on the index alone, so a shorter pattern is a prefix of a longer one. Indexes 0 to 3
// give 00, BB, 77, 33.
std::uint8_t PatternByte(std::uint64_t i) {
  return static_cast<std::uint8_t>((i * 2654435761ULL) >> 13);
}

std::vector<std::uint8_t> PatternBytes(std::uint64_t length) {
  std::vector<std::uint8_t> bytes(length);
  for (std::uint64_t i = 0; i < length; ++i) bytes[i] = PatternByte(i);
  return bytes;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // Truncates an existing file in place, so the path still names the same file afterwards.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write test file " + path.string());
}

// In one read: game-sized files (18 MB) are compared after nearly every step.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("cannot read test file " + path.string());
  std::vector<std::uint8_t> bytes(static_cast<size_t>(in.tellg()));
  // Opening at the end gave the size; reading must start again from the front.
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in) throw std::runtime_error("cannot read test file " + path.string());
  return bytes;
}

std::int64_t FirstDifferenceOutside(const std::vector<std::uint8_t>& a,
                                    const std::vector<std::uint8_t>& b, std::uint64_t from,
                                    std::uint64_t to) {
  // Sizes 10 and 12 give 10, even if an earlier byte differs.
  if (a.size() != b.size()) return static_cast<std::int64_t>(std::min(a.size(), b.size()));
  for (std::uint64_t i = 0; i < a.size(); ++i) {
    if ((i < from || i >= to) && a[i] != b[i]) return static_cast<std::int64_t>(i);
  }
  return -1;
}

// Encodes as UTF-8: 0xB9 becomes C2 B9.
std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t w : text) {
    auto c = static_cast<std::uint32_t>(w);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | ((c >> 12) & 0x0F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace brindlemark::test
