#include "dialogs/file_dialog_text.h"

#include "basics/decimal_text.h"
#include "basics/joined_text.h"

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

std::wstring DialogErrorText(unsigned long code) {
  struct Known {
    unsigned long code;
    const wchar_t* name;
    const wchar_t* meaning;
  };
  // commdlg.h's and cderr.h's codes of the file dialogs and of every common dialog.
  static constexpr Known kKnown[] = {
      {0x0001, L"CDERR_STRUCTSIZE", L"the dialog was given a record of the wrong size"},
      {0x0002, L"CDERR_INITIALIZATION", L"the dialog could not start (too little memory)"},
      {0x0003, L"CDERR_NOTEMPLATE", L"the dialog's template is missing"},
      {0x0004, L"CDERR_NOHINSTANCE", L"the dialog was given no module for its template"},
      {0x0005, L"CDERR_LOADSTRFAILURE", L"the dialog could not load one of its texts"},
      {0x0006, L"CDERR_FINDRESFAILURE", L"the dialog could not find one of its resources"},
      {0x0007, L"CDERR_LOADRESFAILURE", L"the dialog could not load one of its resources"},
      {0x0008, L"CDERR_LOCKRESFAILURE", L"the dialog could not lock one of its resources"},
      {0x0009, L"CDERR_MEMALLOCFAILURE", L"the dialog could not get the memory it needs"},
      {0x000A, L"CDERR_MEMLOCKFAILURE", L"the dialog could not lock the memory it needs"},
      {0x000B, L"CDERR_NOHOOK", L"the dialog was told to use a hook it was not given"},
      {0x000C, L"CDERR_REGISTERMSGFAIL", L"the dialog could not register its messages"},
      {0xFFFF, L"CDERR_DIALOGFAILURE", L"the dialog window could not be made"},
      {0x3001, L"FNERR_SUBCLASSFAILURE", L"the dialog could not set up its lists (too little memory)"},
      {0x3002, L"FNERR_INVALIDFILENAME", L"the file name is not valid"},
      {0x3003, L"FNERR_BUFFERTOOSMALL", L"the chosen path is longer than the dialog's buffer"},
  };
  const std::wstring hex = HexText(code, 4);
  for (const Known& known : kKnown) {
    if (known.code == code) return Formatted("{} ({}, 0x{})", {known.meaning, known.name, hex});
  }
  return Formatted("the dialog failed for a reason it does not name (0x{})", {hex});
}

}  // namespace brindlemark
