// Files for tests: a temporary folder per test, and game-sized files with a recognisable pattern
// so that a test can tell that no byte outside the slot block changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brindlemark::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Byte i of a pattern file: never constant over a stretch, so shifts and overwrites show.
std::uint8_t PatternByte(std::uint64_t i);
std::vector<std::uint8_t> PatternBytes(std::uint64_t length);
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path);

// The first index where a and b differ outside [from, to), or -1 if none (lengths must match).
std::int64_t FirstDifferenceOutside(const std::vector<std::uint8_t>& a,
                                    const std::vector<std::uint8_t>& b, std::uint64_t from,
                                    std::uint64_t to);

// For failure messages: wide text as UTF-8.
std::string Narrow(const std::wstring& text);

}  // namespace brindlemark::test
