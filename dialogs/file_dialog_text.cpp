#include "dialogs/file_dialog_text.h"

namespace brindlemark {

std::optional<std::wstring> BuildFilterList(std::wstring_view filter) {
  if (filter.empty()) return std::nullopt;
  std::wstring list;
  list.reserve(filter.size() + 1);
  size_t start = 0;
  while (true) {
    size_t bar = filter.find(L'|', start);
    list.append(filter.substr(start, bar == std::wstring_view::npos ? filter.npos : bar - start));
    list.push_back(L'\0');
    if (bar == std::wstring_view::npos) break;
    start = bar + 1;
  }
  return list;
}

std::wstring PathFromFileBuffer(std::wstring_view buffer) {
  size_t first = buffer.find_first_not_of(L' ');
  if (first == std::wstring_view::npos) return {};
  size_t last = buffer.find_last_not_of(L' ');
  std::wstring_view trimmed = buffer.substr(first, last - first + 1);
  return std::wstring(trimmed.substr(0, trimmed.find(L'\0')));
}

std::wstring LastPathComponent(std::wstring_view path) {
  size_t slash = path.rfind(L'\\');
  std::wstring_view last = slash == std::wstring_view::npos ? path : path.substr(slash + 1);
  return std::wstring(last.substr(0, last.find(L'\0')));
}

}  // namespace brindlemark
