// The Windows side of basics/file_handle.h and basics/system_error_text.h, and
// basics/windows_files.h.
#include <windows.h>

#include "basics/decimal_text.h"
#include "basics/file_handle.h"
#include "basics/joined_text.h"
#include "basics/system_error_text.h"
#include "basics/windows_files.h"

namespace brindlemark {

// Closes handles, words system errors, and looks up the program's folder, environment values and
// file names. The lookups report failure as an empty string or false, without a reason.
void FileHandleTraits::Close(Value handle) noexcept { CloseHandle(reinterpret_cast<HANDLE>(handle)); }

unsigned long LastSystemError() { return GetLastError(); }

std::wstring SystemErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  // The system allocates the text and stores its address in `buffer`, hence the cast and the
  // LocalFree. No arguments are passed, so inserts such as %1 must stay unexpanded.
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

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (got == 0) return {};
    // A result that fills the buffer was cut off. The size doubles from 260 up to 33280, the last
    // one tried.
    if (got < path.size()) {
      path.resize(got);
      break;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  const size_t separator = path.find_last_of(L"\\/");
  // Without the separator: "C:\App\x.exe" gives "C:\App".
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

std::wstring EnvironmentValue(const wchar_t* name) {
  wchar_t buffer[MAX_PATH + 1];
  DWORD length = GetEnvironmentVariableW(name, buffer, MAX_PATH + 1);
  std::wstring value;
  // 260 characters still fit, as the buffer has 261 places with the zero.
  if (length > MAX_PATH) {
    // Too long for the buffer: `length` is what the value needs, with its terminating zero.
    value.resize(length);
    length = GetEnvironmentVariableW(name, value.data(), length);
    // Success now excludes the zero; if the value grew between the calls, the result is empty.
    value.resize(length < value.size() ? length : 0);
  } else {
    value.assign(buffer, length);
  }
  return value;
}

bool FolderListsName(const std::wstring& path) {
  // FindFirstFileW would take these as a pattern and match other names.
  if (path.find_first_of(L"*?") != std::wstring::npos) return false;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

}  // namespace brindlemark
