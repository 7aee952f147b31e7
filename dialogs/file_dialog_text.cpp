/*
 * Text work around the Windows file dialogs, with no dialog opened here: a bar-separated filter
 * becomes the null-separated list the dialogs read, the buffer they fill becomes a path, and an
 * error code becomes a sentence. The functions share no state and can be called in any order.
 */
#include "dialogs/file_dialog_text.h"

#include "basics/hex_text.h"
#include "basics/joined_text.h"

namespace brindlemark {

// Each bar becomes a null and one more closes the last piece, hence the reserve of size + 1:
// "Sounds|*.wav" gives "Sounds\0*.wav\0". The string's own terminator, read through c_str(), is
// the second null that ends the list.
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

// Spaces go first, then everything from the first null. A null is no space, so spaces just before
// it stay in the path.
std::wstring PathFromFileBuffer(std::wstring_view buffer) {
  size_t first = buffer.find_first_not_of(L' ');
  if (first == std::wstring_view::npos) return {};
  size_t last = buffer.find_last_not_of(L' ');
  std::wstring_view trimmed = buffer.substr(first, last - first + 1);
  return std::wstring(trimmed.substr(0, trimmed.find(L'\0')));
}

// Only a backslash separates: "C:\a\b.wav" gives "b.wav", and a path ending in one gives empty
// text.
std::wstring LastPathComponent(std::wstring_view path) {
  size_t slash = path.rfind(L'\\');
  std::wstring_view last = slash == std::wstring_view::npos ? path : path.substr(slash + 1);
  return std::wstring(last.substr(0, last.find(L'\0')));
}

// Zero, which CommDlgExtendedError returns for a cancelled dialog, is not in the table and would
// read as a failure, so callers must tell a cancel apart first.
std::wstring DialogErrorText(unsigned long code) {
  struct Known {
    unsigned long code;
    const char* name;
    const char* meaning;
  };
  // commdlg.h's and cderr.h's codes of the file dialogs and of every common dialog.
  static constexpr Known kKnown[] = {
      {0x0001, "CDERR_STRUCTSIZE", "the dialog was given a record of the wrong size"},
      {0x0002, "CDERR_INITIALIZATION", "the dialog could not start (too little memory)"},
      {0x0003, "CDERR_NOTEMPLATE", "the dialog's template is missing"},
      {0x0004, "CDERR_NOHINSTANCE", "the dialog was given no module for its template"},
      {0x0005, "CDERR_LOADSTRFAILURE", "the dialog could not load one of its texts"},
      {0x0006, "CDERR_FINDRESFAILURE", "the dialog could not find one of its resources"},
      {0x0007, "CDERR_LOADRESFAILURE", "the dialog could not load one of its resources"},
      {0x0008, "CDERR_LOCKRESFAILURE", "the dialog could not lock one of its resources"},
      {0x0009, "CDERR_MEMALLOCFAILURE", "the dialog could not get the memory it needs"},
      {0x000A, "CDERR_MEMLOCKFAILURE", "the dialog could not lock the memory it needs"},
      {0x000B, "CDERR_NOHOOK", "the dialog was told to use a hook it was not given"},
      {0x000C, "CDERR_REGISTERMSGFAIL", "the dialog could not register its messages"},
      {0xFFFF, "CDERR_DIALOGFAILURE", "the dialog window could not be made"},
      {0x3001, "FNERR_SUBCLASSFAILURE", "the dialog could not set up its lists (too little memory)"},
      {0x3002, "FNERR_INVALIDFILENAME", "the file name is not valid"},
      {0x3003, "FNERR_BUFFERTOOSMALL", "the chosen path is longer than the dialog's buffer"},
  };
  const std::wstring hex = HexText(code, 4);
  for (const Known& known : kKnown) {
    if (known.code == code) {
      return Formatted("{} ({}, 0x{})",
                       {WideFromAscii(known.meaning), WideFromAscii(known.name), hex});
    }
  }
  // An unlisted code still shows its number.
  return Formatted("the dialog failed for a reason it does not name (0x{})", {hex});
}

}  // namespace brindlemark
