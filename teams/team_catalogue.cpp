#include "teams/team_catalogue.h"

#include <string>

namespace brindlemark {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c; }

bool SameIgnoringCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace

std::array<std::wstring_view, 8> CatalogueNames() {
  std::array<std::wstring_view, 8> names{};
  for (size_t i = 0; i < TeamCatalogue.size(); ++i) names[i] = TeamCatalogue[i].name;
  return names;
}

std::optional<TeamId> TeamIdForName(std::wstring_view name) {
  for (const TeamEntry& entry : TeamCatalogue) {
    if (entry.name == name) return entry.id;
  }
  return std::nullopt;
}

std::optional<std::wstring_view> TeamNameForText(std::wstring_view text) {
  for (const TeamEntry& entry : TeamCatalogue) {
    if (TeamIdToText(entry.id) == text) return entry.name;
  }
  return std::nullopt;
}

std::optional<TeamId> TeamIdForTypedName(std::wstring_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  for (std::wstring_view name : CatalogueNames()) {
    if (SameIgnoringCase(name, text)) return TeamIdForName(name);
  }
  return std::nullopt;
}

}  // namespace brindlemark
