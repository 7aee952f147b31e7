/*
 * Keeps the teams in the order they were added, with one index by identifier and one by folded
 * name. Both indexes hold position + 1, so that 0 can mean free. Add is where a team enters: it
 * asks both indexes first, then extends the entries, the names and the indexes together. Teams are
 * never removed, so positions stay valid and a search by name may stop at the first empty slot.
 */
#include "teams/team_list.h"

#include <algorithm>

#include "teams/team_name_case.h"

namespace brindlemark {

namespace {

constexpr std::size_t kIdentifiers = 65536;

// Going through the unsigned type gives negative identifiers a slot too: -1 uses 65535 and -32768
// uses 32768.
std::size_t IdSlot(TeamId id) { return static_cast<std::uint16_t>(id); }

// FNV-1a over the folded name's units.
std::size_t HashOf(std::wstring_view folded) {
  std::uint32_t hash = 2166136261u;
  for (wchar_t c : folded) hash = (hash ^ static_cast<std::uint32_t>(c)) * 16777619u;
  return hash;
}

bool FoldsTo(std::wstring_view name, std::wstring_view folded) {
  if (name.size() != folded.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (FoldLetterCase(name[i]) != folded[i]) return false;
  }
  return true;
}

}  // namespace

TeamList::TeamList() : byId_(kIdentifiers), byFoldedName_(64) {
  for (const TeamListEntry& entry : kBuiltInEntries) {
    Add(entry.id, entry.name, entry.origin);
  }
}

std::size_t TeamList::AddFile(std::wstring shownName) {
  files_.push_back(std::move(shownName));
  return files_.size();
}

std::wstring_view TeamList::FileName(std::size_t file) const {
  if (file == 0 || file > files_.size()) return {};
  return files_[file - 1];
}

std::size_t TeamList::NameSlot(std::wstring_view folded) const {
  // The mask needs a table size that is a power of two: it starts at 64 and only doubles. At least
  // half the slots are empty, which is what ends the loop; after slot 63 of 64 it goes on at 0.
  const std::size_t mask = byFoldedName_.size() - 1;
  std::size_t slot = HashOf(folded) & mask;
  while (byFoldedName_[slot] != 0 && !FoldsTo(entries_[byFoldedName_[slot] - 1u].name, folded)) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

// A new size changes the mask, so each entry's slot is worked out afresh from entries_.
void TeamList::GrowNameIndex() {
  byFoldedName_.assign(byFoldedName_.size() * 2, 0);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    byFoldedName_[NameSlot(FoldedName(entries_[i].name))] = static_cast<std::uint32_t>(i + 1);
  }
}

TeamAdded TeamList::Add(TeamId id, std::wstring_view name, TeamOrigin origin) {
  const std::wstring folded = FoldedName(name);
  // The identifier is asked before the name, so a team that clashes on both is reported for its
  // identifier. "Repeated" needs the exact name: 192 with "FC Porto" counts as kIdentifierListed.
  if (const std::uint32_t same = byId_[IdSlot(id)]; same != 0) {
    const bool repeated = entries_[same - 1u].name == name;
    return {repeated ? TeamAdded::Outcome::kRepeated : TeamAdded::Outcome::kIdentifierListed,
            same - 1u};
  }
  if (const std::uint32_t same = byFoldedName_[NameSlot(folded)]; same != 0) {
    return {TeamAdded::Outcome::kNameListed, same - 1u};
  }
  std::wstring_view kept = name;
  // Built-in names are literals and need no copy. A file's name may point into text that is freed
  // after loading, so it gets its own heap array, whose address holds when storage_ grows.
  if (origin.file != 0) {
    auto copy = std::make_unique<wchar_t[]>(name.size() + 1);
    std::copy(name.begin(), name.end(), copy.get());
    kept = std::wstring_view(copy.get(), name.size());
    storage_.push_back(std::move(copy));
  }
  const std::size_t index = entries_.size();
  entries_.push_back(TeamListEntry{kept, id, origin});
  names_.push_back(kept);
  byId_[IdSlot(id)] = static_cast<std::uint32_t>(index + 1);
  // The 33rd team makes 66 > 64 and doubles the table to 128. The entry is already in entries_, so
  // the rebuild indexes it as well.
  if (2 * entries_.size() > byFoldedName_.size()) {
    GrowNameIndex();
  } else {
    byFoldedName_[NameSlot(folded)] = static_cast<std::uint32_t>(index + 1);
  }
  return {TeamAdded::Outcome::kAdded, index};
}

std::optional<std::size_t> TeamList::FindId(TeamId id) const {
  if (const std::uint32_t at = byId_[IdSlot(id)]; at != 0) return at - 1u;
  return std::nullopt;
}

std::optional<std::size_t> TeamList::FindFoldedName(std::wstring_view folded) const {
  if (const std::uint32_t at = byFoldedName_[NameSlot(folded)]; at != 0) return at - 1u;
  return std::nullopt;
}

}  // namespace brindlemark
