#include "teams/team_catalogue.h"

#include <string>

namespace brindlemark {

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

}  // namespace brindlemark
