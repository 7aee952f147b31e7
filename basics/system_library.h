// Functions of Windows' own DLLs that only one command needs (the open-file dialog, sounds, the
// shell's open, a screen reader's request), loaded when that command first runs instead of at
// start, and only from the system folder: no DLL of that name beside the exe or in the current
// folder is ever taken for it. Windows only.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

namespace brindlemark {

// A function of a system DLL, or why there is none.
template <typename Function>
struct SystemFunction {
  Function call = nullptr;
  // Names the DLL, the function and the system's reason ("oleacc.dll has no function X: The
  // specified procedure could not be found. (error 127)"); empty when found.
  std::wstring failure;
  explicit operator bool() const { return call != nullptr; }
};

// Looks the function up in the DLL of that name in the system folder. The DLL stays loaded for
// the life of the process.
SystemFunction<FARPROC> LoadSystemFunction(const wchar_t* dll, const char* name);

template <typename Function>
SystemFunction<Function> LoadSystemFunctionAs(const wchar_t* dll, const char* name) {
  SystemFunction<FARPROC> found = LoadSystemFunction(dll, name);
  // Through the generic function pointer type, which converts to any other without a warning.
  return {reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found.call)),
          std::move(found.failure)};
}

}  // namespace brindlemark
