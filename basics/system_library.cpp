#include "basics/system_library.h"

#include "basics/decimal_text.h"
#include "basics/joined_text.h"

namespace brindlemark {
namespace {

// "(the system says: The specified module could not be found, error 126)": the system's
// sentence once, in one line and without its own full stop, as the editor's other reports have it.
std::wstring SystemReason(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring reason = length > 0 ? std::wstring(text, length) : std::wstring();
  LocalFree(text);
  for (wchar_t& c : reason) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  while (!reason.empty() && (reason.back() == L' ' || reason.back() == L'.')) reason.pop_back();
  if (reason.empty()) reason = L"unknown error";
  return Formatted("(the system says: {}, error {})", {reason, DecimalDigits(code)});
}

}  // namespace

SystemFunction<FARPROC> LoadSystemFunction(const wchar_t* dll, const char* name) {
  HMODULE module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) {
    return {nullptr, Formatted("{} could not be loaded from the system folder {}",
                               {dll, SystemReason(GetLastError())})};
  }
  FARPROC function = GetProcAddress(module, name);
  if (function == nullptr) {
    const DWORD code = GetLastError();
    FreeLibrary(module);
    return {nullptr,
            Formatted("{} has no function {} {}", {dll, WideFromAscii(name), SystemReason(code)})};
  }
  return {function, {}};
}

}  // namespace brindlemark
