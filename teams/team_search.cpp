#include "teams/team_search.h"

#include <string>

#include "teams/team_name_case.h"

namespace brindlemark {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Whether `name` holds `folded` (a folded text) at `at`, letter case ignored. The typed text is
// folded once; each name is folded only as far as it is compared, so a keystroke allocates
// nothing for the thousands of names it passes.
bool HoldsAt(std::wstring_view name, std::size_t at, std::wstring_view folded) {
  for (std::size_t k = 0; k < folded.size(); ++k) {
    if (FoldLetterCase(name[at + k]) != folded[k]) return false;
  }
  return true;
}

bool Contains(std::wstring_view name, std::wstring_view folded) {
  for (std::size_t at = 1; at + folded.size() <= name.size(); ++at) {
    if (HoldsAt(name, at, folded)) return true;
  }
  return false;
}

}  // namespace

std::wstring_view WithoutBlanksAround(std::wstring_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<std::size_t> FindTypedTeam(std::span<const std::wstring_view> names,
                                         std::wstring_view typed) {
  const std::wstring folded = FoldedName(WithoutBlanksAround(typed));
  if (folded.empty()) return std::nullopt;
  std::optional<std::size_t> starting, containing;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::wstring_view name = names[i];
    if (name.size() < folded.size()) continue;
    if (HoldsAt(name, 0, folded)) {
      // The whole name first: it is the team that Return or leaving the field takes for it.
      if (name.size() == folded.size()) return i;
      if (!starting) starting = i;
    } else if (!starting && !containing && Contains(name, folded)) {
      containing = i;
    }
  }
  return starting ? starting : containing;
}

}  // namespace brindlemark
