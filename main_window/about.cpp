/*
 * Finds the folder of the running executable and builds the About text around it, which the menu
 * handler shows through the window's prompts. An empty folder means the lookup failed, and the
 * text then says so.
 */
#include "main_window/about.h"

#include <windows.h>

#include "basics/licence.h"
#include "main_window/frm_main.h"

#ifndef BRINDLEMARK_VERSION
#error "BRINDLEMARK_VERSION must be defined by the build"
#endif

namespace brindlemark {

std::wstring ProgramFolder() {
  // The path may be longer than MAX_PATH: grow the buffer until the whole of it fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(path.size());
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
    if (length == 0) return {};
    // A truncated path returns the full buffer size, so only a smaller length proves that it
    // fitted. The buffer doubles from 260 to 520 and so on, up to 33280, where the check below
    // gives up.
    if (length < size) {
      path.resize(length);
      break;
    }
    if (path.size() >= 32768) return {};  // longer than any Windows path
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring AboutText(std::wstring_view folder) {
  std::wstring text = L"Brindlemark " BRINDLEMARK_VERSION L"\n";
  text += L"Edits the four team slots of pes2012.exe.\n\n";
  text += kCopyright;
  text += L"\nLicence: ";
  text += kLicenceName;
  text += L" (";
  text += kLicenceWhere;
  text += L")\n\nProgram folder:\n";
  text += folder.empty() ? std::wstring_view(L"(Windows did not say)") : folder;
  return text;
}

void frmMain::mnuAbout_Click() {
  prompts_.ShowMessage(window_, AboutText(ProgramFolder()), kAboutTitle,
                       MB_OK | MB_ICONINFORMATION);
}

}  // namespace brindlemark
