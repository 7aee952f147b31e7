// The Windows side of basics/file_handle.h and basics/system_error_text.h.
#include <windows.h>

#include "basics/decimal_text.h"
#include "basics/file_handle.h"
#include "basics/joined_text.h"
#include "basics/system_error_text.h"

namespace brindlemark {

void FileHandleTraits::Close(Value handle) noexcept { CloseHandle(reinterpret_cast<HANDLE>(handle)); }

unsigned long LastSystemError() { return GetLastError(); }

std::wstring SystemErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length != 0 && buffer != nullptr ? std::wstring(buffer, length) : L"";
  if (buffer != nullptr) LocalFree(buffer);
  // One line, without the sentence's own full stop: it stands inside our sentence.
  for (wchar_t& c : text) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  while (!text.empty() && (text.back() == L' ' || text.back() == L'.')) text.pop_back();
  if (text.empty()) text = L"unknown error";
  return Formatted("(the system says: {}, error {})", {text, DecimalDigits(code)});
}

}  // namespace brindlemark
