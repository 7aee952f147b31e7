#include "tools/team_names.h"

#include <algorithm>
#include <limits>
#include <string>

#include "teams/team_catalogue.h"
#include "teams/team_name_case.h"

namespace brindlemark::tool {

namespace {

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

// How far `text` is from `name` (both folded): 0 when it is part of the name, else the fewest edits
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

std::vector<std::wstring_view> ClosestTeamNames(std::wstring_view text) {
  std::vector<std::wstring_view> closest;
  if (text.size() < kShortestPart) return closest;
  const std::wstring folded = FoldedName(text);
  const size_t allowed = std::max<size_t>(1, folded.size() / 3);
  size_t best = std::numeric_limits<size_t>::max();
  for (std::wstring_view name : CatalogueNames()) {
    const size_t distance = Distance(folded, FoldedName(name));
    if (distance > allowed || distance > best) continue;
    if (distance < best) closest.clear();
    best = distance;
    closest.push_back(name);
  }
  return closest;
}

}  // namespace brindlemark::tool
