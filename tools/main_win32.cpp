// brindlemark-slots.exe: a console program with a wide entry point, so a path with any
// characters arrives intact. Output to a console is UTF-16; to a pipe or file it is UTF-8
// with CRLF line ends.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "slots/system_error.h"
#include "teams/team_id.h"
#include "tools/slot_tool.h"
#include "tools/text_encoding.h"

namespace {

wchar_t LocaleDecimalSeparator() {
  wchar_t symbol[8] = {};
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, symbol, 8);
  return brindlemark::DecimalSeparatorFromSymbol(
      std::wstring_view(symbol, length > 1 ? static_cast<size_t>(length - 1) : 0));
}

// False with the system's error set when the text could not all be written.
bool WriteText(DWORD which, const std::wstring& text) {
  if (text.empty()) return true;
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    size_t done = 0;
    while (done < text.size()) {
      DWORD put = 0;
      const auto chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 8192));
      if (!WriteConsoleW(handle, text.data() + done, chunk, &put, nullptr)) return false;
      if (put == 0) {
        SetLastError(ERROR_WRITE_FAULT);
        return false;
      }
      done += put;
    }
    return true;
  }
  std::wstring crlf;
  for (wchar_t c : text) {
    if (c == L'\n') crlf.push_back(L'\r');
    crlf.push_back(c);
  }
  const std::string bytes = brindlemark::tool::Utf8FromWide(crlf);
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD put = 0;
    const auto chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 20));
    if (!WriteFile(handle, bytes.data() + done, chunk, &put, nullptr)) return false;
    if (put == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += put;
  }
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  using namespace brindlemark::tool;
  std::vector<std::wstring> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  std::wstring out;
  std::wstring errors;
  int status = RunSlotTool(args, out, errors, ToolSettings{LocaleDecimalSeparator()});

  if (!WriteText(STD_OUTPUT_HANDLE, out)) {
    // Only a command that did its work has output to lose; say so, with the system's reason.
    errors += OutputFailureMessage(brindlemark::SystemErrorText(GetLastError()));
    status = kExitOutput;
  }
  (void)WriteText(STD_ERROR_HANDLE, errors);  // nowhere left to report a failure
  return status;
}
