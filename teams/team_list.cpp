#include "teams/team_list.h"

#include "teams/team_name_case.h"

namespace brindlemark {

TeamList::TeamList() {
  for (const TeamListEntry& entry : kBuiltInEntries) {
    byId_.emplace(entry.id, entries_.size());
    byFoldedName_.emplace(FoldedName(entry.name), entries_.size());
    entries_.push_back(entry);
    names_.push_back(entry.name);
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

TeamAdded TeamList::Add(TeamId id, std::wstring_view name, TeamOrigin origin) {
  std::wstring folded = FoldedName(name);
  const auto sameId = byId_.find(id);
  const auto sameName = byFoldedName_.find(folded);
  if (sameId != byId_.end()) {
    const bool repeated = entries_[sameId->second].name == name;
    return {repeated ? TeamAdded::Outcome::kRepeated : TeamAdded::Outcome::kIdentifierListed,
            sameId->second};
  }
  if (sameName != byFoldedName_.end()) return {TeamAdded::Outcome::kNameListed, sameName->second};
  const std::wstring& kept = storage_.emplace_back(name);
  byId_.emplace(id, entries_.size());
  byFoldedName_.emplace(std::move(folded), entries_.size());
  entries_.push_back(TeamListEntry{kept, id, origin});
  names_.push_back(kept);
  return {TeamAdded::Outcome::kAdded, entries_.size() - 1};
}

std::optional<std::size_t> TeamList::FindId(TeamId id) const {
  const auto found = byId_.find(id);
  if (found == byId_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::size_t> TeamList::FindFoldedName(std::wstring_view folded) const {
  const auto found = byFoldedName_.find(folded);
  if (found == byFoldedName_.end()) return std::nullopt;
  return found->second;
}

}  // namespace brindlemark
