#include "basics/first_places.h"

namespace brindlemark {

namespace {

// FNV-1a over the bytes, mixed at the end so that the low bits, which pick the slot, depend on
// all of them.
std::uint64_t Hash(std::string_view text) {
  std::uint64_t hash = 0xCBF29CE484222325u;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDu;
  return hash ^ (hash >> 33);
}

}  // namespace

std::size_t FirstPlaces::SlotOf(std::string_view text) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = static_cast<std::size_t>(Hash(text)) & mask;; slot = (slot + 1) & mask) {
    if (slots_[slot] == 0 || entries_[slots_[slot] - 1].text == text) return slot;
  }
}

std::size_t FirstPlaces::Find(std::string_view text) const {
  if (slots_.empty()) return npos;
  const std::uint32_t taken = slots_[SlotOf(text)];
  return taken == 0 ? npos : entries_[taken - 1].place;
}

std::size_t FirstPlaces::Add(std::string_view text, std::size_t place) {
  if (2 * (entries_.size() + 1) > slots_.size()) {
    // Twice the slots, and every entry in its slot again.
    std::vector<std::uint32_t> grown(slots_.empty() ? 16 : 2 * slots_.size(), 0u);
    slots_.swap(grown);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      slots_[SlotOf(entries_[i].text)] = static_cast<std::uint32_t>(i + 1);
    }
  }
  const std::size_t slot = SlotOf(text);
  if (slots_[slot] != 0) return entries_[slots_[slot] - 1].place;
  entries_.push_back({std::string(text), place});
  slots_[slot] = static_cast<std::uint32_t>(entries_.size());
  return place;
}

}  // namespace brindlemark
