#include "tools/team_names.h"

#include <algorithm>
#include <limits>
#include <string>

#include "teams/team_catalogue.h"

namespace brindlemark::tool {

namespace {

// ASCII letters only: the catalogue's names are plain upper-case ASCII, and no other
// character should come to match one of them by a case rule of some locale.
wchar_t FoldCase(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c; }

std::wstring Folded(std::wstring_view text) {
  std::wstring folded(text);
  std::transform(folded.begin(), folded.end(), folded.begin(), FoldCase);
  return folded;
}

// Letters to insert, delete or replace to turn a into b (Levenshtein distance), one row at a time.
size_t EditDistance(std::wstring_view a, std::wstring_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

constexpr size_t kShortestPart = 3;  // shorter texts are part of too many names to mean one

// How far `text` (folded) is from `name`: 0 when it is part of the name, else the fewest edits
// to the whole name or to one of its words.
size_t Distance(const std::wstring& text, std::wstring_view name) {
  if (text.size() >= kShortestPart && name.find(text) != std::wstring_view::npos) return 0;
  size_t best = EditDistance(text, name);
  size_t start = 0;
  while (start < name.size()) {
    size_t end = name.find(L' ', start);
    if (end == std::wstring_view::npos) end = name.size();
    best = std::min(best, EditDistance(text, name.substr(start, end - start)));
    start = end + 1;
  }
  return best;
}

}  // namespace

std::optional<TeamId> TeamIdForNameIgnoringCase(std::wstring_view name) {
  const std::wstring folded = Folded(name);
  for (const TeamEntry& entry : TeamCatalogue) {
    if (entry.name == folded) return entry.id;
  }
  return std::nullopt;
}

std::vector<std::wstring_view> ClosestTeamNames(std::wstring_view text) {
  std::vector<std::wstring_view> closest;
  if (text.size() < kShortestPart) return closest;
  const std::wstring folded = Folded(text);
  const size_t allowed = std::max<size_t>(1, folded.size() / 3);
  size_t best = std::numeric_limits<size_t>::max();
  for (const TeamEntry& entry : TeamCatalogue) {
    const size_t distance = Distance(folded, entry.name);
    if (distance > allowed || distance > best) continue;
    if (distance < best) closest.clear();
    best = distance;
    closest.push_back(entry.name);
  }
  return closest;
}

}  // namespace brindlemark::tool
