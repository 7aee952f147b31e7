// Where each text was first seen: the line of a property bag's first use of a key, the record
// of a journal's identifier. A table of our own instead of std::unordered_map, whose code and
// the standard library's hashing and rehashing policy came to about 5 KB of each Windows
// program for these two uses. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brindlemark {

class FirstPlaces {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // The place given when `text` was first added, or npos.
  std::size_t Find(std::string_view text) const;
  // Adds `text` at `place` unless it was added before: the place it holds now, `place` or the
  // earlier one.
  std::size_t Add(std::string_view text, std::size_t place);

 private:
  struct Entry {
    std::string text;
    std::size_t place;
  };
  // The slot where `text` is, or the empty slot where it would go.
  std::size_t SlotOf(std::string_view text) const;

  std::vector<Entry> entries_;
  // Open addressing over a power-of-two count of slots, at most half of them taken: 0 is empty,
  // otherwise the entry's index plus 1.
  std::vector<std::uint32_t> slots_;
};

}  // namespace brindlemark
