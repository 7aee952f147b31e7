/*
 * Builds the window caption from a path: its last component, escaped, then any marks, then the
 * program's own caption.
 */
#include "main_window/window_caption.h"

#include "basics/joined_text.h"
#include "dialogs/file_dialog_text.h"
#include "main_window/error_reports.h"
#include "main_window/frm_main.h"

namespace brindlemark {

std::wstring WindowFileName(std::wstring_view path) {
  // The quotes take one character at each end: a.exe comes back as 7 characters, and substr(1, 5)
  // leaves the name.
  const std::wstring quoted = QuotePathForReport(LastPathComponent(path));
  // The escapes, without the quotes.
  return quoted.substr(1, quoted.size() - 2);
}

std::wstring WindowCaption(std::wstring_view path, bool readOnly, bool notGameFile) {
  return Joined({WindowFileName(path), readOnly ? L" (read-only)" : L"",
                 notGameFile ? L" (not a game file)" : L"", L" - ", frmMain::kCaption});
}

}  // namespace brindlemark
